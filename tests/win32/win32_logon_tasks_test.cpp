// The log-on task's adapter on the real Task Scheduler. The definition it hands the scheduler,
// read by the system's own XML reader (xmllite, with which the scheduler reads it too): the
// log-on trigger and the principal of the current user, the highest run level, the battery
// settings, and the command, arguments and working folder as given, markup characters in them
// included. Registered through the adapter, the task is stored in the scheduler's folder
// (C:\windows\system32\tasks\NAME) with what Wine's scheduler keeps of it; deleting it leaves
// neither the file nor the task.
//
// Wine's scheduler reads the settings and the principal of a definition but keeps no trigger and
// no action (its reader and writer of both are stubs), and writes back no user and no run level:
// so the trigger, the user, the run level and the command are checked in the definition handed
// over, and the stored file shows that the scheduler took that definition.
#include <gtest/gtest.h>

#include <windows.h>

#include <objbase.h>
#include <shlwapi.h>
#include <taskschd.h>
#include <xmllite.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/startup_registration.h"
#include "win32/owned.h"
#include "win32/text_encoding.h"
#include "win32/win32_logon_tasks.h"

namespace tempiko {
namespace {

namespace fs = std::filesystem;

// The text of each element of a document by its path ("Task/Triggers/LogonTrigger/UserId"; an
// element without text reads ""), as the system's XML reader reads the document's bytes (the
// encoding from its byte order mark or declaration, the entities resolved); nothing when the
// document is not well-formed.
using ElementTexts = std::map<std::string, std::string>;

std::optional<ElementTexts> ReadElements(const std::string& bytes) {
  using CreateReader = HRESULT(WINAPI*)(REFIID, void**, IMalloc*);
  const auto create = reinterpret_cast<CreateReader>(
      reinterpret_cast<void*>(GetProcAddress(LoadLibraryW(L"xmllite.dll"), "CreateXmlReader")));
  win32::UniqueCom<IXmlReader> reader;
  if (!create ||
      FAILED(create(__uuidof(IXmlReader), reinterpret_cast<void**>(reader.put()), nullptr)))
    return std::nullopt;
  const win32::UniqueCom<IStream> stream(SHCreateMemStream(
      reinterpret_cast<const BYTE*>(bytes.data()), static_cast<UINT>(bytes.size())));
  if (!stream || FAILED(reader.get()->SetInput(stream.get())))
    return std::nullopt;

  ElementTexts texts;
  std::vector<std::string> path;
  const auto joined = [&path] {
    std::string text;
    for (const std::string& name : path)
      text += (text.empty() ? "" : "/") + name;
    return text;
  };
  XmlNodeType type;
  HRESULT read;
  while ((read = reader.get()->Read(&type)) == S_OK) {
    const wchar_t* text = nullptr;
    if (type == XmlNodeType_Element) {
      reader.get()->GetLocalName(&text, nullptr);
      path.push_back(win32::WideToUtf8(text));
      texts[joined()];
      if (reader.get()->IsEmptyElement())
        path.pop_back();
    } else if (type == XmlNodeType_EndElement) {
      path.pop_back();
    } else if (type == XmlNodeType_Text) {
      reader.get()->GetValue(&text, nullptr);
      texts[joined()] += win32::WideToUtf8(text);
    }
  }
  if (FAILED(read))
    return std::nullopt;
  return texts;
}

// The definition as the bytes of a UTF-16 document, with its byte order mark.
std::string Utf16Bytes(const std::wstring& text) {
  const std::wstring marked = L"\xFEFF" + text;
  return std::string(reinterpret_cast<const char*>(marked.data()), marked.size() * 2);
}

// The file in which the scheduler keeps a task of its root folder.
fs::path TaskFile(const std::string& name) {
  wchar_t system[MAX_PATH];
  GetSystemDirectoryW(system, MAX_PATH);
  return fs::path(system) / L"Tasks" / win32::Utf8ToWide(name);
}

std::optional<std::string> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in)
    return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class Win32LogonTasksTest : public ::testing::Test {
 protected:
  void SetUp() override { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
  void TearDown() override {
    tasks.Delete(task.name);
    CoUninitialize();
  }

  win32::Win32LogonTasks tasks;
  // A folder whose name holds the markup's characters, one the ANSI code page cannot spell, and
  // what would read as an entity if it went unescaped (Wine's reader takes a lone "&" as it is).
  const std::string folder = "C:\\R&amp;D & <Co>'s \"Zeit\" \xCE\xA9\\";
  app::LogonTask task{.name = app::LogonTaskName(folder + "tempiko.exe", tasks.CurrentUser()),
                      .command = folder + "tempiko.exe",
                      .arguments = "-d",
                      .working_directory = folder};
};

TEST_F(Win32LogonTasksTest, TheDefinitionStartsTheProgramAtThisUsersLogOnWithTheHighestRights) {
  const std::string user = tasks.CurrentUser();
  ASSERT_NE(user.find('\\'), std::string::npos) << user;  // the account with its domain
  const std::wstring xml = win32::LogonTaskXml(task, win32::Utf8ToWide(user));
  const std::optional<ElementTexts> read = ReadElements(Utf16Bytes(xml));
  ASSERT_TRUE(read.has_value()) << win32::WideToUtf8(xml);
  const ElementTexts expected = {
      {"Task", ""},
      {"Task/Triggers", ""},
      {"Task/Triggers/LogonTrigger", ""},
      {"Task/Triggers/LogonTrigger/Enabled", "true"},
      {"Task/Triggers/LogonTrigger/UserId", user},
      {"Task/Principals", ""},
      {"Task/Principals/Principal", ""},
      {"Task/Principals/Principal/UserId", user},
      {"Task/Principals/Principal/LogonType", "InteractiveToken"},
      {"Task/Principals/Principal/RunLevel", "HighestAvailable"},
      {"Task/Settings", ""},
      {"Task/Settings/MultipleInstancesPolicy", "IgnoreNew"},
      {"Task/Settings/DisallowStartIfOnBatteries", "false"},
      {"Task/Settings/StopIfGoingOnBatteries", "false"},
      {"Task/Settings/ExecutionTimeLimit", "PT0S"},
      {"Task/Settings/Priority", "5"},
      {"Task/Settings/Enabled", "true"},
      {"Task/Actions", ""},
      {"Task/Actions/Exec", ""},
      {"Task/Actions/Exec/Command", task.command},
      {"Task/Actions/Exec/Arguments", "-d"},
      {"Task/Actions/Exec/WorkingDirectory", folder},
  };
  // Whitespace between the elements reads as no text.
  ElementTexts texts;
  for (const auto& [path, text] : *read)
    texts[path] = text.find_first_not_of(" \n") == std::string::npos ? "" : text;
  EXPECT_EQ(texts, expected);
}

TEST_F(Win32LogonTasksTest, ARegisteredTaskIsStoredAsTheSchedulerTookItAndReplacedByTheNext) {
  for (const char* arguments : {"-d", "-s"}) {
    SCOPED_TRACE(arguments);
    task.arguments = arguments;
    ASSERT_TRUE(tasks.Register(task));
    ASSERT_TRUE(tasks.Exists(task.name));
    const std::optional<std::string> bytes = ReadBytes(TaskFile(task.name));
    ASSERT_TRUE(bytes.has_value()) << TaskFile(task.name);
    const std::optional<ElementTexts> stored = ReadElements(*bytes);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->at("Task/Settings/DisallowStartIfOnBatteries"), "false");
    EXPECT_EQ(stored->at("Task/Settings/StopIfGoingOnBatteries"), "false");
    EXPECT_EQ(stored->at("Task/Settings/ExecutionTimeLimit"), "PT0S");
    EXPECT_EQ(stored->at("Task/Settings/MultipleInstancesPolicy"), "IgnoreNew");
    EXPECT_EQ(stored->at("Task/Settings/Priority"), "5");
  }
}

TEST_F(Win32LogonTasksTest, DeletingLeavesNeitherTheFileNorTheTask) {
  ASSERT_TRUE(tasks.Register(task));
  ASSERT_TRUE(fs::exists(TaskFile(task.name)));

  EXPECT_EQ(tasks.Delete(task.name), app::TaskDeletion::kDeleted);
  EXPECT_FALSE(fs::exists(TaskFile(task.name)));
  EXPECT_FALSE(tasks.Exists(task.name));
  // Nothing left to delete: a failure, not a refusal that an elevated start would mend.
  EXPECT_EQ(tasks.Delete(task.name), app::TaskDeletion::kFailed);
}

// Wine's scheduler never refuses a deletion; Windows's refuses a task with the highest run level
// to a start that is not elevated, and may refuse to show it too: such a task exists all the
// same, so that 削除 tries it and asks for elevation.
TEST(Win32LogonTasksDeletionTest, ADeniedAccessIsATaskThereAndARefusalForWantOfElevation) {
  const struct {
    HRESULT result;
    bool found;
  } lookups[] = {
      {S_OK, true},
      {E_ACCESSDENIED, true},
      {HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED), true},
      {HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), false},
      {SCHED_E_SERVICE_NOT_RUNNING, false},
  };
  for (const auto& c : lookups) {
    SCOPED_TRACE(static_cast<unsigned long>(c.result));
    EXPECT_EQ(win32::TaskFound(c.result), c.found);
  }

  const struct {
    HRESULT result;
    app::TaskDeletion deletion;
  } cases[] = {
      {S_OK, app::TaskDeletion::kDeleted},
      {E_ACCESSDENIED, app::TaskDeletion::kRefused},
      {HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), app::TaskDeletion::kFailed},
      {SCHED_E_SERVICE_NOT_RUNNING, app::TaskDeletion::kFailed},
      {E_INVALIDARG, app::TaskDeletion::kFailed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<unsigned long>(c.result));
    EXPECT_EQ(win32::DeletionOf(c.result), c.deletion);
  }
}

// On a thread that never initialised COM there is no scheduler to ask: nothing is registered,
// found or deleted, and nothing throws.
TEST(Win32LogonTasksWithoutComTest, RegistersFindsAndDeletesNothing) {
  const app::LogonTask task{.name = "tempiko (no COM)",
                            .command = "C:\\tempiko.exe",
                            .arguments = "-d",
                            .working_directory = "C:\\"};
  std::thread([&task] {
    win32::Win32LogonTasks tasks;
    EXPECT_FALSE(tasks.Register(task));
    EXPECT_FALSE(tasks.Exists(task.name));
    EXPECT_EQ(tasks.Delete(task.name), app::TaskDeletion::kFailed);
  }).join();
  EXPECT_FALSE(fs::exists(TaskFile(task.name)));
}

TEST(Win32LogonTasksIdentifiersTest, AreTheSystemsOwn) {
  EXPECT_TRUE(IsEqualGUID(win32::kTaskSchedulerClass, __uuidof(TaskScheduler)));
  EXPECT_TRUE(IsEqualGUID(win32::kTaskServiceInterface, __uuidof(ITaskService)));
}

}  // namespace
}  // namespace tempiko
