#pragma once

#include <optional>

#include "app/clock_right.h"
#include "app/run_presenter.h"
#include "app/tray_tip.h"
#include "app/window_shell.h"
#include "calendar/locale.h"
#include "sync/clock_reader.h"

namespace tempiko::app {

// What the program tells of each run's outcome besides the status line: the tray icon's tip
// holds the last outcome and its local time, and a refusal for want of the right to set the
// clock says what would help, on the status line once and in the tip while it is the last
// outcome. Window thread.
class OutcomeReport final {
 public:
  OutcomeReport(WindowShell& shell, RunPresenter& status_line, sync::ClockReader& clock,
                ClockRight clock_right, const calendar::Locale& locale)
      : shell_(shell),
        status_line_(status_line),
        clock_(clock),
        clock_right_(clock_right),
        locale_(locale) {}
  OutcomeReport(const OutcomeReport&) = delete;
  OutcomeReport& operator=(const OutcomeReport&) = delete;

  // A run ended, or the simple correction was refused.
  void Tell(const RunOutcome& outcome);

 private:
  void ExplainRefusalOnce();
  void UpdateTrayTip();

  WindowShell& shell_;
  RunPresenter& status_line_;
  sync::ClockReader& clock_;
  const ClockRight clock_right_;
  const calendar::Locale& locale_;
  // The tip's outcome line, once a run has ended; and whether it carries the hint.
  std::optional<LastOutcome> last_outcome_;
  bool tip_hint_ = false;
  bool refusal_explained_ = false;  // the hint has been on the status line
};

}  // namespace tempiko::app
