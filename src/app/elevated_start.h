#pragma once

#include <string>
#include <vector>

namespace tempiko::app {

// The status line when the user declines the system's elevation prompt, and when the system
// cannot start the elevated copy at all (with its error number).
inline constexpr char kElevationDeclined[] = "管理者として実行されませんでした";
std::string ElevationFailureText(int error);

// Starting this program again through the system's elevation prompt: on Windows,
// ShellExecuteExW with the verb "runas", the running exe, the arguments, and the exe's folder
// as the working folder. The Win32 adapter implements it; tests script the answer.
class ElevatedStart {
 public:
  enum class Outcome {
    kStarted,   // the elevated copy runs
    kDeclined,  // the user said no to the prompt (ERROR_CANCELLED)
    kFailed,    // the system could not start it; `error` says why
  };
  struct Result {
    Outcome outcome = Outcome::kFailed;
    int error = 0;
  };

  virtual ~ElevatedStart() = default;
  virtual Result Start(const std::vector<std::string>& arguments) = 0;
};

}  // namespace tempiko::app
