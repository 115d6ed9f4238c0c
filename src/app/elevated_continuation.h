#pragma once

#include <optional>
#include <string>
#include <vector>

#include "calendar/date_time.h"

namespace tempiko::app {

// A start that lacks the right to set the clock but could have it through the system's
// elevation prompt hands a press of 接続, 0補正 or 登録 over to an elevated copy of itself: the
// continuation. It is started as
//   tempiko.exe /elevated connect|zero <instant>|register|unregister [/details] [/log]
// and opens as the first copy stood: the settings it saved, the details area open (/details)
// and its log page in view (/log). Whatever else the first argument is, the start is not one.
inline constexpr char kElevatedSwitch[] = "/elevated";

enum class ElevatedAction {
  kConnect,         // a run for the server box's text
  kZeroCorrection,  // the zero correction of the press
  kRegister,        // the log-on start
  kUnregister,      // its removal
};

struct Continuation {
  ElevatedAction action = ElevatedAction::kConnect;
  // The zero correction's press, as the first copy's clock read it: the continuation sets the
  // minute that press rounded to, plus the time gone since.
  calendar::LocalTime pressed_at;
  bool details_open = false;
  bool log_page_in_view = false;

  bool operator==(const Continuation&) const = default;
};

// The continuation's arguments, in the order above.
std::vector<std::string> ContinuationArguments(const Continuation& continuation);

// The continuation the arguments (those after the program's name) describe; nothing when they
// do not describe one exactly (an unknown action, a zero correction without its instant, an
// unknown word), and the start is then an ordinary one.
std::optional<Continuation> ParseContinuation(const std::vector<std::string>& arguments);

// The arguments as one command-line text (none of them holds a blank or a quote).
std::string JoinArguments(const std::vector<std::string>& arguments);

}  // namespace tempiko::app
