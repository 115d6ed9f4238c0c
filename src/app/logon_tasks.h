#pragma once

#include <string>

namespace tempiko::app {

// A task of the system's Task Scheduler that starts the program when the current user logs on,
// with the user's highest privileges: an administrator's log-on start under User Account Control
// then holds the right to set the clock, which a Startup shortcut's start never does (Windows
// starts no Startup entry that asks for elevation). Everything about it but these fields is the
// same for every task the program registers: the current user's log-on as its trigger, this
// user as its principal with an interactive token and the highest run level, a start also on
// battery and no stop when the computer goes on battery, no time limit on a run, one run at a
// time.
struct LogonTask {
  std::string name;  // in the scheduler's root folder
  std::string command;
  std::string arguments;
  std::string working_directory;

  bool operator==(const LogonTask&) const = default;
};

// Whether a task could be deleted.
enum class TaskDeletion {
  kDeleted,
  // The task remains because deleting it takes an elevated start: a task with the highest run
  // level belongs to the administrators.
  kRefused,
  // It remains for another reason (the scheduler cannot be reached, the task is gone meanwhile).
  kFailed,
};

// What the log-on task asks of the system. Texts are UTF-8; the Win32 adapter speaks to the Task
// Scheduler in UTF-16. Runs on the window thread.
class LogonTasks {
 public:
  virtual ~LogonTasks() = default;

  // The account the program runs as, as the system names it for a task ("COMPUTER\user").
  virtual std::string CurrentUser() = 0;
  // Registers the task for the current user, replacing a task of the same name. False when the
  // scheduler refused it or cannot be reached.
  virtual bool Register(const LogonTask& task) = 0;
  // Whether a task of this name exists, one the scheduler will not show this start included
  // (false when the scheduler cannot be reached).
  virtual bool Exists(const std::string& name) = 0;
  virtual TaskDeletion Delete(const std::string& name) = 0;
};

}  // namespace tempiko::app
