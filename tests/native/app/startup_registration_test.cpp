// 登録 and 削除 on the options page: the checks in their order and their message boxes, the
// link's path, target, arguments and folder, the status texts, and the failures around them;
// the log-on task an elevated 登録 registers instead of the link, and 削除 of both.

#include <optional>
#include <string>

#include "app/startup_registration.h"
#include "main_form_fixture.h"

namespace tempiko::app::main_form_fixture {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A LastTime line that parses; adding it to the Option lines satisfies the zero-correction check.
constexpr char kStoredLastTime[] = "LastTime=2021/03/04 13:05:06\r\n";

// Concatenates piece times times; a count of zero or less gives an empty string.
std::string Repeat(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i)
    text += piece;
  return text;
}

// --- The link's path, arguments and folder ---

TEST(StartupRegistrationLinkPathTest, IsTheFolderAndTheProgramsNameWithLnkWhileItFitsThePathLimit) {
  // A folder of 247 units leaves the path at 259, the most the 260-unit buffers hold.
  const std::string fits = "C:\\" + Repeat("a", 244);
  // The link is the folder, a backslash, and the program's name with its last extension replaced
  // by ".lnk"; a folder that already ends in a backslash (D:\) gets no second one. No folder or an
  // empty one gives none. OneUnitOver and LongerName each add one unit and reach 260. 122 emoji
  // take 244 units, as 244 ü do.
  const struct {
    const char* name;
    std::optional<std::string> folder;
    const char* executable;
    std::optional<std::string> link;
  } cases[] = {
      {"Usual", "C:\\Startup", "C:\\Tempiko\\tempiko.exe", "C:\\Startup\\tempiko.lnk"},
      {"OtherName", "C:\\Startup", "D:\\t\\Clock.EXE", "C:\\Startup\\Clock.lnk"},
      {"NoExtension", "C:\\Startup", "C:\\bin\\tempiko", "C:\\Startup\\tempiko.lnk"},
      {"DotInTheFolderOnly", "C:\\Startup", "C:\\v1.4\\tempiko", "C:\\Startup\\tempiko.lnk"},
      {"LastDotOnly", "C:\\Startup", "C:\\t\\tempiko.v2.exe", "C:\\Startup\\tempiko.v2.lnk"},
      {"DriveRoot", "D:\\", "C:\\t\\tempiko.exe", "D:\\tempiko.lnk"},
      {"NonAnsiNames", "C:\\Users\\Jürgen\\Startup", "C:\\Ωmega\\tempiko.exe",
       "C:\\Users\\Jürgen\\Startup\\tempiko.lnk"},
      {"NoFolder", std::nullopt, "C:\\t\\tempiko.exe", std::nullopt},
      {"EmptyFolder", "", "C:\\t\\tempiko.exe", std::nullopt},
      {"AtTheLimit", fits, "C:\\t\\tempiko.exe", fits + "\\tempiko.lnk"},
      {"OneUnitOver", fits + "b", "C:\\t\\tempiko.exe", std::nullopt},
      {"LongerName", fits, "C:\\t\\tempikos.exe", std::nullopt},
      // Counted in UTF-16 units, not bytes: 244 two-byte characters still fit...
      {"UnitsNotBytes", "C:\\" + Repeat("ü", 244), "C:\\t\\tempiko.exe",
       "C:\\" + Repeat("ü", 244) + "\\tempiko.lnk"},
      // ...and a character beyond the first plane takes two.
      {"SurrogatePairs", "C:\\" + Repeat("😀", 122), "C:\\t\\tempiko.exe",
       "C:\\" + Repeat("😀", 122) + "\\tempiko.lnk"},
      {"SurrogatePairsOver", "C:\\" + Repeat("😀", 122) + "a", "C:\\t\\tempiko.exe", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(StartupLinkPath(c.folder, c.executable), c.link);
  }
}

// The name is the program's file name without its extension, a space and the account in
// parentheses. The backslash and each character the last case lists, the tab included, become "_".
TEST(StartupRegistrationLinkPathTest, TheTasksNameIsTheProgramsAndTheUsersWithoutFolderMarks) {
  const struct {
    const char* executable;
    const char* user;
    const char* name;
  } cases[] = {
      {"C:\\Tempiko\\tempiko.exe", "TEMPIKO-PC\\user", "tempiko (TEMPIKO-PC_user)"},
      {"D:\\t\\Clock.EXE", "PC\\user", "Clock (PC_user)"},
      {"C:\\bin\\tempiko", "user", "tempiko (user)"},
      {"C:\\v1.4\\tempiko.v2.exe", "PC\\山田", "tempiko.v2 (PC_山田)"},
      // What a task's name cannot hold: a slash would name a folder as the backslash does.
      {"C:\\t\\tempiko.exe", "A/B:C*D?E\"F<G>H|I\tJ", "tempiko (A_B_C_D_E_F_G_H_I_J)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LogonTaskName(c.executable, c.user), c.name);
  }
}

// Option 0 gives " -d" and every other value gives " -s", with a leading space. The program's
// folder keeps its trailing backslash, for drive roots and UNC paths alike.
TEST(StartupRegistrationLinkPathTest, ArgumentsAndFolderFollowTheOptionAndTheProgram) {
  EXPECT_EQ(ShortcutArguments(0), " -d");
  EXPECT_EQ(ShortcutArguments(1), " -s");
  EXPECT_EQ(ShortcutArguments(-1), " -s");  // no option selected
  EXPECT_EQ(ExecutableFolder("C:\\Program Files\\Tempiko\\tempiko.exe"),
            "C:\\Program Files\\Tempiko\\");
  EXPECT_EQ(ExecutableFolder("C:\\tempiko.exe"), "C:\\");
  EXPECT_EQ(ExecutableFolder("\\\\server\\share\\Zeitüberprüfung Ω\\tempiko.exe"),
            "\\\\server\\share\\Zeitüberprüfung Ω\\");
}

// --- 登録 ---

class StartupRegistrationTest : public Form1Test {
 protected:
  // Dereferences startup_folder, so it is valid only while the fixture names a Startup folder.
  std::string LinkPath() const { return *startup_shell.startup_folder + "\\tempiko.lnk"; }
  // Spelled out rather than computed, so a change in how LogonTaskName builds names shows up here.
  std::string TaskName() const { return "tempiko (TEMPIKO-PC_user)"; }

  // A task's arguments carry no leading space, unlike a link's: "-d" against " -d".
  LogonTask ExpectedTask(const char* arguments) const {
    return {.name = TaskName(),
            .command = startup_shell.executable_path,
            .arguments = arguments,
            .working_directory = "C:\\Program Files\\Tempiko\\"};
  }

  // The choice the options page makes after a zero correction: "-d" for 0, "-s" otherwise.
  StartupChoice Choice(int option) const {
    // Every field besides the option passes the checks: a non-empty entry, a non-zero rate and
    // has_last_time.
    return {.start_option = option,
            .dial_entry = "LAN経由接続",
            .drift_ms_per_day = 500,
            .has_last_time = true};
  }

  Shortcut ExpectedLink(const char* arguments) const {
    return {.link_path = LinkPath(),
            .target_path = startup_shell.executable_path,
            .arguments = arguments,
            .working_directory = "C:\\Program Files\\Tempiko\\"};
  }

  // The one link in the folder, with the arguments, and the status bar saying so.
  void ExpectRegistered(const char* arguments) {
    // Exactly one link, holding the given arguments, and no message box shown.
    ASSERT_EQ(startup_shell.links.size(), 1u);
    EXPECT_EQ(startup_shell.links.begin()->second, ExpectedLink(arguments));
    EXPECT_EQ(status_bar.Text(), kShortcutCreated);
    EXPECT_THAT(startup_shell.notices, IsEmpty());
  }
};

struct CheckCase {
  const char* name;
  std::string options;               // section Option of the settings file
  std::optional<std::string> entry;  // the connection box's text; nothing: as the window filled it
  const char* notice;                // the refusal, or nullptr for a registration
  const char* arguments;
};

void PrintTo(const CheckCase& c, std::ostream* out) {
  *out << c.name;
}

class StartupRegistrationChecksTest : public StartupRegistrationTest,
                                      public ::testing::WithParamInterface<CheckCase> {};

// The Option lines get Entry=ISDN appended. Status text and log are captured before the click, so
// the checks below prove a refusal changes neither, and zero saves prove no link was written.
TEST_P(StartupRegistrationChecksTest, TheFirstFailedCheckShowsItsBoxAndWritesNothing) {
  const CheckCase& c = GetParam();
  MainForm& f = Create(c.options + "Entry=ISDN\r\n");
  if (c.entry)
    entry_box.SetText(*c.entry);
  const std::string status_before = status_bar.Text();
  const std::vector<std::string> log_before = log.Lines();

  f.OnRegisterClick();

  if (c.notice) {
    EXPECT_THAT(startup_shell.notices, ElementsAre(c.notice));
    EXPECT_EQ(startup_shell.saves, 0);
    EXPECT_THAT(startup_shell.links, IsEmpty());
    EXPECT_EQ(status_bar.Text(), status_before);
  } else {
    ExpectRegistered(c.arguments);
  }
  EXPECT_EQ(log.Lines(), log_before);  // neither the boxes nor the status text are logged
}

// Read in order: for option 0 only the entry is checked, and an empty box gives kNeedDialEntry
// even when rate and LastTime are present. For option 1 a zero rate gives kNeedDriftRate with or
// without LastTime, and a rate without LastTime gives kNeedZeroCorrection. RateAndLastTime
// registers with an empty entry, since that check is for option 0 only.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartupRegistrationChecksTest,
    ::testing::Values(
        // The connection box holds "LAN経由接続" whatever the file said: an entry all the same.
        CheckCase{"LanEntry", "Start=0\r\n", std::nullopt, nullptr, " -d"},
        CheckCase{"DialEntry", "Start=0\r\n", "My ISP", nullptr, " -d"},
        CheckCase{"EmptiedEntry", "Start=0\r\n", "", kNeedDialEntry, nullptr},
        CheckCase{"EmptiedEntryWithRateAndLastTime",
                  std::string("Start=0\r\nHoseiMSec=1000\r\n") + kStoredLastTime, "",
                  kNeedDialEntry, nullptr},
        CheckCase{"NoRateWithLastTime", std::string("Start=1\r\n") + kStoredLastTime, std::nullopt,
                  kNeedDriftRate, nullptr},
        CheckCase{"NoRateNoLastTime", "Start=1\r\n", std::nullopt, kNeedDriftRate, nullptr},
        CheckCase{"RateNoLastTime", "Start=1\r\nHoseiMSec=1000\r\n", std::nullopt,
                  kNeedZeroCorrection, nullptr},
        CheckCase{"RateAndLastTime", "Start=1\r\nHoseiMSec=1000\r\nLastTime=2021/03/04\r\n", "",
                  nullptr, " -s"},
        CheckCase{"NegativeRate", "Start=1\r\nHoseiMSec=-300\r\nLastTime=2021/03/04\r\n",
                  std::nullopt, nullptr, " -s"},
        // The key counts, even when its text does not read as a date.
        CheckCase{"UnreadableLastTime",
                  "Start=1\r\nHoseiMSec=1000\r\nLastTime=31.12.2021 10:00\r\n", std::nullopt,
                  nullptr, " -s"},
        // Only reachable through the file: no check applies, and the link gets "-s".
        CheckCase{"NoOptionSelected", "Start=-3\r\n", "", nullptr, " -s"}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

// What the test does in the same run before pressing 登録.
enum class EarlierInThisRun {
  kNothing,
  kZeroCorrection,
  kRefusedZeroCorrection,
  kServerCorrection
};

struct LastTimeCase {
  const char* name;
  EarlierInThisRun earlier;
  bool registers;
};

void PrintTo(const LastTimeCase& c, std::ostream* out) {
  *out << c.name;
}

class StartupRegistrationLastTimeTest : public StartupRegistrationTest,
                                        public ::testing::WithParamInterface<LastTimeCase> {};

// With no LastTime in the file at start, only a zero correction made in this run counts.
TEST_P(StartupRegistrationLastTimeTest,
       OnlyAZeroCorrectionInThisRunMakesTheSimpleCorrectionRegistrable) {
  const LastTimeCase& c = GetParam();
  // The file has a rate but no LastTime, so only something done in this run could satisfy the
  // zero-correction check.
  MainForm& f = Create("Start=1\r\nHoseiMSec=1000\r\n");
  switch (c.earlier) {
    case EarlierInThisRun::kNothing:
      break;
    case EarlierInThisRun::kZeroCorrection:
      f.OnZeroCorrectionPress();
      break;
    case EarlierInThisRun::kRefusedZeroCorrection:
      // The system refuses to set the clock, so this zero correction does not count.
      system_clock.SetSettingError(sync::kErrorPrivilegeNotHeld);
      f.OnZeroCorrectionPress();
      break;
    case EarlierInThisRun::kServerCorrection:
      // Tolerance 0 makes the server's reply be applied; the asserts that follow confirm the
      // correction happened.
      tolerance_field.SetValue(0);
      f.PressConnect();
      DeliverReply(3000);
      ASSERT_EQ(status_bar.Text(), "補正完了");
      // A server correction records a time too, yet it does not satisfy the check: only a zero
      // correction in this run does.
      ASSERT_NE(f.Record().last_time.value, 0);
      break;
  }
  f.OnRegisterClick();
  if (c.registers) {
    ExpectRegistered(" -s");
  } else {
    EXPECT_THAT(startup_shell.notices, ElementsAre(kNeedZeroCorrection));
    EXPECT_THAT(startup_shell.links, IsEmpty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StartupRegistrationLastTimeTest,
    ::testing::Values(LastTimeCase{"Nothing", EarlierInThisRun::kNothing, false},
                      LastTimeCase{"ZeroCorrection", EarlierInThisRun::kZeroCorrection, true},
                      LastTimeCase{"ZeroCorrectionTheSystemRefused",
                                   EarlierInThisRun::kRefusedZeroCorrection, false},
                      LastTimeCase{"CorrectionFromAServer", EarlierInThisRun::kServerCorrection,
                                   false}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

TEST_F(StartupRegistrationTest, RegisteringAgainReplacesTheLinkWithTheOptionNowSet) {
  MainForm& f = Create();
  f.OnRegisterClick();
  ExpectRegistered(" -d");

  // A zero correction plus option 1 and a rate of 500 pass the checks. The status bar is emptied
  // so that the second ExpectRegistered proves the second click set it again.
  f.OnZeroCorrectionPress();
  start_option.SetItemIndex(1);
  drift_field.SetValue(500);
  status_bar.SetText("");
  f.OnRegisterClick();
  ExpectRegistered(" -s");
  // Two saves but one link: the second save wrote over the same path.
  EXPECT_EQ(startup_shell.saves, 2);
}

TEST_F(StartupRegistrationTest, ALinkThatCannotBeSavedIsReportedOnTheStatusBar) {
  MainForm& f = Create();
  // A failed save is reported only on the status bar: one save is tried, nothing is logged and no
  // link appears.
  startup_shell.save_fails = true;
  const std::vector<std::string> log_before = log.Lines();
  f.OnRegisterClick();
  EXPECT_EQ(startup_shell.saves, 1);
  EXPECT_EQ(status_bar.Text(), kShortcutNotCreated);
  EXPECT_EQ(log.Lines(), log_before);
  EXPECT_THAT(startup_shell.links, IsEmpty());
}

TEST_F(StartupRegistrationTest, NoLinkObjectIsAnErrorWithTheSystemsText) {
  MainForm& f = Create();
  // When the link object cannot be made, the exception carries the system's text unchanged and the
  // status bar is left alone.
  startup_shell.link_object_failure = "クラスが登録されていません";
  const std::string status_before = status_bar.Text();
  try {
    f.OnRegisterClick();
    FAIL() << "no error";
  } catch (const Exception& error) {
    EXPECT_STREQ(error.what(), "クラスが登録されていません");
  }
  EXPECT_EQ(status_bar.Text(), status_before);
  EXPECT_THAT(startup_shell.links, IsEmpty());
}

TEST_F(StartupRegistrationTest, AStartupFolderThatCannotBeFoundWritesAndDeletesNothing) {
  // "長" is one UTF-16 unit, so 3 + 250 units is already past the limit before the link's name is
  // added; this folder is treated like a missing one.
  const struct {
    const char* name;
    std::optional<std::string> folder;
  } cases[] = {
      {"NoFolder", std::nullopt},
      {"EmptyFolder", ""},
      {"PathTooLong", "C:\\" + Repeat("長", 250)},
  };
  // One window serves every case; folder, links and status are reset at the start of each.
  MainForm& f = Create();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    startup_shell.startup_folder = c.folder;
    startup_shell.links = {{"C:\\elsewhere\\tempiko.lnk", {}}};
    status_bar.SetText("unchanged");
    // Runs both 登録 and 削除 against each folder; each must throw kStartupFolderNotFound and leave
    // the link kept elsewhere untouched.
    for (void (MainForm::*handler)() : {&MainForm::OnRegisterClick, &MainForm::OnUnregisterClick}) {
      try {
        (f.*handler)();
        ADD_FAILURE() << "no error";
      } catch (const Exception& error) {
        EXPECT_STREQ(error.what(), kStartupFolderNotFound);
      }
    }
    EXPECT_EQ(startup_shell.saves, 0);
    EXPECT_EQ(startup_shell.links.size(), 1u);
    EXPECT_EQ(status_bar.Text(), "unchanged");
  }
}

// --- 削除 ---

TEST_F(StartupRegistrationTest, DeletingSaysSoOrEmptiesTheStatusBarWhenThereWasNoLink) {
  // A link at another path is added after registering. The first 削除 removes only ours and says so;
  // the second finds nothing and leaves the status bar empty.
  MainForm& f = Create();
  f.OnRegisterClick();
  startup_shell.links["C:\\other.lnk"] = {};  // not ours: stays
  const std::vector<std::string> log_before = log.Lines();

  f.OnUnregisterClick();
  EXPECT_EQ(status_bar.Text(), kShortcutDeleted);
  EXPECT_EQ(startup_shell.links.count(LinkPath()), 0u);
  EXPECT_EQ(startup_shell.links.size(), 1u);

  f.OnUnregisterClick();
  EXPECT_EQ(status_bar.Text(), "");
  EXPECT_EQ(log.Lines(), log_before);
  EXPECT_THAT(startup_shell.notices, IsEmpty());
}

// --- 登録 as a shortcut or as a log-on task ---

enum class Before { kNothing, kLink, kTaskRefusingRegistration };

// link and task are the arguments expected afterwards on each; nullptr means none of that kind
// remains.
struct LogonStartCase {
  const char* name;
  ClockRight right;
  LogonStart how;
  int start_option;
  Before before;
  // What is there afterwards: the link's arguments, the task's arguments (nullptr: none).
  const char* link;
  const char* task;
  const char* status;
};

void PrintTo(const LogonStartCase& c, std::ostream* out) {
  *out << c.name;
}

class StartupRegistrationLogonStartTest : public StartupRegistrationTest,
                                          public ::testing::WithParamInterface<LogonStartCase> {};

TEST_P(StartupRegistrationLogonStartTest, LeavesOneWayToStartAtLogOnAndSaysWhichAndWhatItCanDo) {
  const LogonStartCase& c = GetParam();
  // Set before Create is called.
  clock_right = c.right;
  Create();
  if (c.before == Before::kLink)
    startup_shell.links[LinkPath()] = ExpectedLink(" -d");
  logon_tasks.register_fails = c.before == Before::kTaskRefusingRegistration;
  // Both kLink and kTaskRefusingRegistration start with a link; the latter also makes the task's
  // registration fail.
  if (c.before == Before::kTaskRefusingRegistration)
    startup_shell.links[LinkPath()] = ExpectedLink(" -d");
  const std::vector<std::string> log_before = log.Lines();

  // Register is called directly with a ready-made choice, so the case chooses between link and
  // task without going through the button.
  program->startup.Register(Choice(c.start_option), c.how);

  if (c.link) {
    ASSERT_EQ(startup_shell.links.size(), 1u);
    EXPECT_EQ(startup_shell.links.begin()->second, ExpectedLink(c.link));
  } else {
    EXPECT_THAT(startup_shell.links, IsEmpty());
  }
  if (c.task) {
    ASSERT_EQ(logon_tasks.tasks.size(), 1u);
    EXPECT_EQ(logon_tasks.tasks.begin()->second, ExpectedTask(c.task));
  } else {
    EXPECT_THAT(logon_tasks.tasks, IsEmpty());
  }
  EXPECT_EQ(status_bar.Text(), c.status);
  EXPECT_EQ(log.Lines(), log_before);
  EXPECT_THAT(startup_shell.notices, IsEmpty());
}

// A shortcut is made whatever the right, but without kHeld the status says its start cannot set
// the clock. A task carries the option as "-d" or "-s", and it replaces an existing link. A
// refused task keeps the link and reports kTaskNotRegistered.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartupRegistrationLogonStartTest,
    ::testing::Values(
        LogonStartCase{"HeldShortcut", ClockRight::kHeld, LogonStart::kShortcut, 0,
                       Before::kNothing, " -d", nullptr, kShortcutCreated},
        // A shortcut's start has the ordinary token: where this start lacks the right, so will
        // that one.
        LogonStartCase{"StandardAccountShortcut", ClockRight::kNotHeld, LogonStart::kShortcut, 1,
                       Before::kNothing, " -s", nullptr, kShortcutCannotSetClock},
        LogonStartCase{"UnelevatedShortcut", ClockRight::kByElevation, LogonStart::kShortcut, 0,
                       Before::kNothing, " -d", nullptr, kShortcutCannotSetClock},
        LogonStartCase{"Task", ClockRight::kHeld, LogonStart::kElevatedTask, 0, Before::kNothing,
                       nullptr, "-d", kTaskRegistered},
        LogonStartCase{"TaskForTheSimpleCorrection", ClockRight::kHeld, LogonStart::kElevatedTask,
                       1, Before::kNothing, nullptr, "-s", kTaskRegistered},
        // An earlier version's link would start a second copy at log-on, without the right.
        LogonStartCase{"TaskReplacesAnEarlierLink", ClockRight::kHeld, LogonStart::kElevatedTask, 1,
                       Before::kLink, nullptr, "-s", kTaskRegistered},
        // Without the task, the link is the only start at log-on there is: it stays.
        LogonStartCase{"RefusedTaskKeepsTheLink", ClockRight::kHeld, LogonStart::kElevatedTask, 0,
                       Before::kTaskRefusingRegistration, " -d", nullptr, kTaskNotRegistered}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

// The start's reading of the token reaches 登録: a standard account's button makes the link and
// says what its start at log-on cannot do.
TEST_F(StartupRegistrationTest, AStandardAccountsRegisterButtonSaysTheLogOnStartCannotSetTheClock) {
  // Set before Create is called.
  clock_right = ClockRight::kNotHeld;
  MainForm& f = Create();
  f.OnRegisterClick();
  ASSERT_EQ(startup_shell.links.size(), 1u);
  EXPECT_EQ(startup_shell.links.begin()->second, ExpectedLink(" -d"));
  EXPECT_THAT(logon_tasks.tasks, IsEmpty());
  EXPECT_EQ(status_bar.Text(), kShortcutCannotSetClock);
}

TEST_F(StartupRegistrationTest, ATaskIsRefusedByTheSameChecksAsALink) {
  Create();
  // No entry with option 0 fails the first check. No zero correction with option 1 fails the last.
  // Both show their boxes, no task is registered and the existing link stays.
  StartupChoice no_entry = Choice(0);
  no_entry.dial_entry = "";
  StartupChoice no_zero_correction = Choice(1);
  no_zero_correction.has_last_time = false;
  startup_shell.links[LinkPath()] = ExpectedLink(" -d");
  for (const StartupChoice& choice : {no_entry, no_zero_correction})
    program->startup.Register(choice, LogonStart::kElevatedTask);
  EXPECT_THAT(startup_shell.notices, ElementsAre(kNeedDialEntry, kNeedZeroCorrection));
  EXPECT_EQ(logon_tasks.registrations, 0);
  EXPECT_EQ(startup_shell.links.size(), 1u);
}

// The task needs no Startup folder; only a link to remove does.
TEST_F(StartupRegistrationTest, ATaskIsRegisteredWhereTheShellNamesNoStartupFolder) {
  Create();
  startup_shell.startup_folder = std::nullopt;
  program->startup.Register(Choice(0), LogonStart::kElevatedTask);
  EXPECT_EQ(logon_tasks.tasks.count(TaskName()), 1u);
  EXPECT_EQ(status_bar.Text(), kTaskRegistered);
}

// --- 削除 of the task and the link ---

enum class TaskBefore { kNone, kDeletable, kRefusedWithoutElevation, kNotDeletable };

struct UnregisterCase {
  const char* name;
  TaskBefore task;
  bool link;
  const char* status;
  bool task_remains;
  bool asks_for_elevation;
};

void PrintTo(const UnregisterCase& c, std::ostream* out) {
  *out << c.name;
}

class StartupRegistrationUnregisterTest : public StartupRegistrationTest,
                                          public ::testing::WithParamInterface<UnregisterCase> {};

// The link goes in every case, even when the task's deletion is refused. The status names what was
// removed, and Unregister returns true only for kRefused, a refusal that elevation could overcome.
TEST_P(StartupRegistrationUnregisterTest, RemovesWhateverItMayAndAsksForElevationForARefusal) {
  const UnregisterCase& c = GetParam();
  Create();
  if (c.task != TaskBefore::kNone)
    logon_tasks.tasks[TaskName()] = ExpectedTask("-d");
  if (c.task == TaskBefore::kRefusedWithoutElevation)
    logon_tasks.deletion_fails = TaskDeletion::kRefused;
  if (c.task == TaskBefore::kNotDeletable)
    logon_tasks.deletion_fails = TaskDeletion::kFailed;
  if (c.link)
    startup_shell.links[LinkPath()] = ExpectedLink(" -d");
  // "before" is overwritten in every case, and with an empty text when nothing was found.
  status_bar.SetText("before");

  EXPECT_EQ(program->startup.Unregister(), c.asks_for_elevation);

  EXPECT_THAT(startup_shell.links, IsEmpty());
  EXPECT_EQ(logon_tasks.tasks.count(TaskName()), c.task_remains ? 1u : 0u);
  EXPECT_EQ(status_bar.Text(), c.status);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StartupRegistrationUnregisterTest,
    ::testing::Values(
        UnregisterCase{"Nothing", TaskBefore::kNone, false, "", false, false},
        UnregisterCase{"LinkAlone", TaskBefore::kNone, true, kShortcutDeleted, false, false},
        UnregisterCase{"TaskAlone", TaskBefore::kDeletable, false, kTaskDeleted, false, false},
        UnregisterCase{"Both", TaskBefore::kDeletable, true, kTaskAndShortcutDeleted, false, false},
        UnregisterCase{"RefusedTask", TaskBefore::kRefusedWithoutElevation, false, kTaskNotDeleted,
                       true, true},
        UnregisterCase{"RefusedTaskAndLink", TaskBefore::kRefusedWithoutElevation, true,
                       kTaskNotDeleted, true, true},
        // Not for want of elevation: an elevated start would fail the same way.
        UnregisterCase{"TaskThatCannotBeDeleted", TaskBefore::kNotDeletable, true, kTaskNotDeleted,
                       true, false}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

TEST_F(StartupRegistrationTest, DeletingLeavesAnotherAccountsTaskForTheSameProgram) {
  Create();
  program->startup.Register(Choice(0), LogonStart::kElevatedTask);
  // Switching the account gives the second task a different name, so both exist side by side.
  logon_tasks.user = "TEMPIKO-PC\\other";
  program->startup.Register(Choice(1), LogonStart::kElevatedTask);
  ASSERT_EQ(logon_tasks.tasks.size(), 2u);

  // The current account is now the other one, so 削除 removes that account's task and leaves the
  // first, still holding "-d".
  EXPECT_FALSE(program->startup.Unregister());
  EXPECT_EQ(status_bar.Text(), kTaskDeleted);
  ASSERT_EQ(logon_tasks.tasks.size(), 1u);
  EXPECT_EQ(logon_tasks.tasks.begin()->first, TaskName());
  EXPECT_EQ(logon_tasks.tasks.begin()->second.arguments, "-d");
}

// Removing a task needs no Startup folder: no error, no request for elevation.
TEST_F(StartupRegistrationTest, DeletingATaskWhereTheShellNamesNoStartupFolderIsNoError) {
  Create();
  logon_tasks.tasks[TaskName()] = ExpectedTask("-d");
  startup_shell.startup_folder = std::nullopt;
  EXPECT_FALSE(program->startup.Unregister());
  EXPECT_THAT(logon_tasks.tasks, IsEmpty());
  EXPECT_EQ(status_bar.Text(), kTaskDeleted);
}

}  // namespace
}  // namespace tempiko::app::main_form_fixture
