// The command line of the elevated continuation: what a press writes, and what a start reads
// back from it.
#include "app/elevated_continuation.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tempiko::app {
namespace {

using ::testing::ElementsAre;
using Words = std::vector<std::string>;

Continuation Press(ElevatedAction action, double pressed_at = 0, bool details = false,
                   bool log = false) {
  Continuation press;
  press.action = action;
  press.pressed_at = calendar::LocalTime{pressed_at};
  press.details_open = details;
  press.log_page_in_view = log;
  return press;
}

TEST(ElevatedContinuationTest, EveryPressReadsBackAsWritten) {
  // 2026-12-13 16:59:29.4321 local, a value with more digits than a day's millisecond.
  const double instant = 46'369.708 + 1.234567e-7;
  const Continuation presses[] = {
      Press(ElevatedAction::kConnect),
      Press(ElevatedAction::kConnect, 0, true, true),
      Press(ElevatedAction::kZeroCorrection, instant),
      Press(ElevatedAction::kZeroCorrection, instant, false, true),
      Press(ElevatedAction::kRegister, 0, true, false),
      Press(ElevatedAction::kUnregister),
  };
  for (const Continuation& press : presses) {
    const Words words = ContinuationArguments(press);
    EXPECT_EQ(ParseContinuation(words), press) << JoinArguments(words);
  }
}

TEST(ElevatedContinuationTest, TheWordsAsTheCommandLineCarriesThem) {
  EXPECT_THAT(ContinuationArguments(Press(ElevatedAction::kConnect, 0, true, true)),
              ElementsAre("/elevated", "connect", "/details", "/log"));
  EXPECT_THAT(ContinuationArguments(Press(ElevatedAction::kZeroCorrection, 46'369.5)),
              ElementsAre("/elevated", "zero", "46369.5"));
  EXPECT_EQ(JoinArguments({"/elevated", "register", "/details"}), "/elevated register /details");
}

// Anything that is not exactly a continuation is an ordinary start: it never waits for another
// copy, and never acts on a press nobody made.
TEST(ElevatedContinuationTest, AnythingElseIsNoContinuation) {
  const Words starts[] = {
      {},
      {"-d"},
      {"/elevated"},
      {"/ELEVATED", "connect"},
      {"connect", "/elevated"},
      {"/elevated", "sync"},
      {"/elevated", "zero"},  // the press's instant is missing
      {"/elevated", "zero", "noon"},
      {"/elevated", "zero", "46369.5x"},
      {"/elevated", "zero", "-1"},
      {"/elevated", "zero", "inf"},
      {"/elevated", "connect", "46369.5"},  // an instant only a zero correction has
      {"/elevated", "connect", "/wide"},
  };
  for (const Words& words : starts)
    EXPECT_EQ(ParseContinuation(words), std::nullopt) << JoinArguments(words);
}

}  // namespace
}  // namespace tempiko::app
