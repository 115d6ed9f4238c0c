#include "app/clock_right_decision.h"

namespace tempiko::app {

ClockRight DecideClockRight(const TokenFacts& facts) {
  if (facts.holds_systemtime_privilege)
    return ClockRight::kHeld;
  if (facts.elevation == TokenElevation::kLimited && facts.has_linked_token)
    return ClockRight::kByElevation;
  return ClockRight::kNotHeld;
}

}  // namespace tempiko::app
