// How often the relay may ask its server: a burst, then one exchange per 2 s on average, the
// last one kept for a client that asks in its turn.

#include "relay/upstream_pacer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tempiko::relay {
namespace {

// One request for an exchange: when it comes (seconds), from which client (its address's
// last number), and whether it may start one.
struct Ask {
  double at;
  int client;
  bool starts;
};

struct PacerCase {
  const char* name;
  std::vector<Ask> asks;
};

void PrintTo(const PacerCase& c, std::ostream* out) {
  *out << c.name;
}

class UpstreamPacerTest : public ::testing::TestWithParam<PacerCase> {};

TEST_P(UpstreamPacerTest, StartsABurstThenOnePer2Seconds) {
  UpstreamPacer pacer;
  const PacerCase& c = GetParam();
  for (std::size_t i = 0; i < c.asks.size(); ++i) {
    const Ask& ask = c.asks[i];
    EXPECT_EQ(pacer.TryStart(ask.at, static_cast<net::Ipv4Address>(ask.client)), ask.starts)
        << "ask " << i << " at " << ask.at << " s from client " << ask.client;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UpstreamPacerTest,
    ::testing::Values(
        PacerCase{"BurstOfFourAtOnce",
                  {{100, 1, true},
                   {100, 2, true},
                   {100, 3, true},
                   {100, 4, true},
                   {100, 5, false},
                   {100, 6, false}}},
        // Spent, it earns one exchange back every 2 s, not sooner.
        PacerCase{"OneEarnedEvery2Seconds",
                  {{0, 1, true},
                   {0, 2, true},
                   {0, 3, true},
                   {0, 4, true},
                   {1.9, 5, false},
                   {2.0, 6, true},
                   {3.0, 7, false},
                   {4.0, 8, true},
                   {4.0, 9, false}}},
        // A client that asks again and again (a start-up burst 2 s apart) is served as long as
        // more than the last exchange is left.
        PacerCase{"OneClientAsking",
                  {{0, 1, true},
                   {0, 1, true},
                   {0, 1, true},
                   {0, 1, false},
                   {2, 1, true},
                   {4, 1, true},
                   {6, 1, true},
                   {8, 1, true},
                   {8.5, 1, false}}},
        // A flood from a few senders takes no more than one exchange per 2 s, and leaves the
        // last for a client that asks in its turn: answered at once, during or after it.
        PacerCase{"AFloodLeavesTheLastExchangeForAnotherClient",
                  {{0, 1, true},
                   {0, 2, true},
                   {0, 1, true},
                   {0.1, 2, false},
                   {0.5, 1, false},
                   {1.0, 2, false},
                   {1.5, 1, false},
                   {2.0, 2, true},
                   {2.5, 1, false},
                   {3.0, 9, true},
                   {3.1, 1, false},
                   {3.2, 10, false}}},
        // However long it was idle, it keeps no more than the burst.
        PacerCase{"IdleKeepsNoMoreThanTheBurst",
                  {{0, 1, true},
                   {3600, 1, true},
                   {3600, 2, true},
                   {3600, 3, true},
                   {3600, 4, true},
                   {3600, 5, false}}},
        // The program sets the clock: a step back earns nothing and stops nothing for good.
        PacerCase{"ClockSetBackEarnsFromTheNewReading",
                  {{1000, 1, true},
                   {1000, 2, true},
                   {1000, 3, true},
                   {1000, 4, true},
                   {10, 5, false},
                   {11, 6, false},
                   {12, 7, true}}}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

}  // namespace
}  // namespace tempiko::relay
