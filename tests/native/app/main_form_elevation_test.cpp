// A start that lacks the right to set the clock but can be elevated: the shield on 接続, 0補正
// and 登録, a press handed to an elevated copy (the settings saved first, this copy closing
// without a second save), a declined or failed prompt on the status line, and the continuation
// that opens as the pressing copy stood and does what was pressed, never asking again.

#include <string>
#include <vector>

#include "app/elevated_continuation.h"
#include "app/main_form.h"
#include "main_form_fixture.h"

namespace tempiko::app::main_form_fixture {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

enum class Pressed { kConnect, kZero, kRegister };

class MainFormElevationTest : public Form1Test {
 protected:
  // What a press of each button shows when it does its ordinary work here.
  bool RunStarted() { return program->run.RunInProgress(); }
  bool ClockSet() { return system_clock.LocalTimeSettings().size() > clock_settings_before; }
  bool LinkSaved() { return !startup_shell.links.empty(); }

  ui::Button& ButtonOf(Pressed pressed) {
    switch (pressed) {
      case Pressed::kConnect:
        return connect_button;
      case Pressed::kZero:
        return zero_button;
      case Pressed::kRegister:
        break;
    }
    return register_button;
  }
  // The user's press, as the window routes it.
  void Press(MainForm& f, Pressed pressed) {
    switch (pressed) {
      case Pressed::kConnect:
        connect_button.Click();
        return;
      case Pressed::kZero:
        f.OnZeroCorrectionPress();
        return;
      case Pressed::kRegister:
        f.OnRegisterClick();
        return;
    }
  }
  bool Worked(Pressed pressed) {
    switch (pressed) {
      case Pressed::kConnect:
        return RunStarted();
      case Pressed::kZero:
        return ClockSet();
      case Pressed::kRegister:
        break;
    }
    return LinkSaved();
  }

  std::size_t clock_settings_before = 0;
};

struct ButtonCase {
  const char* name;
  const char* action;  // the continuation's word
  Pressed pressed;
};

constexpr ButtonCase kButtons[] = {
    {"接続", "connect", Pressed::kConnect},
    {"0補正", "zero", Pressed::kZero},
    {"登録", "register", Pressed::kRegister},
};

// The whole table: each of the three cases with each of the three buttons. Only a start that
// can be elevated shows the shield and hands the press over; the others do the work themselves
// (a standard account's refusal is the setting's own message).
TEST_F(MainFormElevationTest, ShieldAndPressForEachRightAndButton) {
  const ClockRight rights[] = {ClockRight::kHeld, ClockRight::kByElevation, ClockRight::kNotHeld};
  for (const ClockRight right : rights) {
    for (const ButtonCase& b : kButtons) {
      SCOPED_TRACE(std::string(b.name) + " right " + std::to_string(static_cast<int>(right)));
      const bool elevates = right == ClockRight::kByElevation;
      program.reset();
      made_endpoints = 0;
      elevated_start.starts.clear();
      startup_shell.links.clear();
      clock_right = right;
      for (const ButtonCase& fresh : kButtons)  // the window of a new start shows none
        ButtonOf(fresh.pressed).SetShield(false);
      MainForm& f = Create();
      EXPECT_EQ(connect_button.Shield(), elevates);
      EXPECT_EQ(zero_button.Shield(), elevates);
      EXPECT_EQ(register_button.Shield(), elevates);
      EXPECT_FALSE(exit_button.Shield());
      EXPECT_FALSE(unregister_button.Shield());

      clock_settings_before = system_clock.LocalTimeSettings().size();
      Press(f, b.pressed);
      if (elevates) {
        ASSERT_EQ(elevated_start.starts.size(), 1u);
        EXPECT_EQ(elevated_start.starts[0][0], "/elevated");
        EXPECT_EQ(elevated_start.starts[0][1], b.action);
        EXPECT_FALSE(RunStarted());
        EXPECT_FALSE(ClockSet());
        EXPECT_FALSE(LinkSaved());
      } else {
        EXPECT_THAT(elevated_start.starts, IsEmpty());
        EXPECT_TRUE(Worked(b.pressed));
      }
    }
  }
}

// The elevated copy reads the settings file as it opens: the press saves first, and what the
// prompt's owner sees is already on disk.
TEST_F(MainFormElevationTest, PressSavesTheSettingsThenHandsOverAndClosesWithoutSavingAgain) {
  clock_right = ClockRight::kByElevation;
  MainForm& f = Create();
  tolerance_field.SetValue(700);
  server_box.Type("ntp.three.example");
  std::string stored_at_prompt;
  std::string server_at_prompt;
  elevated_start.on_start = [&] {
    stored_at_prompt = Stored("HoseiGosa");
    server_at_prompt = settings.ReadString("Server", "ntp.three.example", "<absent>");
  };
  connect_button.Click();
  EXPECT_EQ(stored_at_prompt, "700");
  EXPECT_NE(server_at_prompt, "<absent>");
  EXPECT_TRUE(f.HandedOver());
  // Pressed again before the close comes: one elevated copy only.
  f.OnZeroCorrectionPress();
  EXPECT_EQ(elevated_start.starts.size(), 1u);
  EXPECT_EQ(shell.Count("CloseMainWindow"), 1);

  // The elevated copy may have saved by now: this copy's close writes nothing over it.
  tolerance_field.SetValue(100);
  EXPECT_TRUE(f.OnCloseQuery());
  EXPECT_EQ(Stored("HoseiGosa"), "700");
  f.OnDestroy();
  EXPECT_EQ(shell.tray_icons, 0);
}

TEST_F(MainFormElevationTest, PressCarriesTheDetailsAreaAndTheZeroCorrectionsInstant) {
  clock_right = ClockRight::kByElevation;
  MainForm& f = Create();
  f.OnDetailsClick();
  f.OnPageClick();  // the log page in view
  const calendar::LocalTime press{calendar::EncodeDateTime({2020, 1, 1, 12, 34, 29, 400})};
  system_clock.SetLocalNow(press);
  f.OnZeroCorrectionPress();
  ASSERT_EQ(elevated_start.starts.size(), 1u);
  const std::optional<Continuation> handed = ParseContinuation(elevated_start.starts[0]);
  ASSERT_TRUE(handed.has_value());
  EXPECT_EQ(handed->action, ElevatedAction::kZeroCorrection);
  EXPECT_EQ(handed->pressed_at, press);
  EXPECT_TRUE(handed->details_open);
  EXPECT_TRUE(handed->log_page_in_view);
}

TEST_F(MainFormElevationTest, DeclinedOrFailedPromptStaysAndSaysSo) {
  const struct {
    ElevatedStart::Outcome outcome;
    int error;
    const char* status;
  } cases[] = {
      {ElevatedStart::Outcome::kDeclined, 1223, "管理者として実行されませんでした"},
      {ElevatedStart::Outcome::kFailed, 2, "管理者として起動できませんでした(エラー 2)"},
  };
  for (const auto& c : cases) {
    program.reset();
    made_endpoints = 0;
    clock_right = ClockRight::kByElevation;
    MainForm& f = Create();
    elevated_start.answer = {.outcome = c.outcome, .error = c.error};
    connect_button.Click();
    EXPECT_EQ(status_bar.Text(), c.status);
    EXPECT_EQ(log.Lines().back(), c.status);
    EXPECT_EQ(shell.Count("CloseMainWindow"), 0);
    EXPECT_FALSE(f.HandedOver());
    EXPECT_TRUE(connect_button.Shield());  // the next press asks again
    // Its own close still saves.
    tolerance_field.SetValue(300);
    EXPECT_TRUE(f.OnCloseQuery());
    EXPECT_EQ(Stored("HoseiGosa"), "300");
  }
}

// The elevated copy would open with older settings: no prompt, the error box as at a close.
TEST_F(MainFormElevationTest, SettingsThatCannotBeSavedKeepThePressHere) {
  clock_right = ClockRight::kByElevation;
  Create();
  profile.refuse_writes = true;
  connect_button.Click();
  EXPECT_THAT(elevated_start.starts, IsEmpty());
  EXPECT_EQ(shell.errors.size(), 1u);
  EXPECT_EQ(shell.Count("CloseMainWindow"), 0);
}

// Nobody is there to answer a prompt for the periodic run, the watcher or "-d"; an empty
// server box has nothing to run (as without elevation); 登録 with a refused check shows the
// check's message at once.
TEST_F(MainFormElevationTest, ProgramsOwnPressesAndRefusedChecksNeverPrompt) {
  clock_right = ClockRight::kByElevation;
  MainForm& f = Create();
  f.PressConnect();
  EXPECT_TRUE(RunStarted());
  server_box.Type("");
  connect_button.Click();
  entry_box.SetText("");
  f.OnRegisterClick();
  EXPECT_THAT(elevated_start.starts, IsEmpty());
  EXPECT_THAT(startup_shell.notices, ElementsAre("電話帳ｴﾝﾄﾘを設定して下さい"));
}

Continuation ContinuationOf(ElevatedAction action, calendar::LocalTime pressed_at = {}) {
  Continuation continuation;
  continuation.action = action;
  continuation.pressed_at = pressed_at;
  return continuation;
}

// The continuation runs with whatever right its token reports (Wine's "runas" is a plain
// start): it never shows the shield and never asks again, so no press can loop.
TEST_F(MainFormElevationTest, ContinuationDoesWhatWasPressedAndNeverAsksAgain) {
  const calendar::LocalTime press{calendar::EncodeDateTime({2020, 1, 1, 12, 34, 29, 400})};
  const calendar::LocalTime later = press + 2500 / calendar::kMillisecondsPerDay;
  const struct {
    ElevatedAction action;
    Pressed pressed;
  } cases[] = {
      {ElevatedAction::kConnect, Pressed::kConnect},
      {ElevatedAction::kZeroCorrection, Pressed::kZero},
      {ElevatedAction::kRegister, Pressed::kRegister},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.action));
    program.reset();
    made_endpoints = 0;
    startup_shell.links.clear();
    system_clock.SetLocalNow(later);
    clock_right = ClockRight::kByElevation;
    continuation = ContinuationOf(c.action, press);
    MainForm& f = Create();
    clock_settings_before = system_clock.LocalTimeSettings().size();
    logon_tasks.tasks.clear();
    f.ActOnSwitch();
    if (c.pressed == Pressed::kRegister) {
      // Elevated for the log-on: the task, which Windows starts elevated, and no shortcut.
      EXPECT_EQ(logon_tasks.tasks.size(), 1u);
      EXPECT_FALSE(LinkSaved());
    } else {
      EXPECT_TRUE(Worked(c.pressed));
    }
    if (c.action == ElevatedAction::kZeroCorrection) {
      EXPECT_EQ(system_clock.LocalTimeSettings().back(),
                (calendar::CalendarFields{2020, 1, 1, 12, 34, 2, 500}));
    }
    EXPECT_FALSE(connect_button.Shield());
    EXPECT_FALSE(zero_button.Shield());
    EXPECT_FALSE(register_button.Shield());
    f.OnZeroCorrectionPress();
    EXPECT_THAT(elevated_start.starts, IsEmpty());
  }
}

// The elevated copy's own 登録, pressed again or after 接続 brought it here, whatever right its
// token reports: the task, and the shortcut an earlier version left goes. A shortcut beside the
// task would start the program a second time at log-on, without the right.
TEST_F(MainFormElevationTest, RegisterPressedInTheContinuationRegistersTheTask) {
  const std::string link = *startup_shell.startup_folder + "\\tempiko.lnk";
  for (const ClockRight right : {ClockRight::kHeld, ClockRight::kByElevation}) {
    for (const ElevatedAction action : {ElevatedAction::kRegister, ElevatedAction::kConnect}) {
      SCOPED_TRACE(static_cast<int>(right) * 10 + static_cast<int>(action));
      program.reset();
      made_endpoints = 0;
      clock_right = right;
      continuation = ContinuationOf(action);
      MainForm& f = Create();
      f.ActOnSwitch();
      logon_tasks.tasks.clear();
      startup_shell.links[link] = {};
      f.OnRegisterClick();
      EXPECT_EQ(logon_tasks.tasks.size(), 1u);
      EXPECT_THAT(startup_shell.links, IsEmpty());
      EXPECT_EQ(status_bar.Text(), "ﾛｸﾞｵﾝ時のﾀｽｸを登録しました");
      EXPECT_THAT(elevated_start.starts, IsEmpty());
    }
  }
}

TEST_F(MainFormElevationTest, ContinuationOfUnregisterRemovesTheLink) {
  startup_shell.links[*startup_shell.startup_folder + "\\tempiko.lnk"] = {};
  continuation = ContinuationOf(ElevatedAction::kUnregister);
  MainForm& f = Create();
  f.ActOnSwitch();
  EXPECT_THAT(startup_shell.links, IsEmpty());
}

// A log-on task that only an elevated start may delete: 削除 continues elevated where it can
// ask, once; anywhere else the refusal stays on the status bar.
TEST_F(MainFormElevationTest, UnregisterRefusedForTheTaskContinuesElevatedOnlyWhereItMayAsk) {
  const struct {
    ClockRight right;
    bool continuing;
    bool asks;
  } cases[] = {
      {ClockRight::kByElevation, false, true},
      {ClockRight::kByElevation, true, false},
      {ClockRight::kHeld, false, false},
      {ClockRight::kNotHeld, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.right) * 10 + c.continuing);
    program.reset();
    made_endpoints = 0;
    elevated_start.starts.clear();
    clock_right = c.right;
    continuation.reset();
    if (c.continuing)
      continuation = ContinuationOf(ElevatedAction::kConnect);
    logon_tasks.deletion_fails = TaskDeletion::kRefused;
    logon_tasks.tasks[LogonTaskName(startup_shell.executable_path, logon_tasks.user)] = {};
    MainForm& f = Create();
    f.OnUnregisterClick();
    EXPECT_EQ(elevated_start.starts.size(), c.asks ? 1u : 0u);
    if (c.asks) {
      EXPECT_EQ(elevated_start.starts[0].at(1), "unregister");
    }
  }
}

// The press was made in the shown window, also in tray mode; the details area and its page are
// as the user had them.
TEST_F(MainFormElevationTest, ContinuationOpensAsThePressingCopyStood) {
  continuation = ContinuationOf(ElevatedAction::kConnect);
  continuation->details_open = true;
  continuation->log_page_in_view = true;
  MainForm& f = Create("Agent=1\r\n");  // tray mode: creation hides the window
  EXPECT_FALSE(shell.window_visible);
  f.ActOnSwitch();
  EXPECT_TRUE(shell.window_visible);
  EXPECT_EQ(shell.tray_icons, 1);
  EXPECT_TRUE(shell.details_visible);
  EXPECT_EQ(shell.client_width, MainForm::kWideWidth);
  EXPECT_EQ(shell.page, 1);
  EXPECT_EQ(page_button.Text(), "状態");
  EXPECT_TRUE(f.clock_timer().Enabled());
}

}  // namespace
}  // namespace tempiko::app::main_form_fixture
