#pragma once

#include <windows.h>

#include <string>

#include "app/logon_tasks.h"

namespace tempiko::win32 {

// The class and interface identifiers of the Task Scheduler's service object.
inline constexpr GUID kTaskSchedulerClass = {
    0x0F87369F, 0xA4E5, 0x4CFC, {0xBD, 0x3E, 0x73, 0xE6, 0x15, 0x45, 0x72, 0xDD}};
inline constexpr GUID kTaskServiceInterface = {
    0x2FABA4C7, 0x4DA9, 0x4013, {0x96, 0x97, 0x20, 0xCC, 0x3F, 0xD4, 0x0F, 0x85}};

// The log-on task through the Task Scheduler's objects (ITaskService, its root folder,
// ITaskFolder's RegisterTask, GetTask and DeleteTask). The task is registered from its XML
// definition rather than built through the object model, whose log-on trigger not every
// scheduler makes (Wine's refuses it). COM must be initialised on the calling thread; the window
// thread has it from the program's start to its end.
class Win32LogonTasks final : public app::LogonTasks {
 public:
  std::string CurrentUser() override;
  bool Register(const app::LogonTask& task) override;
  bool Exists(const std::string& name) override;
  app::TaskDeletion Delete(const std::string& name) override;
};

// The task's definition in the scheduler's XML: a log-on trigger for `user`, `user` as the
// principal with an interactive token and the highest run level, the program as its one action.
std::wstring LogonTaskXml(const app::LogonTask& task, const std::wstring& user);

// Whether GetTask's result means that the task exists.
bool TaskFound(HRESULT got);

// What DeleteTask's result means for the program.
app::TaskDeletion DeletionOf(HRESULT deleted);

}  // namespace tempiko::win32
