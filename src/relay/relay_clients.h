#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

#include "net/ipv4_address.h"
#include "net/udp_endpoint.h"
#include "relay/upstream_pacer.h"
#include "sync/ntp_message.h"
#include "sync/relay_queue.h"

namespace tempiko::relay {

// The relay time server's queue: the LAN clients that asked this computer for the time on port
// 123 and wait for the server's answer. The program never answers from its own clock: the
// first reply of the run the requests start goes, unchanged but for each client's own
// Originate Timestamp, to every client waiting, from port 123 to the port it asked from.
//
// Requests come on the relay port's receiving thread and replies on the client port's, so that
// neither waits for the window; every member takes the lock.
class RelayClients final : public sync::RelayQueue {
 public:
  // A flood of requests from made-up senders waits in memory no further than this.
  static constexpr std::size_t kMaxWaiting = 256;

  // What became of a request.
  enum class Admission {
    kRefused,   // not an NTP client's request, from this computer, or the queue is full
    kJoined,    // the client waits for the reply of the run in progress
    kNeedsRun,  // the client waits, and a run must start for it
    kHeldBack,  // it would need a run beyond what the server may be asked: no answer at all
  };

  // `endpoint` is the relay's port (local port 123).
  explicit RelayClients(net::UdpEndpoint& endpoint);

  // Takes a datagram that reached port 123: queues its sender when it is an NTP client's
  // request (at least 48 bytes, version 4, client mode; the leap bits describe the client's own
  // clock and are not judged) from anyone but this computer (`own_address`; none when
  // unknown), and when a run is in progress or the server may be asked once more (see
  // UpstreamPacer; the request's arrival is the instant counted). Any thread.
  Admission Admit(const net::ReceivedDatagram& request,
                  std::optional<net::Ipv4Address> own_address);

  // RelayQueue
  void RunBegan() override;
  // A send refused for one client (an address nobody can be sent to) skips that client only.
  std::size_t ReplyArrived(const sync::MessageBuffer& reply) override;
  void RunEnded() override;
  bool HasWaitingClients() override;
  void Clear() override;

  std::size_t WaitingCount();

 private:
  struct Client {
    net::Ipv4Address address;
    std::uint16_t port;
    std::array<std::uint8_t, 8> transmit;  // the request's Transmit Timestamp
  };

  void SendTo(const Client& client, const sync::MessageBuffer& reply);

  net::UdpEndpoint& endpoint_;
  std::mutex lock_;
  std::vector<Client> clients_;
  // A run is in progress whose reply has not arrived yet: a client that asks now joins it.
  bool run_awaits_reply_ = false;
  UpstreamPacer pacer_;
};

}  // namespace tempiko::relay
