#include "app/elevated_continuation.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string_view>
#include <system_error>
#include <utility>

namespace tempiko::app {
namespace {

constexpr std::array<std::pair<ElevatedAction, std::string_view>, 4> kActionWords = {{
    {ElevatedAction::kConnect, "connect"},
    {ElevatedAction::kZeroCorrection, "zero"},
    {ElevatedAction::kRegister, "register"},
    {ElevatedAction::kUnregister, "unregister"},
}};
constexpr char kDetailsWord[] = "/details";
constexpr char kLogPageWord[] = "/log";

std::string ActionWord(ElevatedAction action) {
  for (const auto& [known, word] : kActionWords) {
    if (known == action)
      return std::string(word);
  }
  return {};
}

std::optional<ElevatedAction> ActionOf(std::string_view word) {
  for (const auto& [action, known] : kActionWords) {
    if (known == word)
      return action;
  }
  return std::nullopt;
}

// The shortest decimal text that reads back as the same double: the instant crosses the
// command line without losing a microsecond.
std::string InstantText(calendar::LocalTime instant) {
  std::array<char, 64> text{};
  const auto written = std::to_chars(text.data(), text.data() + text.size(), instant.value);
  return std::string(text.data(), written.ptr);
}

std::optional<calendar::LocalTime> InstantOf(std::string_view text) {
  double value = 0;
  const auto read = std::from_chars(text.data(), text.data() + text.size(), value);
  if (read.ec != std::errc() || read.ptr != text.data() + text.size() || !std::isfinite(value) ||
      value <= 0)
    return std::nullopt;
  return calendar::LocalTime{value};
}

}  // namespace

std::vector<std::string> ContinuationArguments(const Continuation& continuation) {
  std::vector<std::string> arguments = {kElevatedSwitch, ActionWord(continuation.action)};
  if (continuation.action == ElevatedAction::kZeroCorrection)
    arguments.push_back(InstantText(continuation.pressed_at));
  if (continuation.details_open)
    arguments.push_back(kDetailsWord);
  if (continuation.log_page_in_view)
    arguments.push_back(kLogPageWord);
  return arguments;
}

std::optional<Continuation> ParseContinuation(const std::vector<std::string>& arguments) {
  if (arguments.size() < 2 || arguments[0] != kElevatedSwitch)
    return std::nullopt;
  const std::optional<ElevatedAction> action = ActionOf(arguments[1]);
  if (!action)
    return std::nullopt;
  Continuation continuation;
  continuation.action = *action;
  std::size_t next = 2;
  if (*action == ElevatedAction::kZeroCorrection) {
    const std::optional<calendar::LocalTime> pressed_at =
        next < arguments.size() ? InstantOf(arguments[next]) : std::nullopt;
    if (!pressed_at)
      return std::nullopt;
    continuation.pressed_at = *pressed_at;
    ++next;
  }
  for (; next < arguments.size(); ++next) {
    if (arguments[next] == kDetailsWord)
      continuation.details_open = true;
    else if (arguments[next] == kLogPageWord)
      continuation.log_page_in_view = true;
    else
      return std::nullopt;
  }
  return continuation;
}

std::string JoinArguments(const std::vector<std::string>& arguments) {
  std::string line;
  for (const std::string& argument : arguments) {
    if (!line.empty())
      line += ' ';
    line += argument;
  }
  return line;
}

}  // namespace tempiko::app
