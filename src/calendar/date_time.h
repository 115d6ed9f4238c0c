#pragma once

#include <compare>
#include <cstdint>
#include <ostream>

namespace tempiko::calendar {

// The program's date-time value: days since 1899-12-30 00:00:00, the fraction being the time
// of day. Where an instant meets the clock or the network it travels as a UtcTime or a
// LocalTime below; a bare value is a duration in days, or a date-time of the text forms and
// the settings file.
using DateTime = double;

// An instant on one of the program's two time scales, as a date-time value. The computer's
// clock reads and is set in both; the network's timestamps T1-T4 are UTC; what the user sees
// (the clock label, the log's request line, LastTime) is local. Between the two stands the
// zone's shift at that moment (ClockReader), and nothing converts one into the other by
// accident: two instants of one scale differ by a duration in days, and a duration moves an
// instant within its scale.
template <typename Scale>
struct Instant {
  DateTime value = 0;

  friend constexpr bool operator==(const Instant&, const Instant&) = default;
  friend constexpr auto operator<=>(const Instant&, const Instant&) = default;
  friend constexpr DateTime operator-(const Instant& later, const Instant& earlier) {
    return later.value - earlier.value;
  }
  friend constexpr Instant operator+(const Instant& at, DateTime days) {
    return Instant{at.value + days};
  }
  friend constexpr Instant operator-(const Instant& at, DateTime days) {
    return Instant{at.value - days};
  }
  // Its value, as a stream shows it (a test's failure message).
  friend std::ostream& operator<<(std::ostream& out, const Instant& at) { return out << at.value; }
};

struct UtcScale;
struct LocalScale;
using UtcTime = Instant<UtcScale>;
using LocalTime = Instant<LocalScale>;

inline constexpr double kMillisecondsPerDay = 86'400'000.0;
inline constexpr double kSecondsPerDay = 86'400.0;

// The seven fields a clock setting passes to the platform (day of week is never filled).
struct CalendarFields {
  int year = 1899;
  int month = 12;  // 1-12
  int day = 30;    // 1-31
  int hour = 0;    // 0-23
  int minute = 0;
  int second = 0;
  int millisecond = 0;

  friend bool operator==(const CalendarFields&, const CalendarFields&) = default;
};

// The value in whole milliseconds since 1899-12-30: the exact value of the double times
// 86 400 000, rounded to the nearest with ties to even. NaN counts as 0; beyond ±2^53 ms
// (about 285 000 years) the count is clamped.
std::int64_t ToMilliseconds(DateTime value);

// Splits the value, rounded to the millisecond (ties to even), into proleptic Gregorian
// calendar fields. Values before the origin count backwards linearly: -0.25 is
// 1899-12-29 18:00:00.000.
CalendarFields SplitDateTime(DateTime value);

// The inverse of SplitDateTime for valid fields. Out-of-range fields carry over linearly
// (month 13 is January of the next year, hour 24 the next day).
DateTime EncodeDateTime(const CalendarFields& fields);

// The day of the week of the value's date (after the same rounding), 0 = Sunday … 6 = Saturday.
int DayOfWeek(DateTime value);

}  // namespace tempiko::calendar
