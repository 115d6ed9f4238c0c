#include "app/resume_resync.h"

#include <utility>

namespace tempiko::app {

ResumeResync::ResumeResync(loop::TimerHost& timers, Actions actions)
    : actions_(std::move(actions)),
      retry_timer_(timers, kRetryMs, false),
      same_wake_timer_(timers, kSameWakeMs, false) {
  retry_timer_.OnTimer = [this] {
    retry_timer_.SetEnabled(false);
    Attempt();
  };
  same_wake_timer_.OnTimer = [this] {
    same_wake_timer_.SetEnabled(false);
    awake_since_suspend_ = false;
  };
}

ResumeResync::~ResumeResync() {
  retry_timer_.SetEnabled(false);
  same_wake_timer_.SetEnabled(false);
  retry_timer_.OnTimer = nullptr;
  same_wake_timer_.OnTimer = nullptr;
}

void ResumeResync::Suspending() {
  Stop();
  awake_since_suspend_ = false;
}

void ResumeResync::Stop() {
  same_wake_timer_.SetEnabled(false);
  retry_timer_.SetEnabled(false);
  phase_ = Phase::kIdle;
}

// The wake's first notice starts the run; the others of the same wake find it begun.
void ResumeResync::Resumed(bool period_on) {
  if (awake_since_suspend_)
    return;
  awake_since_suspend_ = true;
  same_wake_timer_.SetEnabled(true);
  if (!period_on)
    return;
  attempts_made_ = 0;
  Attempt();
}

void ResumeResync::RunEnded(bool network_failed) {
  if (phase_ != Phase::kAwaitingOutcome)
    return;
  if (network_failed && attempts_made_ < kAttempts) {
    phase_ = Phase::kAwaitingRetry;
    retry_timer_.SetEnabled(true);
    return;
  }
  phase_ = Phase::kIdle;  // done, or given up until the next period
}

void ResumeResync::Attempt() {
  ++attempts_made_;
  phase_ = Phase::kAwaitingOutcome;
  actions_.restart_period();
  actions_.press_connect();
}

}  // namespace tempiko::app
