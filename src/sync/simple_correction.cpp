#include "sync/simple_correction.h"

namespace tempiko::sync {
namespace {

constexpr double kOneMinute = 1.0 / 1440.0;
// A drift correction waits until a quarter of a day has passed since the last setting.
constexpr double kMinimumDriftInterval = 0.25;

}  // namespace

void SimpleCorrection::ZeroCorrection() {
  if (SetLocalClock(NearestMinute(reader_.ClockNow())))
    record_.has_last_time = true;
}

void SimpleCorrection::ZeroCorrectionPressedAt(calendar::LocalTime pressed_at) {
  const calendar::DateTime since_press = reader_.ClockNow() - pressed_at;
  const calendar::LocalTime minute{calendar::EncodeDateTime(NearestMinute(pressed_at))};
  if (SetLocalClock(calendar::SplitDateTime((minute + since_press).value)))
    record_.has_last_time = true;
}

calendar::CalendarFields SimpleCorrection::NearestMinute(calendar::LocalTime at) {
  // The seconds are taken after rounding to the millisecond: 29.9996 s counts as 30.
  if (calendar::SplitDateTime(at.value).second >= 30)
    at = at + kOneMinute;
  calendar::CalendarFields minute = calendar::SplitDateTime(at.value);
  minute.second = 0;
  minute.millisecond = 0;
  return minute;
}

void SimpleCorrection::ApplySimpleCorrection(calendar::LocalTime since, int milliseconds_per_day) {
  const calendar::DateTime elapsed = reader_.ClockNow() - since;
  if (elapsed < kMinimumDriftInterval)
    return;
  const double correction = milliseconds_per_day / calendar::kMillisecondsPerDay * elapsed;
  SetLocalClock(calendar::SplitDateTime((reader_.ClockNow() + correction).value));
}

bool SimpleCorrection::SetLocalClock(const calendar::CalendarFields& fields) {
  const int error = reader_.clock().SetLocalTime(fields);
  if (error != 0) {
    if (on_refused_)
      on_refused_(error);
    return false;
  }
  record_.last_time = reader_.ClockNow();
  return true;
}

bool RunSimpleCorrectionStart(SimpleCorrection& correction, int milliseconds_per_day,
                              const CorrectionRecord& record) {
  if (milliseconds_per_day == 0)
    return false;
  if (record.last_time.value != 0)
    correction.ApplySimpleCorrection(record.last_time, milliseconds_per_day);
  return true;
}

}  // namespace tempiko::sync
