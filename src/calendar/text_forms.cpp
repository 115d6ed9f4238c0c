#include "calendar/text_forms.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "calendar/date_format.h"

namespace tempiko::calendar {
namespace {

constexpr std::int64_t kMsPerSecond = 1'000;
constexpr std::int64_t kMsPerMinute = 60 * kMsPerSecond;
constexpr std::int64_t kMsPerHour = 60 * kMsPerMinute;
constexpr std::int64_t kMsPerDay = 24 * kMsPerHour;

// Between the count of whole days and the time of day: "400日 01:00:00.000".
constexpr char kDaysMark[] = "日 ";

// The milliseconds of the value as ".zzz" (snprintf rather than string concatenation, which
// trips a false -Wrestrict of GCC 12 at -O3).
std::string MillisecondText(int millisecond) {
  char text[8];
  std::snprintf(text, sizeof text, ".%03d", millisecond);
  return text;
}

// "hh:mm:ss.zzz" of a count of milliseconds below a day.
std::string ClockText(std::int64_t ms_of_day) {
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", static_cast<int>(ms_of_day / kMsPerHour),
                static_cast<int>(ms_of_day / kMsPerMinute % 60),
                static_cast<int>(ms_of_day / kMsPerSecond % 60),
                static_cast<int>(ms_of_day % kMsPerSecond));
  return text;
}

}  // namespace

std::string DateTimeText(DateTime value, const Locale& locale) {
  return FormatDateTime("c", value, locale);
}

std::string MillisecondSuffix(DateTime value) {
  return MillisecondText(SplitDateTime(value).millisecond);
}

std::string InstantText(DateTime value, const Locale& locale) {
  return DateTimeText(value, locale) + MillisecondSuffix(value);
}

std::string DurationText(DateTime duration) {
  // A duration is shown by its magnitude; the time of day of a negative value would otherwise
  // read as its complement to a full day. The whole days are split off the rounded count, so
  // that 23:59:59.9996 reads as one day rather than as 24 hours or as nothing.
  const std::int64_t ms = ToMilliseconds(std::fabs(duration));
  const std::int64_t days = ms / kMsPerDay;
  if (days == 0) {
    return ClockText(ms);
  }
  // A computer with a wrong date (a dead clock battery) is off by days: they lead the text, so
  // that a year's error is never shown as a few hours or as none.
  std::string text = std::to_string(days);
  text += kDaysMark;
  text += ClockText(ms % kMsPerDay);
  return text;
}

std::string SignedDurationText(DateTime duration, char sign) {
  std::string text(1, sign);
  text += DurationText(duration);
  return text;
}

}  // namespace tempiko::calendar
