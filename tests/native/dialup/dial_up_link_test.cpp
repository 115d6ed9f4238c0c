// The dial decision of each run, step by step, against a scripted dialler; the connection box
// as the phone-book fills it.

#include "dialup/dial_up_link.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "fakes/fake_remote_access.h"
#include "fakes/fake_run_ports.h"
#include "fakes/fake_window_thread.h"

namespace tempiko::dialup {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// The window as the dial decision sees it; every call must come on the window thread.
class FakeDialView final : public DialView {
 public:
  // The same roles object is shared with the window and worker fakes, so Note can tell on which
  // thread each call arrives.
  explicit FakeDialView(fakes::ThreadRoles& roles) : roles_(roles) {}

  // ChosenEntry returns this as the entry the decision acts on. kLanEntry means no dial, and an
  // empty text means no entry was chosen.
  std::string chosen;
  // ListedEntries returns this. An online link of any listed entry satisfies the decision whatever
  // entry is chosen.
  std::vector<std::string> listed;
  // A cancelled prompt makes AskUserName or AskPassword return an empty string, and that empty
  // text is what gets dialled.
  std::optional<std::string> user_answer;  // nothing: the prompt is cancelled
  std::optional<std::string> password_answer;
  // Every view call in order. DialStatus entries carry their text, so cases can compare the exact
  // status shown.
  std::vector<std::string> calls;

  // The comma operator records the call first and then yields the value, so every answer is noted
  // before it is returned.
  std::string ChosenEntry() override { return Note("ChosenEntry"), chosen; }
  std::vector<std::string> ListedEntries() override { return Note("ListedEntries"), listed; }
  void NoEntryChosen() override { Note("NoEntryChosen"); }
  void DialStatus(const std::string& text) override { Note("DialStatus " + text); }
  std::string AskUserName() override { return Note("AskUserName"), user_answer.value_or(""); }
  std::string AskPassword() override { return Note("AskPassword"), password_answer.value_or(""); }
  void HungUp() override { Note("HungUp"); }

 private:
  // A call is a violation only while a worker runs (worker_depth above zero) and no invoke onto
  // the window is under way (invoke_depth zero). The call is still recorded, so the order checks
  // see it too.
  void Note(const std::string& call) {
    if (roles_.worker_depth > 0 && roles_.invoke_depth == 0)
      roles_.violations.push_back(call + " on the worker");
    calls.push_back(call);
  }
  fakes::ThreadRoles& roles_;
};

// Shared fixture for the decision, the watcher and the hang-up tests. The fakes are wired to one
// ThreadRoles so thread rules can be checked on every test.
class DialUpLinkTest : public ::testing::Test {
 protected:
  // The decision as the worker takes it.
  sync::DialOutcome Decide(sync::RunFor run_for = sync::RunFor::kThisComputer) {
    std::optional<sync::DialOutcome> result;
    workers.Start([&] { result = link.DialEntry(run_for); });
    return result.value();
  }

  // Any view call made on the worker without an invoke fails the test here, after its own
  // expectations.
  void TearDown() override { EXPECT_THAT(roles.violations, IsEmpty()); }

  fakes::ThreadRoles roles;
  fakes::InlineWindowThread window{roles};
  fakes::FakeWorkerStarter workers{roles};
  fakes::FakeRemoteAccess dialler;
  FakeDialView view{roles};
  // Records each pause the link asks for instead of sleeping, so the tests run without real waits.
  std::vector<std::chrono::milliseconds> pauses;
  // Members are built in declaration order, so everything the link refers to must be declared
  // above it.
  DialUpLink link{dialler, view, window, workers,
                  [this](std::chrono::milliseconds p) { pauses.push_back(p); }};
};

// --- The decision, step by step ---

struct DecisionCase {
  // Only the name is printed for a case (see PrintTo), and it also names the instantiated test.
  const char* name = "";
  std::string chosen{};
  std::vector<dialup::ActiveConnection> online{};
  sync::RunFor run_for = sync::RunFor::kThisComputer;
  std::map<std::string, fakes::FakeRemoteAccess::SavedParameters> saved{};
  std::optional<std::string> user_answer{};
  std::optional<std::string> password_answer{};
  std::map<std::string, fakes::FakeRemoteAccess::DialOutcome> outcomes{};
  // The outcome DialEntry must return for this case.
  sync::DialOutcome result{};
  // The dialler's calls in order. A missing or extra call fails the case, which is how the tests
  // show which step ended the decision.
  std::vector<std::string> dialler_calls{};
  std::vector<std::string> view_calls{};  // but ChosenEntry and ListedEntries
  // Checked, with dialled_password, only when the fake recorded a dial.
  std::string dialled_user = "";
  std::string dialled_password = "";
};

// Keeps gtest from dumping the structure's bytes in a failure message.
void PrintTo(const DecisionCase& c, std::ostream* out) {
  *out << c.name;
}

// Both entries are listed for every decision case. An online link of either one counts as being
// online.
const std::vector<std::string> kListed = {"Office", "Home"};
// 0x77 prints as 119 in the dialler's call texts.
constexpr ConnectionHandle kHomeLink = 0x77;

class DialUpLinkDecisionTest : public DialUpLinkTest,
                               public ::testing::WithParamInterface<DecisionCase> {};

// Each case sets up the fakes, runs one decision on the worker, and compares the outcome, both
// call logs and the credentials the dialler received.
TEST_P(DialUpLinkDecisionTest, StepsRunInOrderAndTheFirstThatAnswersEndsTheDecision) {
  const DecisionCase& c = GetParam();
  view.chosen = c.chosen;
  view.listed = kListed;
  dialler.connections = c.online;
  dialler.saved = c.saved;
  dialler.dial_outcomes = c.outcomes;
  // Only codes 623 and 680 have a text. Any other code, such as 2 or 625, makes the status show a
  // general message ending with the number.
  dialler.error_texts = {{623, "ｴﾝﾄﾘが見つかりません"}, {680, "ダイヤルトーンがありません"}};
  view.user_answer = c.user_answer;
  view.password_answer = c.password_answer;

  EXPECT_EQ(Decide(c.run_for), c.result);
  EXPECT_EQ(dialler.calls, c.dialler_calls);
  // The view's queries are dropped so each case lists only the calls that show or ask something.
  std::vector<std::string> view_calls = view.calls;
  std::erase_if(view_calls, [](const std::string& call) {
    return call == "ChosenEntry" || call == "ListedEntries";
  });
  EXPECT_EQ(view_calls, c.view_calls);
  // Only the first dial is compared; no case dials more than once.
  if (!dialler.dialled.empty()) {
    EXPECT_EQ(dialler.dialled[0].entry_name, c.chosen);
    EXPECT_EQ(dialler.dialled[0].user_name, c.dialled_user);
    EXPECT_EQ(dialler.dialled[0].password, c.dialled_password);
  }
}

// Both a user name and a retrieved password are saved, so no prompt is needed.
const fakes::FakeRemoteAccess::SavedParameters kSavedBoth{
    .user_name = "taro", .password = "secret", .password_retrieved = true};

// A failed dial's handle 0x99 appears as "HangUp 153", its decimal form, before its error text is
// asked for. A case with handle 0 has no HangUp at all. An entry missing from saved makes
// GetDialParameters fail, and the decision stops after showing that code's text.
INSTANTIATE_TEST_SUITE_P(
    Cases, DialUpLinkDecisionTest,
    ::testing::Values(
        DecisionCase{.name = "Lan", .chosen = kLanEntry, .result = sync::DialOutcome::Online()},
        DecisionCase{.name = "ListedEntryOnlineServesAnyChoice",
                     .chosen = "Office",
                     .online = {{0x55, "Elsewhere"}, {kHomeLink, "Home"}},
                     .result = sync::DialOutcome::Online(),
                     .dialler_calls = {"Connections"}},
        DecisionCase{.name = "OnlineTestComesBeforeTheEmptyText",
                     .chosen = "",
                     .online = {{kHomeLink, "Home"}},
                     .result = sync::DialOutcome::Online(),
                     .dialler_calls = {"Connections"}},
        DecisionCase{.name = "EmptyTextOffline",
                     .chosen = "",
                     .result = sync::DialOutcome::Stopped(),
                     .dialler_calls = {"Connections"},
                     .view_calls = {"NoEntryChosen"}},
        DecisionCase{.name = "AClientsRunNeverDials",
                     .chosen = "Office",
                     .run_for = sync::RunFor::kRelayClients,
                     .saved = {{"Office", kSavedBoth}},
                     .result = sync::DialOutcome::Stopped(),
                     .dialler_calls = {"Connections"}},
        DecisionCase{.name = "UnknownEntryShowsTheDiallersText",
                     .chosen = "Typed",
                     .result = sync::DialOutcome::Stopped(),
                     .dialler_calls = {"Connections", "GetDialParameters Typed", "ErrorText 623"},
                     .view_calls = {"DialStatus ｴﾝﾄﾘが見つかりません"}},
        DecisionCase{.name = "SavedCredentialsDialWithoutPrompts",
                     .chosen = "Office",
                     .saved = {{"Office", kSavedBoth}},
                     .result = sync::DialOutcome::Dialled(),
                     .dialler_calls = {"Connections", "GetDialParameters Office", "Dial Office"},
                     .view_calls = {"DialStatus Dialing...", "DialStatus Connected"},
                     .dialled_user = "taro",
                     .dialled_password = "secret"},
        DecisionCase{.name = "MissingUserNameIsAskedCancelDialsEmpty",
                     .chosen = "Office",
                     .saved = {{"Office", {.password = "secret", .password_retrieved = true}}},
                     .result = sync::DialOutcome::Dialled(),
                     .dialler_calls = {"Connections", "GetDialParameters Office", "Dial Office"},
                     .view_calls = {"AskUserName", "DialStatus Dialing...", "DialStatus Connected"},
                     .dialled_password = "secret"},
        DecisionCase{.name = "RetrievedEmptyPasswordIsAsked",
                     .chosen = "Office",
                     .saved = {{"Office", {.user_name = "taro", .password_retrieved = true}}},
                     .password_answer = "typed",
                     .result = sync::DialOutcome::Dialled(),
                     .dialler_calls = {"Connections", "GetDialParameters Office", "Dial Office"},
                     .view_calls = {"AskPassword", "DialStatus Dialing...", "DialStatus Connected"},
                     .dialled_user = "taro",
                     .dialled_password = "typed"},
        DecisionCase{.name = "NoRetrievedPasswordIsNotAsked",
                     .chosen = "Office",
                     .saved = {{"Office", {.password_retrieved = false}}},
                     .user_answer = "hanako",
                     .result = sync::DialOutcome::Dialled(),
                     .dialler_calls = {"Connections", "GetDialParameters Office", "Dial Office"},
                     .view_calls = {"AskUserName", "DialStatus Dialing...", "DialStatus Connected"},
                     .dialled_user = "hanako"},
        DecisionCase{
            .name = "FailedDialHangsUpTheHandleItMade",
            .chosen = "Office",
            .saved = {{"Office", kSavedBoth}},
            .outcomes = {{"Office", {.result = 680, .handle = 0x99}}},
            .result = sync::DialOutcome::DialFailed(680),
            .dialler_calls = {"Connections", "GetDialParameters Office", "Dial Office",
                              "HangUp 153", "ErrorText 680"},
            .view_calls = {"DialStatus Dialing...", "DialStatus ダイヤルトーンがありません"},
            .dialled_user = "taro",
            .dialled_password = "secret"},
        DecisionCase{
            .name = "FailedDialWithoutHandleHangsUpNothing",
            .chosen = "Office",
            .saved = {{"Office", kSavedBoth}},
            .outcomes = {{"Office", {.result = 680, .handle = 0}}},
            .result = sync::DialOutcome::DialFailed(680),
            .dialler_calls = {"Connections", "GetDialParameters Office", "Dial Office",
                              "ErrorText 680"},
            .view_calls = {"DialStatus Dialing...", "DialStatus ダイヤルトーンがありません"},
            .dialled_user = "taro",
            .dialled_password = "secret"},
        // The dialler's codes are its own: a failure numbered like one of the decision's
        // answers is still a failure.
        DecisionCase{.name = "FailedDialWithASmallCodeIsStillAFailure",
                     .chosen = "Office",
                     .saved = {{"Office", kSavedBoth}},
                     .outcomes = {{"Office", {.result = 2, .handle = 0}}},
                     .result = sync::DialOutcome::DialFailed(2),
                     .dialler_calls = {"Connections", "GetDialParameters Office", "Dial Office",
                                       "ErrorText 2"},
                     .view_calls = {"DialStatus Dialing...",
                                    "DialStatus ダイアルアップ接続できませんでした(エラー 2)"},
                     .dialled_user = "taro",
                     .dialled_password = "secret"},
        // A dialler without a text for its code still leaves the number on the status bar.
        DecisionCase{.name = "UnreadableEntryWithoutTextShowsTheNumber",
                     .chosen = "Typed",
                     .saved = {{"Typed", {.result = 625}}},
                     .result = sync::DialOutcome::Stopped(),
                     .dialler_calls = {"Connections", "GetDialParameters Typed", "ErrorText 625"},
                     .view_calls = {"DialStatus ダイアルアップ接続できませんでした(エラー 625)"}}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

// Once the watcher has reported a link, the next decision answers LinkSeen with no dialler or view
// call. The watcher's own Connections call is cleared first so only the decision's calls are
// counted.
TEST_F(DialUpLinkTest, ALinkTheWatcherSawIsUsedWithoutAsking) {
  view.listed = kListed;
  dialler.connections = {{kHomeLink, "Home"}};
  ASSERT_TRUE(link.WatcherSeesNewLink(kListed, /*run_in_progress=*/false));
  dialler.calls.clear();
  view.chosen = "Office";

  EXPECT_EQ(Decide(), sync::DialOutcome::LinkSeen());
  EXPECT_THAT(dialler.calls, IsEmpty());
  EXPECT_THAT(view.calls, IsEmpty());
}

// Of the two online links, only the one whose entry is listed (Home) becomes the link acted on;
// 0x55 belongs to an entry that is not listed.
TEST_F(DialUpLinkTest, TheOnlineLinkBecomesTheLinkActedOn) {
  view.chosen = "Office";
  view.listed = kListed;
  dialler.connections = {{kHomeLink, "Home"}, {0x55, "NotListed"}};
  EXPECT_EQ(Decide(), sync::DialOutcome::Online());
  EXPECT_EQ(link.Connection(), kHomeLink);
}

// The dialler's record keeps the credentials, but no status text shown to the view may carry the
// saved user name or password.
TEST_F(DialUpLinkTest, TheDialledParametersAreWipedOnceTheDialReturns) {
  view.chosen = "Office";
  dialler.saved = {{"Office", kSavedBoth}};
  EXPECT_EQ(Decide(), sync::DialOutcome::Dialled());
  // What the decision holds is gone; only the dialler's copy (a test's record) remains.
  ASSERT_EQ(dialler.dialled.size(), 1u);
  for (const std::string& call : view.calls) {
    EXPECT_EQ(call.find("secret"), std::string::npos) << call;
    EXPECT_EQ(call.find("taro"), std::string::npos) << call;
  }
}

// --- The watcher's view ---

TEST_F(DialUpLinkTest, WatcherAsksForOneRunPerLinkThatComesOnline) {
  // Each tick sets the online links and whether a run is in progress, and states whether the
  // watcher must ask for a run.
  const struct {
    std::vector<dialup::ActiveConnection> online;
    bool run_in_progress;
    bool run_wanted;
  } ticks[] = {
      {{}, false, false},
      {{{kHomeLink, "Home"}}, false, true},   // comes online
      {{{kHomeLink, "Home"}}, false, false},  // stays
      {{{0x55, "NotListed"}}, false, false},  // only an entry of another list
      {{{kHomeLink, "Home"}}, false, true},   // back again
      {{}, false, false},
      {{{kHomeLink, "Home"}}, true, false},   // a run in progress is the run for it
      {{{kHomeLink, "Home"}}, false, false},  // and it is not asked for later
  };
  // Counted only to name the failing tick in the message.
  int tick = 0;
  for (const auto& t : ticks) {
    dialler.connections = t.online;
    // A run is wanted only when a listed entry's link appears after a tick without one. A tick
    // while a run is in progress still marks the link as seen, so the next tick asks for nothing.
    EXPECT_EQ(link.WatcherSeesNewLink(kListed, t.run_in_progress), t.run_wanted) << "tick " << tick;
    ++tick;
  }
}

// The link must have dialled first, so there is a handle of its own to hang up.
TEST_F(DialUpLinkTest, HangUpWorkerHangsUpAndThenLogs) {
  view.chosen = "Office";
  dialler.saved = {{"Office", kSavedBoth}};
  ASSERT_EQ(Decide(), sync::DialOutcome::Dialled());
  // The handle the dial stored is the one the hang-up must name.
  const ConnectionHandle dialled = link.Connection();
  // The dial's calls are cleared so only the hang-up worker's calls remain to check.
  dialler.calls.clear();
  view.calls.clear();

  // The fake starter runs the worker before returning, so its calls can be checked at once.
  link.StartHangUpWorker();
  EXPECT_THAT(dialler.calls, ElementsAre("HangUp " + std::to_string(dialled)));
  EXPECT_THAT(view.calls, ElementsAre("HungUp"));
}

// --- The connection box ---

TEST(DialUpLinkEntryListTest, KeepsTheRememberedEntryWhileListed) {
  // entries is nullopt when the phone-book cannot be read. index points into items, which start
  // with kLanEntry, so index 0 falls back to the LAN entry.
  const struct {
    const char* name;
    std::string remembered;
    std::optional<std::vector<std::string>> entries;
    std::vector<std::string> items;
    int index;
  } cases[] = {
      {"Listed",
       "Home",
       std::vector<std::string>{"Office", "Home"},
       {kLanEntry, "Office", "Home"},
       2},
      {"GoneFromThePhoneBook", "Old", std::vector<std::string>{"Office"}, {kLanEntry, "Office"}, 0},
      {"ListedTwiceTakesTheLater",
       "Home",
       std::vector<std::string>{"Home", "Office", "Home"},
       {kLanEntry, "Home", "Office", "Home"},
       3},
      {"CaseMatters", "home", std::vector<std::string>{"Home"}, {kLanEntry, "Home"}, 0},
      {"PhoneBookCannotBeListed", "Home", std::nullopt, {kLanEntry}, 0},
      {"NoPhoneBookEntries", kLanEntry, std::vector<std::string>{}, {kLanEntry}, 0},
  };
  for (const auto& c : cases) {
    // Matching is exact and case-sensitive, and the last matching entry wins, as
    // "ListedTwiceTakesTheLater" and "CaseMatters" show.
    const EntryList list = BuildEntryList(c.remembered, c.entries);
    EXPECT_EQ(list.items, c.items) << c.name;
    EXPECT_EQ(list.index, c.index) << c.name;
  }
}

}  // namespace
}  // namespace tempiko::dialup
