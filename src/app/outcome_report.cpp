#include "app/outcome_report.h"

#include <string>

#include "app/clock_setting_text.h"

namespace tempiko::app {

void OutcomeReport::Tell(const RunOutcome& outcome) {
  const bool refused_for_want_of_right = RefusedForWantOfRight(outcome.clock_error);
  if (refused_for_want_of_right)
    ExplainRefusalOnce();
  if (outcome.status.empty())
    return;
  last_outcome_ = LastOutcome{.status = outcome.status, .at = clock_.ClockNow()};
  tip_hint_ = refused_for_want_of_right;
  UpdateTrayTip();
}

// Every refusal keeps its line in the log; what would help is said at the first only, and not
// again every period.
void OutcomeReport::ExplainRefusalOnce() {
  const std::string hint = ClockRightHint(clock_right_);
  if (refusal_explained_ || hint.empty())
    return;
  refusal_explained_ = true;
  status_line_.ShowStatus(hint);
}

void OutcomeReport::UpdateTrayTip() {
  const std::string hint = tip_hint_ ? ClockRightHint(clock_right_) : "";
  shell_.SetTrayTip(TrayTipText(last_outcome_ ? &*last_outcome_ : nullptr, hint, locale_));
}

}  // namespace tempiko::app
