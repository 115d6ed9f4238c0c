#include "relay/relay_clients.h"

#include <algorithm>
#include <span>
#include <utility>

#include "base/errors.h"
#include "calendar/date_time.h"

namespace tempiko::relay {
namespace {

// The version and mode bits of a request's first byte: version 4, client mode.
constexpr std::uint8_t kVersionModeMask = 0x3F;

bool IsClientRequest(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= sync::kNtpMessageSize &&
         (bytes[sync::ntp_field::kLeapVersionMode] & kVersionModeMask) == sync::kRequestFirstByte;
}

}  // namespace

RelayClients::RelayClients(net::UdpEndpoint& endpoint) : endpoint_(endpoint) {}

RelayClients::Admission RelayClients::Admit(const net::ReceivedDatagram& request,
                                            std::optional<net::Ipv4Address> own_address) {
  // Only the first 48 bytes are read; a longer request is taken as its first 48.
  if (!IsClientRequest(request.bytes)) {
    return Admission::kRefused;
  }
  // The broadcast address is no sender: no client asks from it, and an answer to it would be
  // meant for every machine on the LAN.
  if (request.from == net::kAddressNone || request.from == own_address) {
    return Admission::kRefused;
  }
  std::lock_guard lock(lock_);
  if (clients_.size() >= kMaxWaiting) {
    return Admission::kRefused;
  }
  const bool joins = run_awaits_reply_;
  if (!joins && !pacer_.TryStart(request.arrival * calendar::kSecondsPerDay, request.from)) {
    return Admission::kHeldBack;
  }
  Client client{.address = request.from, .port = request.port, .transmit = {}};
  std::copy_n(request.bytes.begin() + sync::ntp_field::kTransmitTimestamp, client.transmit.size(),
              client.transmit.begin());
  clients_.push_back(client);
  return joins ? Admission::kJoined : Admission::kNeedsRun;
}

void RelayClients::RunBegan() {
  std::lock_guard lock(lock_);
  run_awaits_reply_ = true;
}

std::size_t RelayClients::ReplyArrived(const sync::MessageBuffer& reply) {
  std::vector<Client> clients;
  {
    std::lock_guard lock(lock_);
    run_awaits_reply_ = false;
    clients = std::exchange(clients_, {});
  }
  // Sent outside the lock: a request arriving meanwhile is not held up by the sends.
  for (const Client& client : clients) {
    SendTo(client, reply);
  }
  return clients.size();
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

void RelayClients::RunEnded() {
  std::lock_guard lock(lock_);
  run_awaits_reply_ = false;
}

bool RelayClients::HasWaitingClients() {
  std::lock_guard lock(lock_);
  return !clients_.empty();
}

void RelayClients::Clear() {
  std::lock_guard lock(lock_);
  clients_.clear();
}

std::size_t RelayClients::WaitingCount() {
  std::lock_guard lock(lock_);
  return clients_.size();
}

}  // namespace tempiko::relay
