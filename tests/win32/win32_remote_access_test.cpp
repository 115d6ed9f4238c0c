// The dialler adapter against the test-only rasapi32.dll (tests/win32/fake_ras) beside this
// program: what it passes (the first record layouts, byte counts, no phone-book, the names in
// the system's code page) and how it reads the answers. Each test writes the dll's script and
// reads back the dll's log of the calls. The suite Win32RemoteAccessWinesOwnDiallerTest runs
// with Wine's own rasapi32 instead.

#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "win32/ras_records.h"
#include "win32/text_encoding.h"
#include "win32/win32_remote_access.h"

namespace tempiko::win32 {
namespace {

using dialup::ActiveConnection;
using dialup::ConnectionHandle;
using dialup::DialParameters;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Optional;

// The bytes the dialler sees for a text of the program under a Japanese locale.
std::string Cp932(const std::string& utf8) {
  // The text goes to UTF-16 first, then to code page 932. The first WideCharToMultiByte call has
  // no buffer and only returns the byte count; the second fills a string of exactly that size.
  // Passing the length explicitly keeps a terminating zero out of the bytes. An empty text gives a
  // count of 0 and so an empty string.
  const std::wstring wide = Utf8ToWide(utf8);
  const int size = static_cast<int>(wide.size());
  const int bytes = WideCharToMultiByte(932, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(932, 0, wide.data(), size, text.data(), bytes, nullptr, nullptr);
  return text;
}

// A count of zero or less gives an empty string.
std::string Repeat(const std::string& text, int times) {
  std::string repeated;
  for (int i = 0; i < times; ++i)
    repeated += text;
  return repeated;
}

// Gives, for example, "Win32RemoteAccessTest.ListsTheEntries…". Each test thus gets a folder of
// its own, and no test reads another's leftover script or log.
std::wstring TestName() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  return Utf8ToWide(std::string(info->test_suite_name()) + "." + info->name());
}

// A folder of the test's own with the dll's script and log; the dll finds the script through
// TEMPIKO_FAKE_RAS.
class FakeDiallerScript {
 public:
  // The folder name joins the temporary path, the process id and the test name. The old script and
  // log are deleted before the variable points at the new script, so TakeLog never sees calls from
  // an earlier run.
  FakeDiallerScript() {
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    folder_ = std::wstring(temp) + L"tempiko-ras-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
              TestName();
    CreateDirectoryW(folder_.c_str(), nullptr);
    path_ = folder_ + L"\\ras.txt";
    DeleteFileW(path_.c_str());
    DeleteFileW(LogPath().c_str());
    SetEnvironmentVariableW(L"TEMPIKO_FAKE_RAS", path_.c_str());
  }
  // The variable is cleared before the files go. RemoveDirectoryW removes only an empty folder,
  // which is why both files are deleted first.
  ~FakeDiallerScript() {
    SetEnvironmentVariableW(L"TEMPIKO_FAKE_RAS", nullptr);
    DeleteFileW(path_.c_str());
    DeleteFileW(LogPath().c_str());
    RemoveDirectoryW(folder_.c_str());
  }
  FakeDiallerScript(const FakeDiallerScript&) = delete;
  FakeDiallerScript& operator=(const FakeDiallerScript&) = delete;

  // Replaces the script at once, as the dll reads it anew on every call.
  void Write(const std::vector<std::string>& lines) const {
    // Each script line ends in CRLF. The text goes to a ".next" file that is then moved over the
    // script. Because the dll reads the script on every call, it sees either the old script or the
    // new one, never a half-written file.
    std::string text;
    for (const std::string& line : lines)
      text += line + "\r\n";
    const std::wstring next = path_ + L".next";
    const HANDLE file = CreateFileW(next.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    // An ASSERT in a void method returns from Write alone. The test records the failure but
    // carries on.
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);
    ASSERT_TRUE(MoveFileExW(next.c_str(), path_.c_str(), MOVEFILE_REPLACE_EXISTING));
  }

  // The calls logged since the last look.
  std::vector<std::string> TakeLog() {
    // The whole log is read again each time. Scanning starts at taken_, and only lines ended by
    // '\n' are collected. For "a\nb\nc" with taken_ at 0, this gives {"a", "b"} and leaves taken_
    // at 4, so the unfinished "c" waits for the next look.
    const std::string log = ReadAll(LogPath());
    std::vector<std::string> lines;
    std::size_t start = taken_;
    for (std::size_t end; (end = log.find('\n', start)) != std::string::npos; start = end + 1)
      lines.push_back(log.substr(start, end - start));
    taken_ = start;
    return lines;
  }

 private:
  std::wstring LogPath() const { return path_ + L".log"; }

  static std::string ReadAll(const std::wstring& path) {
    // Sharing both read and write lets the log be opened while the dll may still hold it for
    // writing. A log that does not exist yet reads as empty, so TakeLog returns no lines.
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
      return {};
    std::string bytes;
    char chunk[4096];
    DWORD read = 0;
    while (ReadFile(file, chunk, sizeof chunk, &read, nullptr) && read > 0)
      bytes.append(chunk, read);
    CloseHandle(file);
    return bytes;
  }

  std::wstring folder_;
  std::wstring path_;
  // Byte offset into the log just past the last line handed out by TakeLog.
  std::size_t taken_ = 0;
};

class Win32RemoteAccessTest : public ::testing::Test {
 protected:
  // Every expected log line and script holds code page 932 bytes. Under any other ANSI code page
  // the comparisons would be meaningless, so the test body is skipped.
  void SetUp() override { ASSERT_EQ(GetACP(), 932u) << "the tests expect a Japanese locale"; }

  // The saved parameters of an entry, as GetDialParameters reads them.
  DialParameters SavedParameters(const std::string& entry_name, int* result = nullptr) {
    DialParameters params;
    params.entry_name = entry_name;
    const int answer = dialler_.GetDialParameters(params);
    if (result)
      *result = answer;
    return params;
  }

  // Members are built in declaration order. The script and its environment variable therefore
  // exist before dialler_ is built, and they outlive it.
  FakeDiallerScript script_;
  Win32RemoteAccess dialler_;
};

const std::string kJapaneseEntry = "ダイヤルアップ ｵﾌｨｽ";  // half-width katakana too

TEST_F(Win32RemoteAccessTest, ListsTheEntriesInTheDiallersOrderThroughTheFirstLayout) {
  // The duplicate "Office" shows that the listing keeps repeats and the dialler's order. Reading
  // the log: each record is 264 bytes, cb=26400 is room for 100 of them, and the answer cb=792 is
  // 3 × 264.
  script_.Write({"entry=Office", "entry=" + Cp932(kJapaneseEntry), "entry=Office"});
  EXPECT_THAT(dialler_.Entries(), Optional(ElementsAre("Office", kJapaneseEntry, "Office")));
  EXPECT_THAT(script_.TakeLog(),
              ElementsAre("RasEnumEntriesA reserved=null phonebook=null dwSize=264 cb=26400 -> 0 "
                          "cb=792 count=3"));
}

TEST_F(Win32RemoteAccessTest, AListingThatDoesNotFitOneHundredRecordsFails) {
  // extra_lines are script settings placed before the generated entries. logged is the tail of the
  // single expected log line.
  const struct {
    const char* name;
    int entries;
    std::vector<std::string> extra_lines;
    bool listed;
    const char* logged;
  } cases[] = {
      {"empty", 0, {}, true, "-> 0 cb=0 count=0"},
      {"one hundred", 100, {}, true, "-> 0 cb=26400 count=100"},
      {"one hundred and one", 101, {}, false, "-> 603 cb=26664 count=101"},
      {"no phone-book", 2, {"entries_result=625"}, false, "-> 625"},
  };
  // Exactly 100 entries fill the 26400 bytes. A 101st needs 26664 = 101 × 264, so the dll answers
  // 603 and the adapter lists nothing.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> lines = c.extra_lines;
    for (int i = 0; i < c.entries; ++i)
      lines.push_back("entry=E" + std::to_string(i));
    script_.Write(lines);
    const auto entries = dialler_.Entries();
    ASSERT_EQ(entries.has_value(), c.listed);
    if (c.listed) {
      ASSERT_EQ(entries->size(), static_cast<std::size_t>(c.entries));
      if (c.entries > 0) {
        EXPECT_EQ(entries->back(), "E" + std::to_string(c.entries - 1));
      }
    }
    // Each case logs exactly one call. After a failed listing the adapter does not ask again with
    // a larger buffer.
    EXPECT_THAT(script_.TakeLog(),
                ElementsAre("RasEnumEntriesA reserved=null phonebook=null dwSize=264 cb=26400 " +
                            std::string(c.logged)));
  }
}

TEST_F(Win32RemoteAccessTest, ReadsAnEntryNameNoFurtherThanItsField) {
  // The dll writes a name this long over the whole field, without its terminating zero.
  script_.Write({"entry=" + std::string(300, 'x'), "entry=Next"});
  // 300 scripted characters come back as 256, the field's width. "Next" proves that the following
  // record is still read at its own offset.
  EXPECT_THAT(dialler_.Entries(), Optional(ElementsAre(std::string(256, 'x'), "Next")));
}

TEST_F(Win32RemoteAccessTest, ListsTheActiveConnectionsWithTheirHandles) {
  script_.Write(
      {"entry=Office", "connection=0x1234 Office", "connection=0x99 " + Cp932(kJapaneseEntry)});
  const std::vector<ActiveConnection> connections = dialler_.Connections();
  ASSERT_EQ(connections.size(), 2u);
  EXPECT_EQ(connections[0].handle, 0x1234u);
  EXPECT_EQ(connections[0].entry_name, "Office");
  EXPECT_EQ(connections[1].handle, 0x99u);
  EXPECT_EQ(connections[1].entry_name, kJapaneseEntry);
  // 416 bytes a record: the 8-byte handle packed right after the size field.
  EXPECT_THAT(script_.TakeLog(),
              ElementsAre("RasEnumConnectionsA dwSize=416 cb=41600 -> 0 cb=832 count=2"));
}

// A failing dialler and a list too long for the buffer both surface as an empty list, the same as
// having no connections.
TEST_F(Win32RemoteAccessTest, AFailedListingOfConnectionsListsNone) {
  const struct {
    const char* name;
    std::vector<std::string> lines;
    const char* logged;
  } cases[] = {
      {"the dialler fails", {"connection=0x10 A", "connections_result=711"}, "-> 711"},
      {"more than one hundred", {}, "-> 603 cb=42016 count=101"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> lines = c.lines;
    // An empty line list marks the overflow case. It is filled with 101 connections, which need
    // 42016 = 101 × 416 bytes.
    if (lines.empty()) {
      for (int i = 0; i < 101; ++i)
        lines.push_back("connection=" + std::to_string(i + 1) + " E" + std::to_string(i));
    }
    script_.Write(lines);
    EXPECT_THAT(dialler_.Connections(), IsEmpty());
    EXPECT_THAT(script_.TakeLog(),
                ElementsAre("RasEnumConnectionsA dwSize=416 cb=41600 " + std::string(c.logged)));
  }
}

// password_retrieved is read apart from the password text. The "empty" case has the dll report a
// retrieved password with no characters, and the adapter keeps that flag. In the log, user and
// password show whether the dll filled those fields, and zeroed=1 that the 1052-byte record
// arrived zeroed.
TEST_F(Win32RemoteAccessTest, ReadsTheSavedDialParametersOfAnEntry) {
  const struct {
    const char* name;
    std::vector<std::string> entry_lines;
    int result;
    std::string user_name;
    std::string password;
    bool password_retrieved;
    const char* logged;
  } cases[] = {
      {"user name and password saved",
       {"user=" + Cp932("鈴木"), "password=secret", "phone=0312345678", "domain=CORP"},
       0,
       "鈴木",
       "secret",
       true,
       "-> 0 user=1 password=1 retrieved=1"},
      {"nothing saved", {}, 0, "", "", false, "-> 0 user=0 password=0 retrieved=0"},
      {"a saved password that is empty",
       {"user=alice", "password_retrieved=1"},
       0,
       "alice",
       "",
       true,
       "-> 0 user=1 password=0 retrieved=1"},
      {"the dialler fails", {"user=alice", "params_result=1003"}, 1003, "", "", false, "-> 1003"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case begins with the entry itself, so only the case's own lines vary.
    std::vector<std::string> lines = {"entry=" + Cp932(kJapaneseEntry)};
    lines.insert(lines.end(), c.entry_lines.begin(), c.entry_lines.end());
    script_.Write(lines);
    // Seeded with -1 so that an answer never written shows up as a mismatch.
    int result = -1;
    const DialParameters params = SavedParameters(kJapaneseEntry, &result);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(params.entry_name, kJapaneseEntry);
    EXPECT_EQ(params.user_name, c.user_name);
    EXPECT_EQ(params.password, c.password);
    EXPECT_EQ(params.password_retrieved, c.password_retrieved);
    EXPECT_THAT(script_.TakeLog(),
                ElementsAre("RasGetEntryDialParamsA phonebook=null dwSize=1052 entry=" +
                            Cp932(kJapaneseEntry) + " zeroed=1 " + c.logged));
  }
  // The fields outside the credentials are checked once, on a plain ASCII entry.
  script_.Write({"entry=Office", "phone=0312345678", "callback=0398765432", "domain=CORP"});
  const DialParameters office = SavedParameters("Office");
  EXPECT_EQ(office.phone_number, "0312345678");
  EXPECT_EQ(office.callback_number, "0398765432");
  EXPECT_EQ(office.domain, "CORP");
}

// In code page 932, 128 double-byte characters fill exactly 256 bytes and 129 need 258. "é" cannot
// be written in that code page at all. A name that fits reaches the dll, which only knows "Office"
// and so answers that the entry is not found.
TEST_F(Win32RemoteAccessTest, ANameNoEntryCanBearIsNotPassedToTheDialler) {
  const struct {
    const char* name;
    std::string entry_name;
    bool passed;
  } cases[] = {
      {"256 bytes", std::string(256, 'x'), true},
      {"257 bytes", std::string(257, 'x'), false},
      {"128 double-byte characters", Repeat("あ", 128), true},
      {"129 double-byte characters (258 bytes)", Repeat("あ", 129), false},
      {"a character the code page lacks", "Caf\u00e9", false},
  };
  script_.Write({"entry=Office"});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int result = -1;
    SavedParameters(c.entry_name, &result);
    EXPECT_EQ(result, dialup::kEntryNotFound);  // the dialler's answer, or the adapter's own
    EXPECT_EQ(script_.TakeLog().size(), c.passed ? 1u : 0u);

    // Dial gets the same name. The handle is seeded with 0x42 to show that a refused dial resets
    // it to 0, and the password is wiped even when nothing was dialled.
    DialParameters params;
    params.entry_name = c.entry_name;
    params.password = "secret";
    ConnectionHandle handle = 0x42;
    EXPECT_EQ(dialler_.Dial(params, handle), dialup::kEntryNotFound);
    EXPECT_EQ(handle, 0u);
    EXPECT_TRUE(params.password.empty());
    EXPECT_EQ(script_.TakeLog().size(), c.passed ? 1u : 0u);
  }
}

TEST_F(Win32RemoteAccessTest, DialsSynchronouslyWithTheWholeRecordAndWipesTheParameters) {
  script_.Write({"entry=" + Cp932(kJapaneseEntry), "user=alice", "password=secret"});
  DialParameters params = SavedParameters(kJapaneseEntry);
  // Drops the GetEntryDialParams line so the log below holds the dial alone.
  script_.TakeLog();
  ConnectionHandle handle = 0;
  EXPECT_EQ(dialler_.Dial(params, handle), 0);
  EXPECT_EQ(handle, 0x5000u);
  // After Dial, the entry name and both credentials are empty, so the caller's copy of the
  // password does not linger.
  for (const std::string* text : {&params.entry_name, &params.user_name, &params.password})
    EXPECT_TRUE(text->empty());
  EXPECT_THAT(script_.TakeLog(),
              ElementsAre("RasDialA extensions=null phonebook=null dwSize=1052 entry=" +
                          Cp932(kJapaneseEntry) +
                          " phone=0 callback=0 user=1 password=1 domain=0 notifier_type=0 "
                          "notifier=null handle_in=null -> 0 handle=0x5000"));
  // The dialled link is up, and listed, until it is hung up.
  ASSERT_EQ(dialler_.Connections().size(), 1u);
  dialler_.HangUp(handle);
  EXPECT_THAT(dialler_.Connections(), IsEmpty());
  // The three lines are the listing before the hang-up, the hang-up itself, and the empty listing
  // after it.
  const auto log = script_.TakeLog();
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[1], "RasHangUpA handle=0x5000 -> 0");
}

TEST_F(Win32RemoteAccessTest, PassesTheCredentialsTheDiallerExpectsInItsCodePage) {
  // 1 + 200 x 2 bytes: what fits the 256-byte field ends before the 129th "あ", which would
  // otherwise be split.
  const std::string long_password = "a" + Repeat("あ", 200);
  // With accept_user and accept_password, the dll dials only when it is given exactly those bytes,
  // so a result of 0 proves the bytes matched. The long password is cut to "a" plus 127
  // double-byte characters, 1 + 254 = 255 bytes. A 128th character would make 257, so the cut
  // falls between characters.
  const struct {
    const char* name;
    std::string user_name;
    std::string password;
    std::string accepted_user;
    std::string accepted_password;
  } cases[] = {
      {"Japanese user name", "鈴木ｽｽﾞｷ", "pw", Cp932("鈴木ｽｽﾞｷ"), "pw"},
      {"empty answers of cancelled prompts", "", "", "", ""},
      {"a password longer than its field", "u", long_password, "u", Cp932("a" + Repeat("あ", 127))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    script_.Write({"entry=Office", "accept_user=" + c.accepted_user,
                   "accept_password=" + c.accepted_password});
    DialParameters params;
    params.entry_name = "Office";
    params.user_name = c.user_name;
    params.password = c.password;
    ConnectionHandle handle = 0;
    EXPECT_EQ(dialler_.Dial(params, handle), 0);
    // Hanging up each time keeps one case's link out of the next.
    dialler_.HangUp(handle);
  }
}

// A failed dial still returns the handle the dll made, so the caller can hang it up. With no
// dial_handle line, the seeded 0x42 becomes 0.
TEST_F(Win32RemoteAccessTest, AFailedDialHandsBackTheHandleItMade) {
  const struct {
    const char* name;
    std::string handle_line;
    ConnectionHandle handle;
  } cases[] = {
      {"with a handle", "dial_handle=0x77", 0x77},
      {"without", "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // In the "without" case this adds a blank script line.
    script_.Write({"entry=Office", "dial_result=678", c.handle_line});
    DialParameters params;
    params.entry_name = "Office";
    ConnectionHandle handle = 0x42;
    EXPECT_EQ(dialler_.Dial(params, handle), 678);
    EXPECT_EQ(handle, c.handle);
  }
  dialler_.HangUp(0x77);
  const auto log = script_.TakeLog();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), "RasHangUpA handle=0x77 -> 0");
}

// connect_after=2 has the dll report a state other than connected for the first two queries on the
// dialled handle. Each query logs a 160-byte record that arrived zeroed, so no earlier answer is
// carried over. The unknown handle 0x55 makes the query answer 6, which the adapter reads as not
// connected.
TEST_F(Win32RemoteAccessTest, EachStatusQueryStartsFromAZeroedRecord) {
  script_.Write({"entry=Office", "connect_after=2", "connection=0x99 Other"});
  DialParameters params;
  params.entry_name = "Office";
  ConnectionHandle handle = 0;
  ASSERT_EQ(dialler_.Dial(params, handle), 0);
  script_.TakeLog();
  EXPECT_FALSE(dialler_.Connected(handle));
  EXPECT_FALSE(dialler_.Connected(handle));
  EXPECT_TRUE(dialler_.Connected(handle));
  EXPECT_TRUE(dialler_.Connected(0x99));   // someone else's connection
  EXPECT_FALSE(dialler_.Connected(0x55));  // no connection: the query fails
  EXPECT_THAT(script_.TakeLog(),
              ElementsAre("RasGetConnectStatusA handle=0x5000 dwSize=160 zeroed=1 -> 0 state=0x2",
                          "RasGetConnectStatusA handle=0x5000 dwSize=160 zeroed=1 -> 0 state=0x2",
                          "RasGetConnectStatusA handle=0x5000 dwSize=160 zeroed=1 -> 0 "
                          "state=0x2000",
                          "RasGetConnectStatusA handle=0x99 dwSize=160 zeroed=1 -> 0 state=0x2000",
                          "RasGetConnectStatusA handle=0x55 dwSize=160 zeroed=1 -> 6"));
}

// The buffer is 100 bytes. 99 bytes of text plus a terminating zero fit, while 100 bytes do not,
// and that gives an empty text. Whatever the dll answers, exactly one call is made.
TEST_F(Win32RemoteAccessTest, ReadsTheDiallersErrorTextThroughAHundredByteBuffer) {
  const std::string japanese = "ﾓﾃﾞﾑが応答しません。";
  const struct {
    const char* name;
    std::string scripted;
    std::string text;
  } cases[] = {
      {"Japanese", Cp932(japanese), japanese},
      {"99 bytes", std::string(99, 'e'), std::string(99, 'e')},
      {"100 bytes: too long for the buffer", std::string(100, 'e'), ""},
      {"no text", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // With no text, the script is a single blank line, so the dll has no message for 678.
    script_.Write({c.scripted.empty() ? "" : "error=678 " + c.scripted});
    EXPECT_EQ(dialler_.ErrorText(678), c.text);
    const auto log = script_.TakeLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_THAT(log[0], ::testing::StartsWith("RasGetErrorStringA code=678 cb=100 -> "));
  }
}

TEST(Win32RemoteAccessWipedRecordTest, WipesTheRecordWhenItEnds) {
  // Building the record inside raw storage with placement new keeps its bytes readable after the
  // destructor has run. The test checks that construction zeroes every byte and that ending the
  // record zeroes them again. The memcpy copies "secret" with its terminating zero, which is 7
  // bytes.
  alignas(ras::DialParams) unsigned char storage[sizeof(ras::WipedRecord<ras::DialParams>)];
  auto* record = new (storage) ras::WipedRecord<ras::DialParams>();
  EXPECT_TRUE(std::all_of(storage, storage + sizeof storage, [](auto byte) { return byte == 0; }));
  std::memcpy(record->get().password, "secret", 7);
  record->~WipedRecord();
  EXPECT_TRUE(std::all_of(storage, storage + sizeof storage, [](auto byte) { return byte == 0; }));
}

// Run with Wine's own rasapi32, whose functions are stubs: a script stands ready, yet the
// program must see an empty phone-book and no connection, and the dll's log stays empty.
TEST(Win32RemoteAccessWinesOwnDiallerTest, ListsNoEntryAndNoConnection) {
  // An empty log proves the calls never reached the test dll. A missing listing and an empty
  // listing are both accepted.
  FakeDiallerScript script;
  script.Write({"entry=Office", "connection=0x1234 Office"});
  Win32RemoteAccess dialler;
  const auto entries = dialler.Entries();
  EXPECT_TRUE(!entries || entries->empty());
  EXPECT_THAT(dialler.Connections(), IsEmpty());
  EXPECT_THAT(script.TakeLog(), IsEmpty());
}

}  // namespace
}  // namespace tempiko::win32
