#pragma once

#include <cstdint>
#include <functional>

#include "loop/timer.h"

namespace tempiko::app {

// The re-synchronisation after the computer wakes from sleep or hibernation: the clock has stood
// still or drifted meanwhile, and the next periodic run may be hours away. One run per wake,
// however many notices of it come (the system sends one for the wake and another once the user
// is back). The network often comes up seconds after the wake: a run that finds no server or
// gets no answer is tried again a few times, a few seconds apart, then left to the next period.
// Window thread.
class ResumeResync {
 public:
  static constexpr int kAttempts = 4;
  static constexpr std::uint32_t kRetryMs = 5000;
  // Notices this close to the first are of the same wake, should the system send no notice of
  // the next suspend.
  static constexpr std::uint32_t kSameWakeMs = 10 * 60 * 1000;

  struct Actions {
    std::function<void()> press_connect;   // a run, or joins the one in progress
    std::function<void()> restart_period;  // the period counts from this run
  };

  ResumeResync(loop::TimerHost& timers, Actions actions);
  ~ResumeResync();
  ResumeResync(const ResumeResync&) = delete;
  ResumeResync& operator=(const ResumeResync&) = delete;

  // The system is about to sleep: the next wake gets its run; a wake's unfinished retries are
  // over.
  void Suspending();
  // The window is going: nothing more is tried.
  void Stop();
  // A notice of the wake. `period_on`: the program is resident with a periodic run.
  void Resumed(bool period_on);
  // How the run in progress ended: `network_failed` when the server was not found, did not
  // answer or could not be sent to.
  void RunEnded(bool network_failed);

  bool Waiting() const { return phase_ != Phase::kIdle; }
  const loop::Timer& retry_timer() const { return retry_timer_; }

 private:
  enum class Phase { kIdle, kAwaitingOutcome, kAwaitingRetry };
  void Attempt();

  Actions actions_;
  loop::Timer retry_timer_;
  loop::Timer same_wake_timer_;
  Phase phase_ = Phase::kIdle;
  int attempts_made_ = 0;
  // A wake's notice came, and neither a notice of a suspend nor kSameWakeMs since: a further
  // notice is of the same wake.
  bool awake_since_suspend_ = false;
};

}  // namespace tempiko::app
