#pragma once

#include "app/window_shell.h"
#include "sync/program_shell.h"

namespace tempiko::app {

// The program closing its own window at the end of an unattended start: the run "-d" lived for
// has ended, or "-s" has corrected. It remembers that it did, so that the close query knows
// that nobody is there to answer for settings that cannot be saved.
class UnattendedEnding final : public sync::ProgramShell {
 public:
  explicit UnattendedEnding(WindowShell& shell) : shell_(shell) {}

  void CloseMainWindow() override {
    begun_ = true;
    shell_.CloseMainWindow();
  }
  // The window is closing at the end of an unattended start.
  bool Begun() const { return begun_; }

 private:
  WindowShell& shell_;
  bool begun_ = false;
};

}  // namespace tempiko::app
