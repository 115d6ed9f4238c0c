#pragma once

#include "calendar/date_time.h"

namespace tempiko::sync {

// The platform's clock as the program reads it. Implemented by the Win32 and POSIX adapters
// and by recording test clocks; no test clock ever reaches the machine's real clock.
class SystemClock {
 public:
  virtual ~SystemClock() = default;

  // The current local date-time, as precise as the platform reads it (sub-millisecond where
  // the platform allows).
  virtual calendar::LocalTime LocalNow() = 0;

  // The local zone's distance from UTC at the given local date-time, in days: local − UTC
  // (0.375 in Japan, which has no daylight saving).
  virtual double ZoneShift(calendar::LocalTime local) = 0;

  // Sets the system clock from a UTC date and time (SetSystemTime), having first enabled the
  // privilege the system asks for. Answers 0 on success, else the platform's error number.
  virtual int SetSystemTime(const calendar::CalendarFields& utc) = 0;
  // The same from a local date and time (SetLocalTime).
  virtual int SetLocalTime(const calendar::CalendarFields& local) = 0;
};

// Platform error numbers a refused clock setting is reported with.
inline constexpr int kErrorAccessDenied = 5;
inline constexpr int kErrorPrivilegeNotHeld = 1314;

}  // namespace tempiko::sync
