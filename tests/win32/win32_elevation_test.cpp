// The elevation adapter's decisions: the facts it reads from a token (this process's, and one
// stripped of the privilege), and what ShellExecuteExW's answer means. Wine's own token holds
// the right, so the prompt's answers are given here as the system would give them.
#include "win32/win32_elevation.h"

#include <gtest/gtest.h>

#include <windows.h>

#include "win32/owned.h"

namespace tempiko::win32 {
namespace {

UniqueHandle OwnToken() {
  HANDLE token = nullptr;
  EXPECT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY | TOKEN_DUPLICATE, &token));
  return UniqueHandle(token);
}

// Every normal start under Wine holds the right: the program behaves as it always has.
TEST(Win32ElevationTest, ThisProcessHoldsTheRight) {
  const UniqueHandle token = OwnToken();
  EXPECT_TRUE(ReadTokenFacts(token.get()).holds_systemtime_privilege);
  EXPECT_EQ(ReadClockRight(), app::ClockRight::kHeld);
}

// The privilege deleted from the token is what the reading must see: a token of today's
// normal start lacks it, whether or not it was ever enabled.
TEST(Win32ElevationTest, ATokenWithThePrivilegeDeletedLacksIt) {
  const UniqueHandle token = OwnToken();
  LUID_AND_ATTRIBUTES deleted{};
  ASSERT_TRUE(LookupPrivilegeValueW(nullptr, SE_SYSTEMTIME_NAME, &deleted.Luid));
  HANDLE restricted = nullptr;
  ASSERT_TRUE(
      CreateRestrictedToken(token.get(), 0, 0, nullptr, 1, &deleted, 0, nullptr, &restricted));
  const UniqueHandle owned(restricted);
  const app::TokenFacts facts = ReadTokenFacts(restricted);
  EXPECT_FALSE(facts.holds_systemtime_privilege);
  // Deleting a privilege changes no elevation type: such a token cannot be raised.
  EXPECT_EQ(facts.elevation, ReadTokenFacts(token.get()).elevation);
}

TEST(Win32ElevationTest, ShellExecutesAnswerMeansStartedDeclinedOrFailed) {
  using Outcome = app::ElevatedStart::Outcome;
  const struct {
    bool started;
    DWORD error;
    Outcome outcome;
    int reported;
  } cases[] = {
      {true, ERROR_SUCCESS, Outcome::kStarted, 0},
      {false, ERROR_CANCELLED, Outcome::kDeclined, 1223},  // the user said no at the prompt
      {false, ERROR_FILE_NOT_FOUND, Outcome::kFailed, 2},
      {false, ERROR_ACCESS_DENIED, Outcome::kFailed, 5},
      {false, ERROR_NO_ASSOCIATION, Outcome::kFailed, 1155},
  };
  for (const auto& c : cases) {
    const app::ElevatedStart::Result result = ElevationResultOf(c.started, c.error);
    EXPECT_EQ(result.outcome, c.outcome) << c.error;
    EXPECT_EQ(result.error, c.reported) << c.error;
  }
}

}  // namespace
}  // namespace tempiko::win32
