#include "win32/win32_logon_tasks.h"

#include <objbase.h>
#include <oleauto.h>
#include <taskschd.h>

#include <vector>

#include "win32/owned.h"
#include "win32/text_encoding.h"

namespace tempiko::win32 {
namespace {

// A string the COM interfaces take (SysAllocString), freed once.
struct BstrTraits {
  using Handle = BSTR;
  static Handle None() { return nullptr; }
  static void Release(Handle text) { SysFreeString(text); }
};
using UniqueBstr = UniqueOwner<BstrTraits>;

UniqueBstr Bstr(const std::wstring& text) {
  return UniqueBstr(SysAllocStringLen(text.data(), static_cast<UINT>(text.size())));
}

UniqueBstr Bstr(const std::string& utf8) {
  return Bstr(Utf8ToWide(utf8));
}

// The scheduler's root folder on this computer, or nothing when the scheduler cannot be
// reached.
UniqueCom<ITaskFolder> RootFolder() {
  UniqueCom<ITaskService> service;
  if (FAILED(CoCreateInstance(kTaskSchedulerClass, nullptr, CLSCTX_INPROC_SERVER,
                              kTaskServiceInterface, reinterpret_cast<void**>(service.put()))) ||
      !service)
    return {};
  VARIANT none;
  VariantInit(&none);  // this computer, the caller's own account
  if (FAILED(service.get()->Connect(none, none, none, none)))
    return {};
  UniqueCom<ITaskFolder> root;
  const UniqueBstr path = Bstr(std::wstring(L"\\"));
  if (FAILED(service.get()->GetFolder(path.get(), root.put())))
    return {};
  return root;
}

// The text as XML character data: the markup characters as entities. Paths may hold "&" and
// "'"; user names may hold more.
std::wstring Escaped(const std::wstring& text) {
  std::wstring escaped;
  for (const wchar_t c : text) {
    switch (c) {
      case L'&':
        escaped += L"&amp;";
        break;
      case L'<':
        escaped += L"&lt;";
        break;
      case L'>':
        escaped += L"&gt;";
        break;
      case L'"':
        escaped += L"&quot;";
        break;
      case L'\'':
        escaped += L"&apos;";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

std::wstring Escaped(const std::string& utf8) {
  return Escaped(Utf8ToWide(utf8));
}

}  // namespace

// The token's user, as LookupAccountSid names it with its domain (the computer's name for a
// local account): the form the scheduler's UserId takes, and one no other account shares.
std::string Win32LogonTasks::CurrentUser() {
  UniqueHandle token;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.put()))
    return "";
  DWORD size = 0;
  GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size);
  std::vector<BYTE> buffer(size);
  if (size == 0 || !GetTokenInformation(token.get(), TokenUser, buffer.data(), size, &size))
    return "";
  PSID sid = reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid;
  wchar_t name[256];
  wchar_t domain[256];
  DWORD name_size = ARRAYSIZE(name);
  DWORD domain_size = ARRAYSIZE(domain);
  SID_NAME_USE use;
  if (!LookupAccountSidW(nullptr, sid, name, &name_size, domain, &domain_size, &use))
    return "";
  const std::wstring user = domain[0] ? std::wstring(domain) + L"\\" + name : std::wstring(name);
  return WideToUtf8(user);
}

bool Win32LogonTasks::Register(const app::LogonTask& task) {
  const UniqueCom<ITaskFolder> root = RootFolder();
  if (!root)
    return false;
  // A log-on trigger without a user would start the program at every account's log-on.
  const std::string user = CurrentUser();
  if (user.empty())
    return false;
  const UniqueBstr name = Bstr(task.name);
  const UniqueBstr xml = Bstr(LogonTaskXml(task, Utf8ToWide(user)));
  VARIANT none;
  VariantInit(&none);  // the principal of the XML: no other user, no password
  UniqueCom<IRegisteredTask> registered;
  return SUCCEEDED(root.get()->RegisterTask(name.get(), xml.get(), TASK_CREATE_OR_UPDATE, none,
                                            none, TASK_LOGON_INTERACTIVE_TOKEN, none,
                                            registered.put()));
}

bool Win32LogonTasks::Exists(const std::string& name) {
  const UniqueCom<ITaskFolder> root = RootFolder();
  if (!root)
    return false;
  UniqueCom<IRegisteredTask> task;
  return TaskFound(root.get()->GetTask(Bstr(name).get(), task.put()));
}

app::TaskDeletion Win32LogonTasks::Delete(const std::string& name) {
  const UniqueCom<ITaskFolder> root = RootFolder();
  if (!root)
    return app::TaskDeletion::kFailed;
  return DeletionOf(root.get()->DeleteTask(Bstr(name).get(), 0));
}

bool TaskFound(HRESULT got) {
  // Windows may keep a task with the highest run level from the sight of a start that is not
  // elevated: it is there all the same, and deleting it is to be asked for elevated.
  return SUCCEEDED(got) || got == E_ACCESSDENIED || got == HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED);
}

app::TaskDeletion DeletionOf(HRESULT deleted) {
  if (SUCCEEDED(deleted))
    return app::TaskDeletion::kDeleted;
  // A task with the highest run level: only an elevated start may delete it.
  if (deleted == E_ACCESSDENIED || deleted == HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED))
    return app::TaskDeletion::kRefused;
  return app::TaskDeletion::kFailed;
}

// The settings, each for a reason:
// - the log-on trigger names the user, so that only this account's log-on starts it;
// - InteractiveToken and HighestAvailable: the task runs in the user's session, on the desktop
//   the user sees, with the full token of an administrator under User Account Control, which
//   holds the right to set the clock;
// - a laptop on battery is started all the same and not stopped when it leaves the mains;
// - a start that stays resident (the periodic run, the relay) may run for weeks: no time limit
//   (PT0S), where the scheduler's default would end it after three days;
// - one run at a time: a second start while one runs is not made;
// - normal priority (4-6), where a task's default (7) runs below normal, as a program started
//   from a shortcut does not.
std::wstring LogonTaskXml(const app::LogonTask& task, const std::wstring& user) {
  const std::wstring who = Escaped(user);
  return L"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n"
         L"<Task version=\"1.2\" "
         L"xmlns=\"http://schemas.microsoft.com/windows/2004/02/mit/task\">\n"
         L"  <Triggers>\n"
         L"    <LogonTrigger>\n"
         L"      <Enabled>true</Enabled>\n"
         L"      <UserId>" +
         who +
         L"</UserId>\n"
         L"    </LogonTrigger>\n"
         L"  </Triggers>\n"
         L"  <Principals>\n"
         L"    <Principal id=\"Author\">\n"
         L"      <UserId>" +
         who +
         L"</UserId>\n"
         L"      <LogonType>InteractiveToken</LogonType>\n"
         L"      <RunLevel>HighestAvailable</RunLevel>\n"
         L"    </Principal>\n"
         L"  </Principals>\n"
         L"  <Settings>\n"
         L"    <MultipleInstancesPolicy>IgnoreNew</MultipleInstancesPolicy>\n"
         L"    <DisallowStartIfOnBatteries>false</DisallowStartIfOnBatteries>\n"
         L"    <StopIfGoingOnBatteries>false</StopIfGoingOnBatteries>\n"
         L"    <ExecutionTimeLimit>PT0S</ExecutionTimeLimit>\n"
         L"    <Priority>5</Priority>\n"
         L"    <Enabled>true</Enabled>\n"
         L"  </Settings>\n"
         L"  <Actions Context=\"Author\">\n"
         L"    <Exec>\n"
         L"      <Command>" +
         Escaped(task.command) +
         L"</Command>\n"
         L"      <Arguments>" +
         Escaped(task.arguments) +
         L"</Arguments>\n"
         L"      <WorkingDirectory>" +
         Escaped(task.working_directory) +
         L"</WorkingDirectory>\n"
         L"    </Exec>\n"
         L"  </Actions>\n"
         L"</Task>\n";
}

}  // namespace tempiko::win32
