#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "app/clock_right.h"
#include "app/clock_right_decision.h"
#include "app/elevated_start.h"

namespace tempiko::win32 {

// The facts of a token that decide the right to set the clock: whether it holds
// SeSystemtimePrivilege (TokenPrivileges, enabled or not), its elevation type
// (TokenElevationType), and whether a linked token stands behind it (TokenLinkedToken).
// A fact the system does not answer counts as a token of the old kind: privilege held, no
// split.
app::TokenFacts ReadTokenFacts(HANDLE token);

// The right of this process, from its own token. A token that cannot be opened counts as
// holding it: a refused setting still says so itself.
app::ClockRight ReadClockRight();

// What ShellExecuteExW's answer means: started, declined at the prompt (ERROR_CANCELLED), or
// failed with the system's error.
app::ElevatedStart::Result ElevationResultOf(bool started, DWORD error);

// Starts the running exe again through the elevation prompt (the verb "runas"), its folder as
// the working folder, the prompt owned by the main window.
class Win32ElevatedStart final : public app::ElevatedStart {
 public:
  explicit Win32ElevatedStart(std::function<HWND()> owner) : owner_(std::move(owner)) {}
  Result Start(const std::vector<std::string>& arguments) override;

 private:
  std::function<HWND()> owner_;
};

}  // namespace tempiko::win32
