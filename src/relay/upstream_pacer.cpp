#include "relay/upstream_pacer.h"

#include <algorithm>

namespace tempiko::relay {

bool UpstreamPacer::TryStart(double now_seconds, net::Ipv4Address client) {
  Earn(now_seconds);
  // The last exchange waits for a client that asks in its turn.
  const double needed = OutOfTurn(client, now_seconds) ? 2 : 1;
  if (tokens_ < needed) {
    return false;
  }
  tokens_ -= 1;
  return true;
}

void UpstreamPacer::Earn(double now_seconds) {
  if (earning_ && now_seconds > last_) {
    tokens_ = std::min(kBurst, tokens_ + (now_seconds - last_) / kSecondsPerExchange);
  }
  // Also when the clock went back: earning resumes from the new reading.
  last_ = now_seconds;
  earning_ = true;
}

bool UpstreamPacer::OutOfTurn(net::Ipv4Address client, double now_seconds) {
  auto entry = std::find_if(asked_.begin(), asked_.end(),
                            [&](const Asked& a) { return a.used && a.client == client; });
  const bool out_of_turn =
      entry != asked_.end() && now_seconds >= entry->at && now_seconds - entry->at < kTurnSeconds;
  // A client not remembered takes a free entry, else the one that asked longest ago.
  if (entry == asked_.end()) {
    entry = std::min_element(asked_.begin(), asked_.end(), [](const Asked& a, const Asked& b) {
      return !a.used ? b.used : (b.used && a.at < b.at);
    });
  }
  *entry = {client, now_seconds, true};
  return out_of_turn;
}

}  // namespace tempiko::relay
