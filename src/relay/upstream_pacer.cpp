#include "relay/upstream_pacer.h"

#include <algorithm>

namespace tempiko::relay {

bool UpstreamPacer::TryStart(double now_seconds, net::Ipv4Address client) {
  Earn(now_seconds);
  // The last exchange waits for a client that has not had one lately.
  const double needed = StartedLately(client, now_seconds) ? 2 : 1;
  if (tokens_ < needed) {
    return false;
  }
  tokens_ -= 1;
  Remember(client, now_seconds);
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

bool UpstreamPacer::StartedLately(net::Ipv4Address client, double now_seconds) const {
  return std::any_of(recent_.begin(), recent_.end(), [&](const Started& s) {
    return s.used && s.client == client && now_seconds >= s.at &&
           now_seconds - s.at < kRecentSeconds;
  });
}

// Into the client's own entry, else a free one, else the oldest.
void UpstreamPacer::Remember(net::Ipv4Address client, double now_seconds) {
  auto entry = std::find_if(recent_.begin(), recent_.end(),
                            [&](const Started& s) { return s.used && s.client == client; });
  if (entry == recent_.end()) {
    entry =
        std::min_element(recent_.begin(), recent_.end(), [](const Started& a, const Started& b) {
          return !a.used ? b.used : (b.used && a.at < b.at);
        });
  }
  *entry = {client, now_seconds, true};
}

}  // namespace tempiko::relay
