#include "app/elevated_handover.h"

namespace tempiko::app {

bool ElevatedHandover::AsksElevation() const {
  // A continuation never asks again, whatever its own token says: no loop of prompts.
  return clock_right_ == ClockRight::kByElevation && !continuation_;
}

// The elevated copy, whichever press brought it here, registers the task, which Windows starts
// elevated: its 登録 pressed again must not add a shortcut beside the task, which would start the
// program a second time at log-on, without the right.
LogonStart ElevatedHandover::LogonStartHere() const {
  return continuation_ ? LogonStart::kElevatedTask : LogonStart::kShortcut;
}

void ElevatedHandover::HandOver(const Continuation& press) {
  const ElevatedStart::Result result = start_.Start(ContinuationArguments(press));
  switch (result.outcome) {
    case ElevatedStart::Outcome::kStarted:
      // One program at a time: this copy goes, and the elevated one waits for its mutex.
      handed_over_ = true;
      shell_.CloseMainWindow();
      break;
    case ElevatedStart::Outcome::kDeclined:
      status_line_.ShowStatus(kElevationDeclined);
      break;
    case ElevatedStart::Outcome::kFailed:
      status_line_.ShowStatus(ElevationFailureText(result.error));
      break;
  }
}

}  // namespace tempiko::app
