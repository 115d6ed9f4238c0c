#pragma once

#include "calendar/date_time.h"
#include "sync/system_clock.h"

namespace tempiko::sync {

// The program's readings of the system clock: ClockNow, the local time it shows and keeps, and
// UtcNow, the UTC its exchange with the server is made of, with the zone's shift between them.
class ClockReader {
 public:
  explicit ClockReader(SystemClock& clock) : clock_(clock) {}

  // The program's local clock reading: the system's local date-time.
  calendar::LocalTime ClockNow();

  // The local zone's distance from UTC at the given local date-time (UtcShift), in days: the
  // zone's real offset at that moment, daylight saving included (0.375 in Japan), so that T1
  // and T4 are true UTC whatever the computer's zone.
  double UtcShift(calendar::LocalTime local);

  // ClockNow − UtcShift: the UTC instant the program's T1 and T4 are made of.
  calendar::UtcTime UtcNow();

  SystemClock& clock() { return clock_; }

 private:
  SystemClock& clock_;
};

}  // namespace tempiko::sync
