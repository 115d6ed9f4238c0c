#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "app/clock_right.h"
#include "app/logon_tasks.h"
#include "app/startup_shell.h"
#include "app/utf16_units.h"
#include "ui/controls.h"

namespace tempiko::app {

// The texts of registering and unregistering.
inline constexpr char kNeedDialEntry[] = "電話帳ｴﾝﾄﾘを設定して下さい";
inline constexpr char kNeedDriftRate[] = "簡易補正時間を設定して下さい";
inline constexpr char kNeedZeroCorrection[] = "一度０補正をして下さい";
inline constexpr char kStartupFolderNotFound[] = "ｽﾀｰﾄｱｯﾌﾟﾌｫﾙﾀﾞが見つかりません";
inline constexpr char kShortcutCreated[] = "ｽﾀｰﾄｱｯﾌﾟにｼｮｰﾄｶｯﾄを作成しました";
inline constexpr char kShortcutNotCreated[] = "ｼｮｰﾄｶｯﾄを作成できませんでした";
inline constexpr char kShortcutDeleted[] = "ｽﾀｰﾄｱｯﾌﾟのｼｮｰﾄｶｯﾄを削除しました";
// A standard account's shortcut: its log-on start runs without the right to set the clock.
inline constexpr char kShortcutCannotSetClock[] =
    "ｼｮｰﾄｶｯﾄを作成しました(ﾛｸﾞｵﾝ時は時刻を設定できません)";
inline constexpr char kTaskRegistered[] = "ﾛｸﾞｵﾝ時のﾀｽｸを登録しました";
inline constexpr char kTaskNotRegistered[] = "ﾛｸﾞｵﾝ時のﾀｽｸを登録できませんでした";
inline constexpr char kTaskDeleted[] = "ﾛｸﾞｵﾝ時のﾀｽｸを削除しました";
inline constexpr char kTaskAndShortcutDeleted[] = "ﾀｽｸとｼｮｰﾄｶｯﾄを削除しました";
inline constexpr char kTaskNotDeleted[] = "ﾛｸﾞｵﾝ時のﾀｽｸを削除できませんでした";

// The start-up option that makes the link start a network run ("-d"); any other index, none
// selected (-1) included, makes it start a simple correction ("-s").
inline constexpr int kNetworkRunOption = 0;
inline constexpr int kSimpleCorrectionOption = 1;

// The longest path the shell's buffers hold, in UTF-16 units with the terminating zero.
inline constexpr std::size_t kMaxPathUnits = 260;

// What the options page says when 登録 is pressed.
struct StartupChoice {
  int start_option = kNetworkRunOption;  // the start-up option's index
  std::string dial_entry;                // the connection box's text
  int drift_ms_per_day = 0;              // the simple correction's amount
  // The settings held LastTime at start, or a zero correction was made in this run.
  bool has_last_time = false;
};

// The message of the first check the choice fails, in the order they are made; nothing when
// it passes them all.
std::optional<std::string> RegistrationRefusal(const StartupChoice& choice);

// The arguments the link passes: " -d" for the network run, " -s" otherwise, with the blank
// that separates them from the program's path.
std::string ShortcutArguments(int start_option);

// The executable's folder with its trailing backslash.
std::string ExecutableFolder(std::string_view executable_path);

// The link's path: the Startup folder, a backslash and the executable's file name with the
// extension ".lnk". Nothing when the folder is unknown or empty, or when the path would not
// fit the shell's path buffers.
std::optional<std::string> StartupLinkPath(const std::optional<std::string>& startup_folder,
                                           std::string_view executable_path);

// The log-on task's name: the program's (the executable's file name without its extension, as
// the link's) and the user's, "tempiko (PC_user)". The Task Scheduler's root folder is the
// whole computer's, not the user's as the Startup folder is: a name of the program's alone would
// let one account's 登録 replace, and its 削除 remove, another account's task. With the user in
// it, each account has one task of its own, and the scheduler's list says whose it is. The
// characters a task's name cannot hold (the backslash between computer and user above all, which
// would name a folder) become "_".
std::string LogonTaskName(std::string_view executable_path, std::string_view user);

// How the program is to start at log-on.
enum class LogonStart {
  // A shortcut in the Startup folder: a start with the user's ordinary token.
  kShortcut,
  // A log-on task with the highest privileges, for an administrator under User Account Control.
  // Registering it takes an elevated start.
  kElevatedTask,
};

// The handlers of 登録 and 削除 in the group "スタートアップ": a shortcut to the program in the
// current user's Startup folder, or a log-on task, so that Windows starts it at log-on for one
// unattended run. The outcome goes on the status bar alone, not into the log.
class StartupRegistration {
 public:
  // `clock_right`: whether this start may set the clock; a standard account's shortcut is told
  // to start without that right.
  StartupRegistration(StartupShell& shell, LogonTasks& tasks, ui::StatusBar& status_bar,
                      ClockRight clock_right)
      : shell_(shell), tasks_(tasks), status_bar_(status_bar), clock_right_(clock_right) {}

  // A refused check shows its message box and writes nothing. Otherwise, as a shortcut: the link
  // is written (an existing one replaced) and the status bar tells whether it was saved. A
  // Startup folder that cannot be found throws tempiko::Exception(kStartupFolderNotFound), as
  // does a link object the system cannot make (with the system's text). As a task: the task is
  // registered (an existing one replaced), and then a shortcut an earlier 登録 left is deleted,
  // so that nothing starts twice at log-on; a task the scheduler refused leaves the shortcut.
  void Register(const StartupChoice& choice, LogonStart how);

  // Deletes the task and the link, whichever exist, and says so on the status bar (emptied when
  // there was nothing to delete). True when the task remains because deleting it takes an
  // elevated start: the caller may ask for one and do this again there. A Startup folder that
  // cannot be found throws as for Register, unless a task was deleted.
  bool Unregister();

 private:
  void RegisterShortcut(const StartupChoice& choice);
  void RegisterTask(const StartupChoice& choice);
  // Deletes the task if there is one.
  std::optional<TaskDeletion> DeleteTask();
  std::string LinkPath(const std::string& executable_path);
  std::string TaskName(const std::string& executable_path);

  StartupShell& shell_;
  LogonTasks& tasks_;
  ui::StatusBar& status_bar_;
  const ClockRight clock_right_;
};

}  // namespace tempiko::app
