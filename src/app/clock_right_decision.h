#pragma once

#include "app/clock_right.h"

namespace tempiko::app {

// What the process's token tells about its standing under User Account Control
// (TOKEN_ELEVATION_TYPE).
enum class TokenElevation {
  kDefault,  // no split token: UAC off, a standard account, or an older system
  kFull,     // the elevated half of an administrator's split token
  kLimited,  // the filtered half: an administrator's normal start under UAC
};

// The facts of this start's token that decide whether it may set the clock.
struct TokenFacts {
  bool holds_systemtime_privilege = true;  // SeSystemtimePrivilege, enabled or not
  TokenElevation elevation = TokenElevation::kDefault;
  bool has_linked_token = false;  // the other half of a split token exists
};

// The right from the token's facts. A held privilege settles it whatever else the token says;
// without it, only a limited token with its full half behind it can be raised by the system's
// prompt. Anything else (a standard account, a full token stripped of the privilege) lacks it
// for good.
ClockRight DecideClockRight(const TokenFacts& facts);

}  // namespace tempiko::app
