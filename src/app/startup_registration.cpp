#include "app/startup_registration.h"

#include "base/errors.h"

namespace tempiko::app {
namespace {

constexpr char kPathSeparators[] = "\\/:";

// The file name part of a path.
std::string_view FileName(std::string_view path) {
  const std::size_t separator = path.find_last_of(kPathSeparators);
  return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

// The file name without its extension.
std::string_view ProgramName(std::string_view executable_path) {
  const std::string_view name = FileName(executable_path);
  return name.substr(0, name.rfind('.'));
}

// The file name with its extension replaced by ".lnk" (or ".lnk" added when it has none).
std::string LinkFileName(std::string_view executable_path) {
  return std::string(ProgramName(executable_path)) + ".lnk";
}

// The switch without the link's separating blank: the scheduler puts a blank between the
// command and its arguments itself.
std::string TaskArguments(int start_option) {
  return ShortcutArguments(start_option).substr(1);
}

// The characters the Task Scheduler refuses in a task's name, as Windows does in a file's.
constexpr std::string_view kNotInTaskNames = "\\/:*?\"<>|";

}  // namespace

std::optional<std::string> RegistrationRefusal(const StartupChoice& choice) {
  if (choice.start_option == kNetworkRunOption && choice.dial_entry.empty())
    return kNeedDialEntry;
  if (choice.start_option == kSimpleCorrectionOption && choice.drift_ms_per_day == 0)
    return kNeedDriftRate;
  if (choice.start_option == kSimpleCorrectionOption && !choice.has_last_time)
    return kNeedZeroCorrection;
  return std::nullopt;
}

std::string ShortcutArguments(int start_option) {
  return start_option == kNetworkRunOption ? " -d" : " -s";
}

std::string ExecutableFolder(std::string_view executable_path) {
  const std::size_t separator = executable_path.find_last_of(kPathSeparators);
  if (separator == std::string_view::npos)
    return "";
  return std::string(executable_path.substr(0, separator)) + "\\";
}

std::optional<std::string> StartupLinkPath(const std::optional<std::string>& startup_folder,
                                           std::string_view executable_path) {
  if (!startup_folder || startup_folder->empty())
    return std::nullopt;
  std::string path = *startup_folder;
  // A drive's root comes with its backslash already.
  if (path.back() != '\\')
    path += '\\';
  path += LinkFileName(executable_path);
  if (Utf16Length(path) >= kMaxPathUnits)
    return std::nullopt;
  return path;
}

std::string LogonTaskName(std::string_view executable_path, std::string_view user) {
  std::string name = std::string(ProgramName(executable_path)) + " (" + std::string(user) + ")";
  for (char& c : name) {
    if (kNotInTaskNames.find(c) != std::string_view::npos || static_cast<unsigned char>(c) < 0x20)
      c = '_';
  }
  return name;
}

void StartupRegistration::Register(const StartupChoice& choice, LogonStart how) {
  if (const std::optional<std::string> refusal = RegistrationRefusal(choice)) {
    shell_.ShowNotice(*refusal);
    return;
  }
  if (how == LogonStart::kElevatedTask)
    RegisterTask(choice);
  else
    RegisterShortcut(choice);
}

void StartupRegistration::RegisterShortcut(const StartupChoice& choice) {
  const std::string executable = shell_.ExecutablePath();
  const bool saved = shell_.SaveShortcut({.link_path = LinkPath(executable),
                                          .target_path = executable,
                                          .arguments = ShortcutArguments(choice.start_option),
                                          .working_directory = ExecutableFolder(executable)});
  // A shortcut's start has the user's ordinary token: without the right unless this start
  // holds it too.
  const char* created =
      clock_right_ == ClockRight::kHeld ? kShortcutCreated : kShortcutCannotSetClock;
  status_bar_.SetText(saved ? created : kShortcutNotCreated);
}

void StartupRegistration::RegisterTask(const StartupChoice& choice) {
  const std::string executable = shell_.ExecutablePath();
  if (!tasks_.Register({.name = TaskName(executable),
                        .command = executable,
                        .arguments = TaskArguments(choice.start_option),
                        .working_directory = ExecutableFolder(executable)})) {
    status_bar_.SetText(kTaskNotRegistered);
    return;
  }
  // A folder the shell cannot name holds no shortcut to remove.
  if (const std::optional<std::string> link = StartupLinkPath(shell_.StartupFolder(), executable))
    shell_.DeleteLink(*link);
  status_bar_.SetText(kTaskRegistered);
}

bool StartupRegistration::Unregister() {
  const std::optional<TaskDeletion> task = DeleteTask();
  const std::string executable = shell_.ExecutablePath();
  const std::optional<std::string> link = StartupLinkPath(shell_.StartupFolder(), executable);
  if (!link && !task)
    throw Exception(kStartupFolderNotFound);
  // The link goes even when the task stays: whatever may be removed is.
  const bool link_deleted = link && shell_.DeleteLink(*link);
  if (task && task != TaskDeletion::kDeleted)
    status_bar_.SetText(kTaskNotDeleted);
  else if (task)
    status_bar_.SetText(link_deleted ? kTaskAndShortcutDeleted : kTaskDeleted);
  else
    status_bar_.SetText(link_deleted ? kShortcutDeleted : "");
  return task == TaskDeletion::kRefused;
}

std::optional<TaskDeletion> StartupRegistration::DeleteTask() {
  const std::string name = TaskName(shell_.ExecutablePath());
  if (!tasks_.Exists(name))
    return std::nullopt;
  return tasks_.Delete(name);
}

std::string StartupRegistration::LinkPath(const std::string& executable_path) {
  const std::optional<std::string> path = StartupLinkPath(shell_.StartupFolder(), executable_path);
  if (!path)
    throw Exception(kStartupFolderNotFound);
  return *path;
}

std::string StartupRegistration::TaskName(const std::string& executable_path) {
  return LogonTaskName(executable_path, tasks_.CurrentUser());
}

}  // namespace tempiko::app
