#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "win32/owned.h"

namespace tempiko::win32 {

// The named mutex that marks a running copy of the program for as long as its owner lives.
// The copy that made it owns it on its start's thread, so that a copy taking over from it (the
// elevated continuation of a press) can wait for the first to end.
class InstanceMutex {
 public:
  // Makes the mutex; when another copy has it, waits up to `wait_ms` for that copy to let it
  // go (0: not at all).
  explicit InstanceMutex(const wchar_t* name, DWORD wait_ms = 0);
  ~InstanceMutex();
  InstanceMutex(const InstanceMutex&) = delete;
  InstanceMutex& operator=(const InstanceMutex&) = delete;

  // Another copy holds the mutex (after the wait, if any): this one is to end at once,
  // silently.
  bool AnotherIsRunning() const { return another_is_running_; }

 private:
  UniqueHandle mutex_;
  bool owned_ = false;
  bool another_is_running_ = false;
};

// Whether the mutex's making found another copy's: it existed, or it exists but belongs to an
// elevated copy, which a normal start may not open (ERROR_ACCESS_DENIED).
bool AnotherCopyMadeIt(DWORD error);

// The full path of the running executable (UTF-8), however long.
std::string ExecutablePath();

// The first argument of the program's command line (UTF-8), or "" when it has none. The start
// reads it once and hands the switch it names to whatever acts on it.
std::string FirstArgument();

// The same for a command line given as text (the program's name first).
std::string FirstArgumentOf(const wchar_t* command_line);

// Every argument after the program's name (UTF-8).
std::vector<std::string> Arguments();
std::vector<std::string> ArgumentsOf(const wchar_t* command_line);

}  // namespace tempiko::win32
