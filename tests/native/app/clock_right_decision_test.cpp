// Which of the three cases a start is in, from the facts of its token.
#include "app/clock_right_decision.h"

#include <gtest/gtest.h>

namespace tempiko::app {
namespace {

TEST(ClockRightDecisionTest, ThePrivilegeSettlesItAndOnlyASplitLimitedTokenCanBeRaised) {
  const struct {
    TokenFacts facts;
    ClockRight right;
    const char* start;
  } cases[] = {
      {{true, TokenElevation::kDefault, false}, ClockRight::kHeld, "UAC off, older system"},
      {{true, TokenElevation::kFull, true}, ClockRight::kHeld, "elevated administrator"},
      {{true, TokenElevation::kLimited, true}, ClockRight::kHeld, "account granted the right"},
      {{false, TokenElevation::kLimited, true}, ClockRight::kByElevation, "administrator, UAC"},
      {{false, TokenElevation::kDefault, false}, ClockRight::kNotHeld, "standard account"},
      // A limited token whose full half is gone has nothing to raise it to.
      {{false, TokenElevation::kLimited, false}, ClockRight::kNotHeld, "limited, no link"},
      // Stripped of the privilege (a restricted token): elevating gives the same token.
      {{false, TokenElevation::kFull, true}, ClockRight::kNotHeld, "full, privilege deleted"},
      {{false, TokenElevation::kDefault, true}, ClockRight::kNotHeld, "default with a link"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DecideClockRight(c.facts), c.right) << c.start;
}

}  // namespace
}  // namespace tempiko::app
