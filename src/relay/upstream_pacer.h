#pragma once

#include <array>
#include <cstddef>

#include "net/ipv4_address.h"

namespace tempiko::relay {

// How often the relay may ask its upstream server on the LAN's behalf: a token bucket. It
// holds up to kBurst exchanges and earns one back every kSecondsPerExchange, so whatever the
// LAN sends, the server sees at most a short burst and then one request per 2 s on average.
//
// The numbers follow what public time servers ask of their clients. A standard client's
// quickest polling is its start-up burst (iburst): a few requests 2 s apart, then one every
// 64 s or more; servers that limit rates (the discard and ratelimit rules of the common
// daemons, and the kiss-o'-death codes of the best current practice for NTP) drop or refuse
// requests that come closer than about 2 s or keep coming in bursts. A relay serving a LAN
// joins every request that comes during an exchange into it, so a few exchanges a minute
// answer many machines; 4 at once covers one client's start-up burst, and one per 2 s is the
// closest spacing a standard client itself would use.
//
// A request beyond the budget gets no answer at all rather than a late one: a late answer puts
// half its lateness into the client's offset, while an NTP client simply asks again later.
//
// A device that floods the relay would take every exchange as soon as it is earned, and leave
// none for the rest of the LAN. So the last exchange in the bucket is kept for a client that
// asks in its turn: one whose previous request came at least kTurnSeconds before (or never).
// A flood's senders, asking again and again, get one exchange per 2 s at most while the bucket
// stays above one, and a client that asks during or right after the flood finds that one
// waiting. (Senders are told apart by address, and the senders remembered are bounded: a flood
// from ever new made-up addresses still gets no more than the budget.)
class UpstreamPacer {
 public:
  static constexpr double kBurst = 4;
  static constexpr double kSecondsPerExchange = 2;
  // The closest a standard client's requests come: its start-up burst, 2 s apart.
  static constexpr double kTurnSeconds = 2;
  static constexpr std::size_t kRememberedClients = 64;

  // Whether a request from `client` at `now_seconds` (any steadily rising count of seconds)
  // may start an exchange; when it may, it is counted. A clock that went back (the program
  // sets it) counts as no time having passed.
  bool TryStart(double now_seconds, net::Ipv4Address client);

 private:
  struct Asked {
    net::Ipv4Address client = 0;
    double at = 0;
    bool used = false;
  };

  void Earn(double now_seconds);
  // Remembers this request of the client's; answers whether it comes out of its turn.
  bool OutOfTurn(net::Ipv4Address client, double now_seconds);

  double tokens_ = kBurst;
  double last_ = 0;
  bool earning_ = false;  // last_ holds a reading
  std::array<Asked, kRememberedClients> asked_{};
};

}  // namespace tempiko::relay
