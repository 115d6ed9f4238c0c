#pragma once

#include <atomic>
#include <string>

#include "calendar/date_time.h"
#include "calendar/locale.h"
#include "sync/system_clock.h"
#include "ui/controls.h"

namespace tempiko::app {

// The running clock under "現在時刻": the label's text, the display pattern it is written in,
// and whether a tick has anything to do. Everything that writes the label comes here (the
// ticks, and a run that has just set the clock), so the label knows that by itself.
//
// The window ticks it a hundred times a second while it is shown, and asks first, possibly on
// a thread of its own (loop::Timer::IsDue), whether the tick is due: with a pattern without
// milliseconds the label changes once a second, and the tick then wakes the window thread only
// to write it. Window thread, but for Due.
class ClockLabel {
 public:
  ClockLabel(ui::Label& label, sync::SystemClock& clock, const calendar::Locale& locale)
      : label_(label), clock_(clock), locale_(locale) {}
  ClockLabel(const ClockLabel&) = delete;
  ClockLabel& operator=(const ClockLabel&) = delete;

  // The display pattern; empty (the long form, as "c") until one is set.
  const std::string& Pattern() const { return pattern_; }
  // In use from the next tick.
  void SetPattern(const std::string& pattern);

  // Whether a tick would change the label. Any thread.
  bool Due() const;
  // Writes the current time in the pattern, unless the label shows it already.
  void Tick();

  // The clock has just been set: the new local time at once, in the long form; the next tick
  // puts the pattern's text back.
  void ShowSetTime(calendar::LocalTime local_now);

 private:
  ui::Label& label_;
  sync::SystemClock& clock_;
  const calendar::Locale& locale_;
  std::string pattern_;
  // The last tick: the pattern it used and the second it showed.
  std::string ticked_pattern_;
  bool pattern_shows_milliseconds_ = false;
  std::atomic<double> ticked_second_ = -1;
  // The label holds the last tick's text: nothing else has written it since.
  bool shows_tick_ = false;
  // The label shows the pattern's text of ticked_second_, and the pattern has no milliseconds:
  // until the second changes, a tick has nothing to do. Cleared by whatever changes the
  // pattern or writes the label otherwise.
  std::atomic<bool> settled_ = false;
};

}  // namespace tempiko::app
