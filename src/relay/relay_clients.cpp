#include "relay/relay_clients.h"

#include <algorithm>
#include <span>
#include <utility>

#include "base/errors.h"

namespace tempiko::relay {
namespace {

// The version and mode bits of a request's first byte: version 4, client mode.
constexpr std::uint8_t kVersionModeMask = 0x3F;

bool IsClientRequest(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= sync::kNtpMessageSize &&
         (bytes[sync::ntp_field::kLeapVersionMode] & kVersionModeMask) == sync::kRequestFirstByte;
}

}  // namespace

RelayClients::RelayClients(net::UdpEndpoint& endpoint, std::function<void()> forwarded)
    : endpoint_(endpoint), forwarded_(std::move(forwarded)) {}

bool RelayClients::Accept(const net::ReceivedDatagram& request,
                          std::optional<net::Ipv4Address> own_address) {
  // Only the first 48 bytes are read; a longer request is taken as its first 48.
  if (!IsClientRequest(request.bytes)) {
    return false;
  }
  // The broadcast address is no sender: no client asks from it, and an answer to it would be
  // meant for every machine on the LAN.
  if (request.from == net::kAddressNone || request.from == own_address) {
    return false;
  }
  if (clients_.size() >= kMaxWaiting) {
    return false;
  }
  Client client{.address = request.from, .port = request.port, .transmit = {}};
  std::copy_n(request.bytes.begin() + sync::ntp_field::kTransmitTimestamp, client.transmit.size(),
              client.transmit.begin());
  clients_.push_back(client);
  Publish();
  return true;
}

bool RelayClients::HasWaitingClients() {
  return waiting_.load() > 0;
}

void RelayClients::Forward(const sync::MessageBuffer& reply) {
  // The queue is emptied before the first send: whatever a send runs meanwhile finds it empty
  // and cannot pull it from under this loop.
  const std::vector<Client> clients = std::exchange(clients_, {});
  Publish();
  for (const Client& client : clients) {
    SendTo(client, reply);
  }
  if (forwarded_) {
    forwarded_();
  }
}

void RelayClients::SendTo(const Client& client, const sync::MessageBuffer& reply) {
  // Each copy answers the client's own request: a client takes a reply only when its
  // Originate Timestamp is the Transmit Timestamp the client sent.
  sync::MessageBuffer copy = reply;
  std::copy(client.transmit.begin(), client.transmit.end(),
            copy.begin() + sync::ntp_field::kOriginateTimestamp);
  try {
    endpoint_.SendDatagram(std::span(copy).first(sync::kNtpMessageSize), client.address,
                           client.port);
  } catch (const Exception&) {
    // An address nobody can be sent to ("Null Remote Address" for 0.0.0.0): that client alone
    // goes without.
  }
}

void RelayClients::Clear() {
  clients_.clear();
  Publish();
}

}  // namespace tempiko::relay
