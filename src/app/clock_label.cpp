#include "app/clock_label.h"

#include <cmath>

#include "calendar/date_format.h"
#include "calendar/date_pattern.h"
#include "calendar/text_forms.h"

namespace tempiko::app {
namespace {

// The second a clock reading shows. Whole milliseconds first, as the formatter rounds: a value
// a hair below a second's start shows that second.
double ShownSecond(calendar::LocalTime local) {
  return std::floor(std::round(local.value * calendar::kMillisecondsPerDay) / 1000);
}

}  // namespace

void ClockLabel::SetPattern(const std::string& pattern) {
  pattern_ = pattern;
  settled_ = false;
}

bool ClockLabel::Due() const {
  return !settled_ || ShownSecond(clock_.LocalNow()) != ticked_second_;
}

void ClockLabel::Tick() {
  const calendar::LocalTime now = clock_.LocalNow();
  if (pattern_ != ticked_pattern_) {
    ticked_pattern_ = pattern_;
    pattern_shows_milliseconds_ = calendar::ShowsMilliseconds(calendar::TokenizePattern(pattern_));
    ticked_second_ = -1;
  }
  // Settled before the label is looked at: a write after the look clears it again.
  settled_ = !pattern_shows_milliseconds_;
  const double second = ShownSecond(now);
  if (!pattern_shows_milliseconds_ && second == ticked_second_ && shows_tick_)
    return;
  ticked_second_ = second;
  label_.SetText(calendar::FormatDateTime(pattern_, now.value, locale_));
  shows_tick_ = true;
}

void ClockLabel::ShowSetTime(calendar::LocalTime local_now) {
  label_.SetText(calendar::DateTimeText(local_now.value, locale_));
  shows_tick_ = false;
  settled_ = false;
}

}  // namespace tempiko::app
