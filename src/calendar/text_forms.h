#pragma once

#include <string>

#include "calendar/date_time.h"
#include "calendar/locale.h"

namespace tempiko::calendar {

// The text forms in which instants and durations are shown. Milliseconds always come from the
// same rounding as SplitDateTime.

// The regional short date, a blank and the regional long time; the date alone when hour,
// minute and second are all zero.
std::string DateTimeText(DateTime value, const Locale& locale);

// ".zzz": a full stop and the milliseconds as three digits.
std::string MillisecondSuffix(DateTime value);

// An instant as the program shows it: DateTimeText immediately followed by MillisecondSuffix.
std::string InstantText(DateTime value, const Locale& locale);

// The duration's magnitude as "hh:mm:ss.zzz" below a day; from a whole day on, the count of
// whole days, "日" and a blank before it: "400日 01:00:00.000". The days are counted after the
// rounding to the millisecond, so 23:59:59.9996 is "1日 00:00:00.000". The separators are
// always ":" and ".", whatever the locale.
std::string DurationText(DateTime duration);

// The duration text preceded by a literal sign, '+' or '-': "-00:00:03.001",
// "+400日 01:00:00.000".
std::string SignedDurationText(DateTime duration, char sign);

}  // namespace tempiko::calendar
