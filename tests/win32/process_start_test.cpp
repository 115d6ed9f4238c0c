// What the start stands on: the instance mutex, the first argument, the owners of what the
// program opens, and the text of the application's error box.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "win32/error_box.h"
#include "win32/owned.h"
#include "win32/process_start.h"

namespace tempiko {
namespace {

TEST(ProcessStartInstanceMutexTest, OnlyTheFirstCopyRunsAndTheNameIsFreeOnceItEnds) {
  // A name of the test's own: a running program holds the real one.
  const wchar_t name[] = L"tempiko-test-instance-mutex";
  {
    const win32::InstanceMutex first(name);
    EXPECT_FALSE(first.AnotherIsRunning());
    {
      const win32::InstanceMutex second(name);
      EXPECT_TRUE(second.AnotherIsRunning());
    }
    EXPECT_TRUE(win32::InstanceMutex(name).AnotherIsRunning());  // the second let go, not the first
  }
  EXPECT_FALSE(win32::InstanceMutex(name).AnotherIsRunning());
}

// The elevated continuation of a press waits for the copy that pressed to end: its end
// abandons the mutex (a process that ends owns nothing), and the waiting copy takes it over.
TEST(ProcessStartInstanceMutexTest, AWaitingCopyTakesOverWhenTheFirstEnds) {
  const wchar_t name[] = L"tempiko-test-instance-mutex-wait";
  // The first copy: owns the mutex on a thread of its own, which ends without letting go.
  HANDLE first_handle = nullptr;
  std::thread first([&] { first_handle = CreateMutexW(nullptr, TRUE, name); });
  first.join();
  const win32::UniqueHandle first_copy(first_handle);
  ASSERT_TRUE(first_copy);
  {
    const win32::InstanceMutex continuation(name, 5000);
    EXPECT_FALSE(continuation.AnotherIsRunning());
    // From now on the continuation is the copy that runs: a plain start still ends.
    EXPECT_TRUE(win32::InstanceMutex(name).AnotherIsRunning());
  }
}

// Without the first's end, the wait gives up and the waiting copy ends as a second start does.
TEST(ProcessStartInstanceMutexTest, AWaitingCopyGivesUpWhileTheFirstRuns) {
  const wchar_t name[] = L"tempiko-test-instance-mutex-held";
  std::optional<win32::InstanceMutex> first;
  std::atomic<bool> made = false;
  std::atomic<bool> done = false;
  std::thread holder([&] {
    first.emplace(name);
    made = true;
    while (!done)
      Sleep(1);
    first.reset();
  });
  while (!made)
    Sleep(1);
  EXPECT_FALSE(first->AnotherIsRunning());
  EXPECT_TRUE(win32::InstanceMutex(name, 50).AnotherIsRunning());
  done = true;
  holder.join();
}

// A normal start may not open the mutex of an elevated copy: the system answers
// ERROR_ACCESS_DENIED instead of ERROR_ALREADY_EXISTS, and that copy runs all the same.
TEST(ProcessStartInstanceMutexTest, AMutexThatCannotBeOpenedIsAnotherCopys) {
  EXPECT_TRUE(win32::AnotherCopyMadeIt(ERROR_ALREADY_EXISTS));
  EXPECT_TRUE(win32::AnotherCopyMadeIt(ERROR_ACCESS_DENIED));
  EXPECT_FALSE(win32::AnotherCopyMadeIt(ERROR_SUCCESS));
  EXPECT_FALSE(win32::AnotherCopyMadeIt(ERROR_INVALID_HANDLE));
}

TEST(ProcessStartArgumentsTest, EveryArgumentAfterTheProgramsName) {
  EXPECT_EQ(win32::ArgumentsOf(L"tempiko.exe"), std::vector<std::string>{});
  EXPECT_EQ(win32::ArgumentsOf(L"\"C:\\Program Files\\Tempiko\\tempiko.exe\" /elevated zero "
                               L"46369.5 /details"),
            (std::vector<std::string>{"/elevated", "zero", "46369.5", "/details"}));
}

TEST(ProcessStartFirstArgumentTest, IsTheArgumentAfterTheProgramsName) {
  const struct {
    const wchar_t* command_line;
    const char* first;
  } cases[] = {
      {L"tempiko.exe", ""},
      {L"tempiko.exe -d", "-d"},
      {L"\"C:\\Program Files\\Tempiko\\tempiko.exe\" -s", "-s"},  // a quoted name with blanks
      {L"tempiko.exe -d -s", "-d"},                               // later ones are ignored
      {L"tempiko.exe \"-d\"", "-d"},
      {L"tempiko.exe \"a b\" -d", "a b"},
      {L"tempiko.exe -D", "-D"},  // as written: the switch is compared case-sensitively later
      {L"tempiko.exe 設定", "設定"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(win32::FirstArgumentOf(c.command_line), c.first) << c.first;
}

// Counts releases instead of closing anything.
std::vector<int> released;
struct CountingTraits {
  using Handle = int;
  static Handle None() { return 0; }
  static void Release(Handle handle) { released.push_back(handle); }
};
using Counted = win32::UniqueOwner<CountingTraits>;

TEST(ProcessStartUniqueOwnerTest, ReleasesEachHandleExactlyOnce) {
  released.clear();
  {
    Counted a(1);
    Counted b(std::move(a));  // b takes over: nothing released
    Counted c(3);
    c = std::move(b);  // 3 goes, 1 moves on
    Counted& alias = c;
    c = std::move(alias);  // onto itself: nothing changes
    Counted d(4);
    EXPECT_EQ(d.release(), 4);  // given up: never released here
    Counted e;                  // none: nothing to release
    c.reset(5);                 // 1 goes
  }                             // 5 goes with c
  EXPECT_EQ(released, (std::vector<int>{3, 1, 5}));
}

TEST(ProcessStartErrorBoxTextTest, AFullStopFollowsATextEndingAfterIt) {
  const struct {
    const char* message;
    const char* shown;
  } cases[] = {
      {"Unknown Error No. 10048", "Unknown Error No. 10048."},
      {"Null Remote Address", "Null Remote Address."},
      {"already.", "already."},
      {"ends in a comma,", "ends in a comma,"},  // ',' sorts before '.'
      {"ends in a minus -", "ends in a minus -"},
      {"ends in a slash /", "ends in a slash /."},  // '/' sorts after '.'
      {"C:\\tempiko.ini に書き込めません", "C:\\tempiko.ini に書き込めません."},
      {"", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(win32::ErrorBoxText(c.message), c.shown) << c.message;
}

}  // namespace
}  // namespace tempiko
