#pragma once

namespace tempiko::sync {

// What a synchronisation run asks of the program around it.
class ProgramShell {
 public:
  virtual ~ProgramShell() = default;

  // Closes the main window. The close takes effect once the current handler has returned, so
  // the handler may still finish its work on the window.
  virtual void CloseMainWindow() = 0;
};

// How long the program lives: until its window is closed, or, after an unattended start
// ("-d"), for one run, whose ending closes the main window however the run ends. The start
// decides it once, from its switch.
enum class ProgramLife { kUntilClosed, kOneRun };

}  // namespace tempiko::sync
