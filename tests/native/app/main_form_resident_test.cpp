// A program that stays resident: a refused clock setting said once with what would help, the
// tray icon's tip with the last run's outcome, and the re-synchronisation after a wake from
// sleep.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "app/main_form.h"
#include "main_form_fixture.h"

namespace tempiko::app::main_form_fixture {
namespace {

using ::testing::ElementsAre;

class MainFormResidentTest : public Form1Test {
 protected:
  int LogCount(const std::string& line) const {
    const std::vector<std::string> lines = log.Lines();
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
  }
  std::size_t Requests() const { return client_sockets.sent.size(); }
  // Time passes for the timers and the clock alike.
  void Pass(std::uint64_t ms) {
    system_clock.Advance(static_cast<std::uint32_t>(ms));
    timers.Advance(ms);
  }
};

constexpr std::uint64_t kHour = 3'600'000;
constexpr char kRefused[] = "時刻を設定できませんでした(管理者権限が必要です)";
constexpr char kElevationHint[] = "管理者として起動すると時刻を設定できます";
constexpr char kGrantHint[] = "「システム時刻の変更」権限か管理者実行が必要です";

// --- A refused setting ---

struct RefusalCase {
  const char* name;
  ClockRight right;
  int error;
  const char* hint;  // "": none
};

void PrintTo(const RefusalCase& c, std::ostream* out) {
  *out << c.name;
}

class MainFormResidentRefusalTest
    : public MainFormResidentTest,
      public ::testing::WithParamInterface<std::tuple<RefusalCase, bool>> {};

// The first refusal says what would help, after the failure's own line; the next refusals keep
// their own line in the log and do not repeat it.
TEST_P(MainFormResidentRefusalTest, FirstRefusalSaysOnceWhatWouldLetItWork) {
  const auto& [c, by_zero_correction] = GetParam();
  clock_right = c.right;
  MainForm& f = Create();
  system_clock.SetSettingError(c.error);
  const std::string failure = ClockSettingFailureText(c.error);
  const auto refuse = [&] {
    if (by_zero_correction) {
      f.OnZeroCorrectionPress();
    } else {
      f.PressConnect();
      DeliverReply(3000);
    }
  };

  refuse();
  const std::string hint = c.hint;
  EXPECT_EQ(status_bar.Text(), hint.empty() ? failure : hint);
  ASSERT_GE(log.Lines().size(), 2u);
  if (!hint.empty()) {
    EXPECT_EQ(log.Lines().end()[-2], failure);  // the failure's line stays as it is
    EXPECT_EQ(log.Lines().back(), hint);
  } else {
    EXPECT_EQ(log.Lines().back(), failure);
  }

  refuse();
  EXPECT_EQ(status_bar.Text(), failure);
  EXPECT_EQ(LogCount(failure), 2);
  if (!hint.empty()) {
    EXPECT_EQ(LogCount(hint), 1);
  }
  EXPECT_EQ(f.Right(), c.right);
}

// Each case refused by a run and by 0補正; but where the account can be elevated, the user's
// 0補正 continues in an elevated copy instead (MainFormElevationTest), so there only the
// program's own runs meet the refusal.
std::vector<std::tuple<RefusalCase, bool>> RefusalCases() {
  const RefusalCase cases[] = {
      {"Held", ClockRight::kHeld, 1314, ""},
      {"ByElevation", ClockRight::kByElevation, 1314, kElevationHint},
      {"NotHeld", ClockRight::kNotHeld, 1314, kGrantHint},
      {"NotHeldAccessDenied", ClockRight::kNotHeld, 5, kGrantHint},
      {"NotHeldOtherError", ClockRight::kNotHeld, 87, ""},
  };
  std::vector<std::tuple<RefusalCase, bool>> all;
  for (const RefusalCase& c : cases) {
    all.emplace_back(c, false);
    if (c.right != ClockRight::kByElevation)
      all.emplace_back(c, true);
  }
  return all;
}

INSTANTIATE_TEST_SUITE_P(Cases, MainFormResidentRefusalTest, ::testing::ValuesIn(RefusalCases()),
                         [](const auto& test_case) {
                           return std::string(std::get<0>(test_case.param).name) +
                                  (std::get<1>(test_case.param) ? "ZeroCorrection" : "Run");
                         });

// --- The tray icon's tip ---

TEST_F(MainFormResidentTest, TipTellsTheLastOutcomeAndKeepsTheHintWhileRefused) {
  clock_right = ClockRight::kNotHeld;
  Create("Timer=1\r\n");
  EXPECT_TRUE(shell.tray_tips.empty());  // the icon's own "Tempiko！" until a run ends

  system_clock.SetSettingError(1314);
  Pass(kHour);  // the periodic run
  DeliverReply(3000);
  EXPECT_EQ(shell.tray_tips.back(),
            std::string("Tempiko！\n") + kRefused + " 01/01 13:00\n" + kGrantHint);

  system_clock.SetSettingError(0);
  Pass(kHour);
  DeliverReply(3000);
  EXPECT_EQ(shell.tray_tips.back(), "Tempiko！\n補正完了 01/01 14:00");

  server_box.Type("unknown.example");
  Pass(kHour);
  EXPECT_EQ(shell.tray_tips.back(), "Tempiko！\nサーバーが見つかりません 01/01 15:00");
}

// --- The wake from sleep ---

struct ResumeCase {
  const char* name;
  const char* options;
  bool resyncs;
};

void PrintTo(const ResumeCase& c, std::ostream* out) {
  *out << c.name;
}

class MainFormResidentResumeTest : public MainFormResidentTest,
                                   public ::testing::WithParamInterface<ResumeCase> {};

TEST_P(MainFormResidentResumeTest, WakeResynchronisesOnlyWithThePeriodOn) {
  const ResumeCase& c = GetParam();
  MainForm& f = Create(c.options);
  Pass(20 * 60 * 1000);

  f.OnPowerResume();
  EXPECT_EQ(Requests(), c.resyncs ? 1u : 0u);
  if (c.resyncs) {
    // The period counts from the wake's run.
    EXPECT_EQ(timers.DueTime(f.period_timer()), timers.Now() + f.period_timer().Interval());
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, MainFormResidentResumeTest,
                         ::testing::Values(ResumeCase{"Interactive", "", false},
                                           ResumeCase{"RelayWithoutPeriod", "Agent=1\r\n", false},
                                           ResumeCase{"Period", "Timer=2\r\n", true},
                                           ResumeCase{"RelayAndPeriod", "Agent=1\r\nTimer=3\r\n",
                                                      true}),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

TEST_F(MainFormResidentTest, WakeWaitsForTheNetworkThenThePeriodCountsFromItsRun) {
  MainForm& f = Create("Timer=1\r\n");
  server_box.Type("ntp.late.example");  // the name server is not there yet after the wake
  resolver.lookups.clear();             // this computer's own name, at creation
  f.OnPowerResume();
  timers.Advance(5000);
  EXPECT_THAT(resolver.lookups, ElementsAre("ntp.late.example", "ntp.late.example"));
  EXPECT_EQ(status_bar.Text(), "サーバーが見つかりません");

  resolver.hosts["ntp.late.example"] = kServerAddress;
  timers.Advance(5000);
  EXPECT_EQ(resolver.lookups.size(), 3u);
  EXPECT_EQ(timers.DueTime(f.period_timer()), timers.Now() + kHour);
  DeliverReply(3000);
  EXPECT_EQ(status_bar.Text(), "補正完了");
  EXPECT_FALSE(f.Resume().Waiting());

  timers.Advance(kHour - 1);
  EXPECT_EQ(resolver.lookups.size(), 3u);  // no more tries; the next run is the period's
  timers.Advance(1);
  EXPECT_EQ(resolver.lookups.size(), 4u);
}

// However the network fails (no name server, no answer, nowhere to send), the wake tries a
// bounded number of times and leaves the rest to the period.
TEST_F(MainFormResidentTest, WakeGivesUpAfterItsAttemptsUntilTheNextPeriod) {
  const struct {
    const char* name;
    const char* server;
    int send_error;
  } cases[] = {
      {"NotFound", "unknown.example", 0},
      {"NoAnswer", kServerIp, 0},
      {"NetworkUnreachable", kServerIp, 10051},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    program.reset();
    client_sockets.departures.clear();
    client_sockets.send_error = c.send_error;
    made_endpoints = 0;
    MainForm& f = Create("Timer=1\r\n");
    server_box.Type(c.server);
    resolver.lookups.clear();
    const auto attempts = [&] {
      return c.server == std::string(kServerIp) ? client_sockets.departures.size()
                                                : resolver.lookups.size();
    };

    f.OnPowerResume();
    timers.Advance(10 * 60 * 1000);
    EXPECT_EQ(attempts(), static_cast<std::size_t>(ResumeResync::kAttempts));
    EXPECT_FALSE(f.Resume().Waiting());
    timers.Advance(kHour);
    EXPECT_EQ(attempts(), static_cast<std::size_t>(ResumeResync::kAttempts) + 1);
  }
}

TEST_F(MainFormResidentTest, TheWakesSecondNoticeIsTheSameWakeTheNextSleepsWakeIsNew) {
  MainForm& f = Create("Timer=1\r\n");
  f.OnPowerResume();  // PBT_APMRESUMEAUTOMATIC
  DeliverReply(3000);
  f.OnPowerResume();  // PBT_APMRESUMESUSPEND, the user is back
  EXPECT_EQ(Requests(), 1u);

  f.OnPowerSuspend();
  f.OnPowerResume();
  EXPECT_EQ(Requests(), 2u);
  DeliverReply(3000);

  // A system that sent no notice of the suspend: a wake this long after is another.
  Pass(ResumeResync::kSameWakeMs - 1);
  f.OnPowerResume();
  EXPECT_EQ(Requests(), 2u);
  Pass(1);
  f.OnPowerResume();
  EXPECT_EQ(Requests(), 3u);
}

TEST_F(MainFormResidentTest, WakeDuringARunJoinsIt) {
  MainForm& f = Create("Timer=1\r\n");
  f.PressConnect();
  f.OnPowerResume();
  EXPECT_EQ(Requests(), 1u);
  EXPECT_TRUE(f.Resume().Waiting());

  DeliverReply(3000);
  EXPECT_EQ(status_bar.Text(), "補正完了");
  EXPECT_FALSE(f.Resume().Waiting());
  timers.Advance(60'000);
  EXPECT_EQ(Requests(), 1u);
}

}  // namespace
}  // namespace tempiko::app::main_form_fixture
