#pragma once

#include <optional>
#include <utility>

#include "app/clock_right.h"
#include "app/elevated_continuation.h"
#include "app/elevated_start.h"
#include "app/run_presenter.h"
#include "app/startup_registration.h"
#include "app/window_shell.h"

namespace tempiko::app {

// The hand-over of a press to an elevated copy of the program, on both sides: in a start that
// lacks the right but could have it through the elevation prompt, the copy is started with the
// press and the window's arrangement, and this copy closes once it runs; in the copy, what it
// continues. Window thread.
class ElevatedHandover final {
 public:
  ElevatedHandover(ElevatedStart& start, WindowShell& shell, RunPresenter& status_line,
                   ClockRight clock_right, std::optional<Continuation> continuation)
      : start_(start),
        shell_(shell),
        status_line_(status_line),
        clock_right_(clock_right),
        continuation_(std::move(continuation)) {}
  ElevatedHandover(const ElevatedHandover&) = delete;
  ElevatedHandover& operator=(const ElevatedHandover&) = delete;

  // A press of 接続, 0補正 or 登録 goes to an elevated copy of the program.
  bool AsksElevation() const;
  // The press this start continues, if it is an elevated copy.
  const std::optional<Continuation>& Continued() const { return continuation_; }
  // What 登録 leaves for the log-on: the task in the elevated copy, the shortcut elsewhere.
  LogonStart LogonStartHere() const;

  // Starts the elevated copy for `press`, which carries the window's arrangement, and closes
  // this copy's window once it runs; says on the status line why it did not.
  void HandOver(const Continuation& press);
  // An elevated copy took over: this one is closing and saves nothing more.
  bool HandedOver() const { return handed_over_; }

 private:
  ElevatedStart& start_;
  WindowShell& shell_;
  RunPresenter& status_line_;
  const ClockRight clock_right_;
  const std::optional<Continuation> continuation_;
  bool handed_over_ = false;
};

}  // namespace tempiko::app
