#pragma once

// The Task Scheduler's root folder in memory: the tasks registered, by name. The test scripts
// the current user, whether registering works and how a deletion ends.

#include <map>
#include <optional>
#include <string>

#include "app/logon_tasks.h"

namespace tempiko::fakes {

class FakeLogonTasks final : public app::LogonTasks {
 public:
  // --- Script ---
  std::string user = "TEMPIKO-PC\\user";
  bool register_fails = false;
  // Set: a deletion leaves the task and ends so (kRefused without an elevated start).
  std::optional<app::TaskDeletion> deletion_fails;

  // --- Record ---
  std::map<std::string, app::LogonTask> tasks;  // by name
  int registrations = 0;                        // calls of Register

  std::string CurrentUser() override { return user; }

  bool Register(const app::LogonTask& task) override {
    ++registrations;
    if (register_fails)
      return false;
    tasks[task.name] = task;
    return true;
  }

  bool Exists(const std::string& name) override { return tasks.count(name) == 1; }

  app::TaskDeletion Delete(const std::string& name) override {
    if (deletion_fails)
      return *deletion_fails;
    return tasks.erase(name) == 1 ? app::TaskDeletion::kDeleted : app::TaskDeletion::kFailed;
  }
};

}  // namespace tempiko::fakes
