#pragma once

#include <string>

#include "app/clock_right.h"

namespace tempiko::app {

// The status text for a clock setting the system refused (SetSystemTime in the synchronisation
// run, SetLocalTime in the simple correction), from the platform's error number: a missing
// privilege or access right asks for an administrator, anything else names the error.
std::string ClockSettingFailureText(int error);

// Whether the system refused a setting because this start lacks the right to set the clock.
bool RefusedForWantOfRight(int error);

// What would let a start without the right set the clock, said once at its first refusal; empty
// where the right is held and a refusal has some other cause.
std::string ClockRightHint(ClockRight right);

}  // namespace tempiko::app
