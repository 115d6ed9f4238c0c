#pragma once

#include "sync/system_clock.h"

namespace tempiko::posix {

// The native build's clock: reads the real clock and the local zone, and never sets anything.
class PosixClock : public sync::SystemClock {
 public:
  // The current local date-time from CLOCK_REALTIME, to the nanosecond the platform gives.
  calendar::LocalTime LocalNow() override;

  // The local zone's offset (tm_gmtoff) in force at the given local date-time, in days.
  double ZoneShift(calendar::LocalTime local) override;

  // The native build never sets the clock: both answer "privilege not held".
  int SetSystemTime(const calendar::CalendarFields&) override {
    return sync::kErrorPrivilegeNotHeld;
  }
  int SetLocalTime(const calendar::CalendarFields&) override {
    return sync::kErrorPrivilegeNotHeld;
  }
};

}  // namespace tempiko::posix
