#include "relay/upstream_pacer.h"

#include <algorithm>

namespace tempiko::relay {

bool UpstreamPacer::TryStart(double now_seconds) {
  if (started_ && now_seconds > last_) {
    tokens_ = std::min(kBurst, tokens_ + (now_seconds - last_) / kSecondsPerExchange);
  }
  // Also when the clock went back: earning resumes from the new reading.
  last_ = now_seconds;
  started_ = true;
  if (tokens_ < 1) {
    return false;
  }
  tokens_ -= 1;
  return true;
}

}  // namespace tempiko::relay
