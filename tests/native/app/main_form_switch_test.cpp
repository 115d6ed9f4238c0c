// The unattended starts as the main window acts on them: "-d" runs once and ends with its run,
// however it ends; "-s" corrects the drift and ends; both keep the application minimised.

#include <string>
#include <tuple>

#include "app/main_form.h"
#include "main_form_fixture.h"

namespace tempiko::app::main_form_fixture {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The shared fixture, under this file's name.
class MainFormSwitchTest : public Form1Test {};

// One way a run can end. It holds the server text typed into the box, which reply the fake
// delivers (if any) and the status line expected once the run is over.
struct EndingCase {
  const char* name;
  const char* server;
  // kNoReply leaves the run to its 30000 ms timeout. kFarAhead and kClose deliver replies with
  // offsets 3000 and 50; the cases expect a correction for the first and none for the second.
  enum { kNoReply, kFarAhead, kClose } reply;
  const char* status;  // the status line at the end
};

// Lets gtest print the case's name for a failing parameter instead of the raw bytes of the struct.
void PrintTo(const EndingCase& c, std::ostream* out) {
  *out << c.name;
}

// Parameterised on each ending crossed with the first argument, which is "" (interactive) or "-d"
// (unattended).
class MainFormSwitchRunEndingTest
    : public Form1Test,
      public ::testing::WithParamInterface<std::tuple<EndingCase, const char*>> {};

TEST_P(MainFormSwitchRunEndingTest, UnattendedStartEndsWithItsRunInteractiveOneStaysOpen) {
  const auto& [c, first_argument] = GetParam();
  const bool unattended = std::string(first_argument) == "-d";
  argument = first_argument;
  resolver.hosts["255.255.255.255"] = fakes::MakeAddress(255, 255, 255, 255);
  MainForm& f = Create();
  server_box.Type(c.server);
  // Under "-d" this call starts the run by itself. With no switch it does nothing, so the
  // interactive case presses Connect next.
  f.ActOnSwitch();
  if (!unattended)
    f.PressConnect();  // the user presses Connect
  if (c.reply == EndingCase::kFarAhead)
    DeliverReply(3000);
  else if (c.reply == EndingCase::kClose)
    DeliverReply(50);
  // Lets a run that got no reply reach its timeout; for runs that were answered it only passes
  // time.
  timers.Advance(30000);

  // The unattended start closes the window exactly once for every ending, including EmptyServerBox
  // and SendFails, which fail before a reply could come; the interactive start never closes it.
  EXPECT_EQ(shell.Count("CloseMainWindow"), unattended ? 1 : 0);
  EXPECT_EQ(status_bar.Text(), c.status);
  // Every ending gives Connect back and clears the in-progress flag, so a later press can start a
  // new run.
  EXPECT_TRUE(connect_button.Enabled());
  EXPECT_FALSE(f.Run().RunInProgress());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MainFormSwitchRunEndingTest,
    ::testing::Combine(
        ::testing::Values(
            EndingCase{"Corrected", kServerIp, EndingCase::kFarAhead, "補正完了"},
            EndingCase{"WithinTolerance", kServerIp, EndingCase::kClose,
                       "200ms以内誤差のため補正しませんでした"},
            EndingCase{"Timeout", kServerIp, EndingCase::kNoReply,
                       "サーバからの応答がありませんでした"},
            EndingCase{"EmptyServerBox", "", EndingCase::kNoReply, "最終更新日＞不明"},
            EndingCase{"NameNotFound", "unknown.example", EndingCase::kNoReply,
                       "サーバーが見つかりません"},
            EndingCase{"InvalidHost", "255.255.255.255", EndingCase::kNoReply,
                       "サーバーが見つかりません"},
            EndingCase{"SendFails", "0.0.0.0", EndingCase::kNoReply, "Null Remote Address"}),
        ::testing::Values("", "-d")),
    [](const auto& test_case) {
      // Joins the case name and the start kind, e.g. "Timeout" with "-d" gives "TimeoutUnattended"
      // and with "" gives "TimeoutInteractive".
      return std::string(std::get<0>(test_case.param).name) +
             (std::string(std::get<1>(test_case.param)).empty() ? "Interactive" : "Unattended");
    });

TEST_F(MainFormSwitchTest, UnattendedStartPressesConnectOnce) {
  argument = "-d";
  // Even with an hourly period armed, "-d" sends its one request at once rather than waiting for
  // the period.
  MainForm& f = Create("Timer=1\r\n");  // in the tray, with a period
  f.ActOnSwitch();
  EXPECT_EQ(workers.started, 1);
  ASSERT_EQ(client_sockets.sent.size(), 1u);
  EXPECT_EQ(client_sockets.sent[0].address, kServerAddress);
  EXPECT_EQ(client_sockets.sent[0].port, 123);
  EXPECT_EQ(shell.Count("CloseMainWindow"), 0);  // until the run ends
}

// A "-s" start: the settings text, how many clock settings it should make (0 or 1) and whether the
// window closes itself.
struct SimpleStartCase {
  const char* name;
  const char* options;
  int corrections;
  bool closes;
};

void PrintTo(const SimpleStartCase& c, std::ostream* out) {
  *out << c.name;
}

class MainFormSwitchSimpleCorrectionTest : public Form1Test,
                                           public ::testing::WithParamInterface<SimpleStartCase> {};

TEST_P(MainFormSwitchSimpleCorrectionTest, CorrectsWhenItCanAndClosesWhenARateIsSet) {
  const SimpleStartCase& c = GetParam();
  argument = "-s";
  MainForm& f = Create(c.options);
  f.ActOnSwitch();
  EXPECT_EQ(system_clock.LocalTimeSettings().size(), static_cast<std::size_t>(c.corrections));
  EXPECT_EQ(shell.Count("CloseMainWindow"), c.closes ? 1 : 0);
  // "-s" works from the stored rate alone and starts no network worker.
  EXPECT_EQ(workers.started, 0);
  if (c.corrections != 0) {
    // Two days at 1000 ms a day, and LastTime moves to the setting.
    EXPECT_THAT(system_clock.LocalTimeSettings(),
                ElementsAre(calendar::CalendarFields{2020, 1, 1, 12, 0, 2, 0}));
    EXPECT_EQ(f.Record().last_time, system_clock.LocalNow());
  }
}

// A nonzero rate closes the window even without LastTime, although with no LastTime nothing is
// set. A zero rate sets nothing and leaves the window open.
INSTANTIATE_TEST_SUITE_P(
    Cases, MainFormSwitchSimpleCorrectionTest,
    ::testing::Values(SimpleStartCase{"NoRateStaysOpen",
                                      "HoseiMSec=0\r\nLastTime=2019/12/30 12:00:00\r\n", 0, false},
                      SimpleStartCase{"RateWithoutLastTimeCloses", "HoseiMSec=1000\r\n", 0, true},
                      SimpleStartCase{"RateAndLastTimeCorrectsAndCloses",
                                      "HoseiMSec=1000\r\nLastTime=2019/12/30 12:00:00\r\n", 1,
                                      true}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

TEST_F(MainFormSwitchTest, ActivationMinimisesTheApplicationOnlyUnderASwitch) {
  const struct {
    const char* argument;
    bool minimised;
  } cases[] = {
      {"", false}, {"-d", true}, {"-s", true}, {"-D", false}, {"/d", false}, {"-dx", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.argument);
    // Discards the previous form, so Create builds a new one under the next argument.
    program.reset();
    argument = c.argument;
    MainForm& f = Create();
    // Drops the calls made during creation, so only the two activations below are counted.
    shell.ClearCalls();
    f.OnActivate();
    f.OnActivate();  // each activation
    // Only an exact "-d" or "-s" minimises, once per activation, giving 2. "-D", "/d" and "-dx"
    // give 0.
    EXPECT_EQ(shell.Count("MinimizeApplication"), c.minimised ? 2 : 0);
  }
}

TEST_F(MainFormSwitchTest, NoSwitchActsOnNothing) {
  for (const char* first_argument : {"", "-D", "/d", "-dx", "-S"}) {
    SCOPED_TRACE(first_argument);
    program.reset();
    // A fresh shell keeps CloseMainWindow calls from earlier iterations out of the zero expected
    // below.
    shell = fakes::RecordingWindowShell();
    argument = first_argument;
    // HoseiMSec=1000 would make an exact "-s" correct and close. Each argument here, "-S"
    // included, must leave the clock and the window alone.
    MainForm& f = Create("HoseiMSec=1000\r\n");
    f.ActOnSwitch();
    EXPECT_EQ(workers.started, 0);
    EXPECT_THAT(system_clock.LocalTimeSettings(), IsEmpty());
    EXPECT_EQ(shell.Count("CloseMainWindow"), 0);
  }
}

// Settings that cannot be saved keep the window of a user, who can move the program somewhere
// writable; an unattended start has nobody to do that and ends all the same, after the error.
struct UnsavedCloseCase {
  const char* name;
  const char* argument;
  const char* options;
  bool program_closes;  // the start closes the window itself; otherwise the user closes it
};

void PrintTo(const UnsavedCloseCase& c, std::ostream* out) {
  *out << c.name;
}

class MainFormSwitchUnsavedCloseTest : public Form1Test,
                                       public ::testing::WithParamInterface<UnsavedCloseCase> {};

TEST_P(MainFormSwitchUnsavedCloseTest, AnUnattendedStartEndsAfterTheErrorAUsersWindowStays) {
  const UnsavedCloseCase& c = GetParam();
  argument = c.argument;
  MainForm& f = Create(c.options);
  f.ActOnSwitch();
  // Only the "-d" case expected to close waits out the 30000 ms timeout. UserDuringTheNetworkRun
  // is checked while its run is still going.
  if (std::string(c.argument) == "-d" && c.program_closes)
    timers.Advance(30000);  // the run ends with its timeout
  ASSERT_EQ(shell.Count("CloseMainWindow"), c.program_closes ? 1 : 0);

  // From here writing the settings fails. OnCloseQuery reports the error once and allows the close
  // only where the start had already closed the window itself.
  profile.refuse_writes = true;
  EXPECT_EQ(f.OnCloseQuery(), c.program_closes);
  EXPECT_THAT(shell.errors, ElementsAre(path + " に書き込めません"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MainFormSwitchUnsavedCloseTest,
    ::testing::Values(
        UnsavedCloseCase{"NetworkRunAtItsEnd", "-d", "HoseiMSec=0\r\n", true},
        UnsavedCloseCase{"SimpleCorrection", "-s", "HoseiMSec=1000\r\n", true},
        UnsavedCloseCase{"UserDuringTheNetworkRun", "-d", "HoseiMSec=0\r\n", false},
        // Without a rate "-s" stays as an ordinary window.
        UnsavedCloseCase{"UserAfterSimpleCorrectionWithoutRate", "-s", "HoseiMSec=0\r\n", false},
        UnsavedCloseCase{"UserOfAnInteractiveStart", "", "HoseiMSec=1000\r\n", false}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

}  // namespace
}  // namespace tempiko::app::main_form_fixture
