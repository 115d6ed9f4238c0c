#pragma once

#include <functional>
#include <string>

#include "calendar/date_time.h"
#include "sync/clock_reader.h"
#include "sync/correction_record.h"

namespace tempiko::sync {

// The simple correction: setting the local clock without any network exchange. The zero
// correction sets it to the nearest whole minute; the drift correction moves it by a fixed
// number of milliseconds for every day since the last setting. Runs on the window thread.
// A setting the system refuses is reported with the platform's error and leaves LastTime as it
// was.
class SimpleCorrection {
 public:
  // Told the platform's error number when the system refuses a setting.
  using RefusalHandler = std::function<void(int error)>;

  SimpleCorrection(ClockReader& reader, CorrectionRecord& record, RefusalHandler on_refused)
      : reader_(reader), record_(record), on_refused_(std::move(on_refused)) {}

  // The zero correction: the clock goes to the nearest whole minute (30 seconds and more round
  // up) and that moment becomes LastTime.
  void ZeroCorrection();

  // The zero correction of a press made earlier, at `pressed_at` by this clock (handed over
  // from another copy of the program): the clock goes to the minute that press rounded to,
  // plus the time that has passed since, as if the press had set it then.
  void ZeroCorrectionPressedAt(calendar::LocalTime pressed_at);

  // The drift correction: `milliseconds_per_day` (HoseiMSec) for each day since `since`, in
  // proportion for part days; nothing when fewer than 6 hours have passed.
  void ApplySimpleCorrection(calendar::LocalTime since, int milliseconds_per_day);

 private:
  // The whole minute nearest to `at` (30 seconds and more round up).
  static calendar::CalendarFields NearestMinute(calendar::LocalTime at);
  // Sets the local clock; on success renews LastTime. False when refused.
  bool SetLocalClock(const calendar::CalendarFields& fields);

  ClockReader& reader_;
  CorrectionRecord& record_;
  RefusalHandler on_refused_;
};

// The "-s" start, after the settings are loaded: with a drift rate set, the drift correction
// since LastTime (when one is known), and the window closes; with none, nothing happens.
// Answers whether the main window is to be closed.
bool RunSimpleCorrectionStart(SimpleCorrection& correction, int milliseconds_per_day,
                              const CorrectionRecord& record);

}  // namespace tempiko::sync
