#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "calendar/date_time.h"
#include "sync/system_clock.h"

namespace tempiko::fakes {

// A recording clock whose readings the test sets. Local time and zone shift stand still until
// the test moves them (or the local time moves on by a step at each reading), so every reading
// is known in advance. The clock may be read from
// a worker thread while the test moves it, hence the lock.
class FakeClock : public sync::SystemClock {
 public:
  static constexpr double kJapanShift = 0.375;  // nine hours

  calendar::LocalTime LocalNow() override {
    std::lock_guard lock(mutex_);
    const calendar::LocalTime reading = local_now_;
    local_now_ = local_now_ + step_per_reading_;
    return reading;
  }
  double ZoneShift(calendar::LocalTime /*local*/) override {
    std::lock_guard lock(mutex_);
    return zone_shift_;
  }

  // Records the setting; answers the error the test chose (0: accepted). The readings do not
  // move: the test decides what the clock reads afterwards.
  int SetSystemTime(const calendar::CalendarFields& utc) override {
    std::lock_guard lock(mutex_);
    system_time_settings_.push_back(utc);
    utc_at_settings_.push_back(calendar::UtcTime{local_now_.value - zone_shift_});
    return set_error_;
  }
  int SetLocalTime(const calendar::CalendarFields& local) override {
    std::lock_guard lock(mutex_);
    local_time_settings_.push_back(local);
    return set_error_;
  }
  void SetSettingError(int error) {
    std::lock_guard lock(mutex_);
    set_error_ = error;
  }
  std::vector<calendar::CalendarFields> SystemTimeSettings() {
    std::lock_guard lock(mutex_);
    return system_time_settings_;
  }
  // The clock's UTC reading at each SetSystemTime.
  std::vector<calendar::UtcTime> UtcAtSystemTimeSettings() {
    std::lock_guard lock(mutex_);
    return utc_at_settings_;
  }
  std::vector<calendar::CalendarFields> LocalTimeSettings() {
    std::lock_guard lock(mutex_);
    return local_time_settings_;
  }

  void SetLocalNow(calendar::LocalTime local) {
    std::lock_guard lock(mutex_);
    local_now_ = local;
  }
  // From now on every reading of the local time moves it on by `milliseconds`, as a precise
  // clock moves between two readings.
  void SetStepPerReading(double milliseconds) {
    std::lock_guard lock(mutex_);
    step_per_reading_ = milliseconds / calendar::kMillisecondsPerDay;
  }
  void SetZoneShift(double shift) {
    std::lock_guard lock(mutex_);
    zone_shift_ = shift;
  }

  // Lets time pass: the local clock moves on.
  void Advance(std::uint32_t milliseconds) {
    std::lock_guard lock(mutex_);
    local_now_ = local_now_ + milliseconds / calendar::kMillisecondsPerDay;
  }

 protected:
  std::mutex mutex_;
  calendar::LocalTime local_now_{43'831.5};  // 2020-01-01 12:00:00 local
  calendar::DateTime step_per_reading_ = 0;
  double zone_shift_ = kJapanShift;
  int set_error_ = 0;
  std::vector<calendar::CalendarFields> system_time_settings_;
  std::vector<calendar::UtcTime> utc_at_settings_;
  std::vector<calendar::CalendarFields> local_time_settings_;
};

}  // namespace tempiko::fakes
