// The relay time server as the main window runs it: LAN clients ask on port 123, one exchange
// with the server answers all of them, each with its own Originate Timestamp, from port 123.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/main_form.h"
#include "app/main_form_fixture.h"

namespace tempiko::app::main_form_fixture {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr char kForwardedLog[] = "クライアントにデータを送信しました";
constexpr char kPortTaken[] = "ポート123を使用できないため代理サーバは動作しません";

// One datagram a client sends to port 123.
struct Request {
  net::Ipv4Address from;
  std::uint16_t port = 40000;
  std::uint8_t first_byte = 0x23;
  std::size_t length = 48;
  std::uint8_t tag = 1;  // fills its Transmit Timestamp, so each answer shows whose it is
};

const net::Ipv4Address kClientA = fakes::MakeAddress(192, 168, 1, 31);
const net::Ipv4Address kClientB = fakes::MakeAddress(192, 168, 1, 32);
const net::Ipv4Address kOwnAddress = fakes::MakeAddress(192, 168, 1, 20);  // kComputerIp

class RelayTest : public Form1Test {
 protected:
  // The program with the relay on or off, the test's server chosen.
  MainForm& CreateRelay(bool relay_on = true) {
    MainForm& f = Create(relay_on ? "Agent=1\r\n" : "Agent=0\r\n");
    server_box.Type(kServerIp);
    return f;
  }

  void Ask(const Request& request) {
    std::vector<std::uint8_t> bytes(request.length, 0);
    bytes[0] = request.first_byte;
    for (std::size_t i = 40; i < std::min<std::size_t>(48, bytes.size()); ++i)
      bytes[i] = request.tag;
    relay_sockets.incoming.push_back({bytes, request.from, request.port});
    relay_sockets.DeliverAllReadable();
  }

  // The requests that went to the server.
  std::size_t UpstreamRequests() const { return client_sockets.sent.size(); }

  int ForwardLines() {
    const auto lines = log.Lines();
    return static_cast<int>(std::count(lines.begin(), lines.end(), kForwardedLog));
  }

  // The answer is the server's reply as received, but for the client's own Originate
  // Timestamp: the Transmit Timestamp of its request.
  void ExpectAnswer(const fakes::SentDatagram& answer, const Request& request) {
    EXPECT_EQ(answer.address, request.from);
    EXPECT_EQ(answer.port, request.port);
    ASSERT_EQ(answer.bytes.size(), 48u);
    for (std::size_t i = 0; i < 48; ++i) {
      const std::uint8_t expected = (i >= 24 && i < 32) ? request.tag : last_reply[i];
      EXPECT_EQ(answer.bytes[i], expected) << "byte " << i;
    }
  }

  // After a forward: nothing left waiting, the run over, the clock untouched.
  void ExpectForwardEnded(MainForm& f) {
    EXPECT_FALSE(f.Relay().HasWaitingClients());
    EXPECT_FALSE(f.Run().RunInProgress());
    EXPECT_FALSE(Running(program->reply_timer));
    EXPECT_TRUE(connect_button.Enabled());
    EXPECT_THAT(system_clock.SystemTimeSettings(), IsEmpty());
    EXPECT_EQ(ForwardLines(), 1);
  }
};

// --- Which requests are answered ---

struct AcceptanceCase {
  const char* name;
  std::vector<Request> requests;
  std::vector<int> answered;  // indices into requests, in the order of the answers
};

void PrintTo(const AcceptanceCase& c, std::ostream* out) {
  *out << c.name;
}

class RelayAcceptanceTest : public RelayTest,
                            public ::testing::WithParamInterface<AcceptanceCase> {};

TEST_P(RelayAcceptanceTest, OneExchangeAnswersEveryAcceptedRequest) {
  const AcceptanceCase& c = GetParam();
  MainForm& f = CreateRelay();
  for (const Request& request : c.requests)
    Ask(request);

  if (c.answered.empty()) {
    EXPECT_EQ(workers.started, 0);
    EXPECT_EQ(UpstreamRequests(), 0u);
    EXPECT_FALSE(f.Relay().HasWaitingClients());
    return;
  }
  EXPECT_EQ(UpstreamRequests(), 1u);
  DeliverReply(3000);
  ASSERT_EQ(relay_sockets.sent.size(), c.answered.size());
  for (std::size_t i = 0; i < c.answered.size(); ++i)
    ExpectAnswer(relay_sockets.sent[i], c.requests[c.answered[i]]);
  ExpectForwardEnded(f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RelayAcceptanceTest,
    ::testing::Values(
        AcceptanceCase{"TwoClients",
                       {{.from = kClientA, .tag = 1}, {.from = kClientB, .port = 123, .tag = 2}},
                       {0, 1}},
        AcceptanceCase{"SameClientTwice",
                       {{.from = kClientA, .tag = 1}, {.from = kClientA, .tag = 2}},
                       {0, 1}},
        // The leap bits describe the client's clock: unsynchronised clients ask with 0xE3.
        AcceptanceCase{
            "LeapBitsIgnored",
            {{.from = kClientA, .first_byte = 0xE3}, {.from = kClientB, .first_byte = 0x63}},
            {0, 1}},
        AcceptanceCase{"LongerRequestTakenAsItsFirst48Bytes",
                       {{.from = kClientA, .length = 49}, {.from = kClientB, .length = 2048}},
                       {0, 1}},
        AcceptanceCase{"OtherVersionsAndModesIgnored",
                       {{.from = kClientA, .first_byte = 0x1B},
                        {.from = kClientA, .first_byte = 0xDB},
                        {.from = kClientA, .first_byte = 0x24},
                        {.from = kClientA, .first_byte = 0x13},
                        {.from = kClientB, .tag = 7}},
                       {4}},
        AcceptanceCase{"ShortRequestsIgnored",
                       {{.from = kClientA, .length = 1}, {.from = kClientA, .length = 47}},
                       {}},
        AcceptanceCase{"OwnAddressIgnored", {{.from = kOwnAddress}}, {}},
        AcceptanceCase{"BroadcastSenderIgnored", {{.from = net::kAddressNone}}, {}}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

// --- The queue's life ---

TEST_F(RelayTest, NoReplyEmptiesTheQueueAtTheTimeoutAndNobodyIsAnswered) {
  MainForm& f = CreateRelay();
  Ask({.from = kClientA, .tag = 1});
  timers.Advance(sync::SyncRun::kReplyTimeoutOnlineMs);

  EXPECT_FALSE(f.Relay().HasWaitingClients());
  EXPECT_EQ(status_bar.Text(), "サーバからの応答がありませんでした");
  const auto lines = log.Lines();  // the run's lines came first
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2], "ﾘｸｴｽﾄ送信:ServerPort=123 LocalPort=8263");
  // The next client's run answers that client alone.
  Ask({.from = kClientB, .tag = 2});
  EXPECT_EQ(UpstreamRequests(), 2u);
  DeliverReply(3000);
  ASSERT_EQ(relay_sockets.sent.size(), 1u);
  ExpectAnswer(relay_sockets.sent[0], {.from = kClientB, .tag = 2});
}

TEST_F(RelayTest, OptionOffStartsNothingAndDrainsTheRequest) {
  MainForm& f = CreateRelay(/*relay_on=*/false);
  Ask({.from = kClientA});

  EXPECT_TRUE(relay_sockets.incoming.empty());  // taken from the socket all the same
  EXPECT_EQ(workers.started, 0);
  EXPECT_FALSE(f.Relay().HasWaitingClients());
  EXPECT_THAT(relay_sockets.sent, IsEmpty());
}

TEST_F(RelayTest, SwitchingOffWhileClientsWaitStillAnswersThem) {
  MainForm& f = CreateRelay();
  Ask({.from = kClientA, .tag = 1});
  relay_box.SetChecked(false);
  f.OnResidentOptionChanged();
  Ask({.from = kClientB, .tag = 2});  // no longer listened to

  DeliverReply(3000);
  ASSERT_EQ(relay_sockets.sent.size(), 1u);
  ExpectAnswer(relay_sockets.sent[0], {.from = kClientA, .tag = 1});
  ExpectForwardEnded(f);
}

// --- Whose run a client joins ---

// What starts the run a client's request then meets.
enum class Trigger { kConnect, kPeriodicRun, kDialUpWatcher, kUnattendedStart, kRelayClient };

struct StarterCase {
  const char* name;
  Trigger trigger;
  bool client_joins;  // a LAN client asks while the run awaits the server's reply
  bool unattended;    // the program was started with "-d"
  // Expected:
  bool answered;   // the client got the server's reply
  bool clock_set;  // ...and this computer took it as its own
};

void PrintTo(const StarterCase& c, std::ostream* out) {
  *out << c.name;
}

class RelayRunStarterTest : public RelayTest, public ::testing::WithParamInterface<StarterCase> {
 protected:
  // The program resident with the relay on, a period of an hour and the phone-book entry
  // "Home" for the watcher; the run started as the case says and awaiting its reply.
  MainForm& StartRun(const StarterCase& c) {
    dialler.entries = std::vector<std::string>{"Home"};
    if (c.unattended)
      argument = "-d";
    MainForm& f = Create("Agent=1\r\nTimer=1\r\n");
    server_box.Type(kServerIp);
    switch (c.trigger) {
      case Trigger::kConnect:
        connect_button.Click();
        break;
      case Trigger::kPeriodicRun:
        timers.Advance(MainForm::kHourMs);
        break;
      case Trigger::kDialUpWatcher:
        dialler.connections = {{0x77, "Home"}};  // another program brought it online
        timers.Advance(MainForm::kWatcherIntervalMs);
        break;
      case Trigger::kUnattendedStart:
        f.ActOnSwitch();
        break;
      case Trigger::kRelayClient:
        Ask({.from = kClientB, .tag = 2});
        break;
    }
    return f;
  }

  bool LogHas(const std::string& prefix) {
    const auto lines = log.Lines();
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& line) { return line.starts_with(prefix); });
  }
};

TEST_P(RelayRunStarterTest, ClientsGetTheReplyFirstAndARunOfThisComputersSetsItsClock) {
  const StarterCase& c = GetParam();
  MainForm& f = StartRun(c);
  ASSERT_TRUE(f.Run().RunInProgress());
  if (c.client_joins)
    Ask({.from = kClientA, .tag = 1});
  EXPECT_EQ(UpstreamRequests(), 1u);  // one exchange serves everyone
  DeliverReply(3000);

  if (c.answered) {
    EXPECT_FALSE(relay_sockets.sent.empty());
    EXPECT_EQ(ForwardLines(), 1);
  } else {
    EXPECT_THAT(relay_sockets.sent, IsEmpty());
    EXPECT_EQ(ForwardLines(), 0);
  }
  EXPECT_FALSE(f.Relay().HasWaitingClients());
  EXPECT_FALSE(f.Run().RunInProgress());
  EXPECT_TRUE(connect_button.Enabled());
  EXPECT_FALSE(Running(program->reply_timer));
  if (c.clock_set) {
    EXPECT_THAT(system_clock.SystemTimeSettings(), ::testing::SizeIs(1));
    EXPECT_TRUE(LogHas("誤差:"));
    EXPECT_EQ(status_bar.Text(), "補正完了");
    EXPECT_EQ(log.Lines().back(), "補正完了");
  } else {
    EXPECT_THAT(system_clock.SystemTimeSettings(), IsEmpty());
    EXPECT_FALSE(LogHas("誤差:"));
    EXPECT_EQ(log.Lines().back(), kForwardedLog);
  }
  EXPECT_EQ(shell.Count("CloseMainWindow"), c.unattended ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RelayRunStarterTest,
    ::testing::Values(
        StarterCase{"Connect", Trigger::kConnect, false, false, false, true},
        StarterCase{"ConnectJoined", Trigger::kConnect, true, false, true, true},
        StarterCase{"PeriodicRun", Trigger::kPeriodicRun, false, false, false, true},
        StarterCase{"PeriodicRunJoined", Trigger::kPeriodicRun, true, false, true, true},
        StarterCase{"Watcher", Trigger::kDialUpWatcher, false, false, false, true},
        StarterCase{"WatcherJoined", Trigger::kDialUpWatcher, true, false, true, true},
        StarterCase{"Unattended", Trigger::kUnattendedStart, false, true, false, true},
        StarterCase{"UnattendedJoined", Trigger::kUnattendedStart, true, true, true, true},
        StarterCase{"ConnectJoinedUnattended", Trigger::kConnect, true, true, true, true},
        StarterCase{"RelayClient", Trigger::kRelayClient, false, false, true, false},
        StarterCase{"RelayClientJoined", Trigger::kRelayClient, true, false, true, false},
        StarterCase{"RelayClientUnattended", Trigger::kRelayClient, true, true, true, false}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

// The periodic run comes due while a client's run awaits its reply: that run is this
// computer's too, rather than the period passing without a correction.
TEST_F(RelayTest, ThisComputersTriggerDuringAClientsRunSharesIt) {
  MainForm& f = Create("Agent=1\r\nTimer=1\r\n");
  server_box.Type(kServerIp);
  timers.Advance(MainForm::kHourMs - 1000);
  Ask({.from = kClientA, .tag = 1});
  timers.Advance(1000);  // the period's tick, while the client's run awaits the reply

  EXPECT_EQ(UpstreamRequests(), 1u);
  DeliverReply(3000);
  ASSERT_EQ(relay_sockets.sent.size(), 1u);
  ExpectAnswer(relay_sockets.sent[0], {.from = kClientA, .tag = 1});
  EXPECT_THAT(system_clock.SystemTimeSettings(), ::testing::SizeIs(1));
  EXPECT_EQ(status_bar.Text(), "補正完了");
  EXPECT_FALSE(f.Run().RunInProgress());
}

TEST_F(RelayTest, OnlyTheServersAnswerIsForwarded) {
  MainForm& f = CreateRelay();
  Ask({.from = kClientA, .tag = 1});
  // A forged reply from elsewhere, and one from the server's address but another port.
  const auto forged = fakes::DatagramOf(fakes::BuildNtpReply({.stratum = 1}));
  client_sockets.incoming.push_back({forged, fakes::MakeAddress(203, 0, 113, 9), 123});
  client_sockets.incoming.push_back({forged, kServerAddress, 124});
  client_sockets.DeliverAllReadable();

  EXPECT_THAT(relay_sockets.sent, IsEmpty());
  EXPECT_TRUE(f.Relay().HasWaitingClients());
  DeliverReply(3000);
  ASSERT_EQ(relay_sockets.sent.size(), 1u);
  ExpectAnswer(relay_sockets.sent[0], {.from = kClientA, .tag = 1});
}

TEST_F(RelayTest, TheQueueHoldsAtMost256Clients) {
  MainForm& f = CreateRelay();
  const std::size_t asked = relay::RelayClients::kMaxWaiting + 1;
  for (std::size_t i = 0; i < asked; ++i)
    Ask({.from = kClientA, .port = static_cast<std::uint16_t>(1000 + i)});

  EXPECT_EQ(f.Relay().WaitingCount(), relay::RelayClients::kMaxWaiting);
  EXPECT_EQ(UpstreamRequests(), 1u);
  DeliverReply(3000);
  ASSERT_EQ(relay_sockets.sent.size(), relay::RelayClients::kMaxWaiting);
  EXPECT_EQ(relay_sockets.sent.back().port, 1000 + relay::RelayClients::kMaxWaiting - 1);
}

TEST_F(RelayTest, AClientThatCannotBeSentToIsSkipped) {
  MainForm& f = CreateRelay();
  Ask({.from = fakes::MakeAddress(0, 0, 0, 0), .tag = 1});
  Ask({.from = kClientB, .tag = 2});

  DeliverReply(3000);
  ASSERT_EQ(relay_sockets.sent.size(), 1u);
  ExpectAnswer(relay_sockets.sent[0], {.from = kClientB, .tag = 2});
  ExpectForwardEnded(f);
  EXPECT_EQ(shell.Count("ShowError"), 0);
}

// --- How often the server is asked ---

// Clients that ask one after the other, each once the answer before has come, as a LAN of
// clients or a flood from made-up senders does: a burst of exchanges, then no more than one per
// 2 s. Those beyond get no answer at all, not a late one, and wait for nothing.
TEST_F(RelayTest, ClientsBeyondTheBurstAreNotAnsweredUntilTheServerMayBeAskedAgain) {
  MainForm& f = CreateRelay();
  for (std::uint8_t client = 1; client <= 10; ++client) {
    const std::size_t before = UpstreamRequests();
    Ask({.from = fakes::MakeAddress(192, 168, 1, 100 + client), .tag = client});
    if (UpstreamRequests() > before)
      DeliverReply(3000);  // each 100 ms after its request
  }
  EXPECT_EQ(UpstreamRequests(), 4u);
  EXPECT_EQ(relay_sockets.sent.size(), 4u);
  EXPECT_FALSE(f.Relay().HasWaitingClients());
  EXPECT_FALSE(f.Run().RunInProgress());

  system_clock.Advance(2000);  // one exchange earned back
  Ask({.from = kClientA, .tag = 11});
  Ask({.from = kClientB, .tag = 12});  // joins the run the first started
  EXPECT_EQ(UpstreamRequests(), 5u);
  DeliverReply(3000);
  ASSERT_EQ(relay_sockets.sent.size(), 6u);
  ExpectAnswer(relay_sockets.sent[5], {.from = kClientB, .tag = 12});
}

// This computer's own runs are never held back, and a client that asks during one joins it,
// however many exchanges the clients have used.
TEST_F(RelayTest, ThisComputersRunsAreNeverHeldBackAndClientsJoinThem) {
  MainForm& f = CreateRelay();
  for (std::uint8_t client = 1; client <= 4; ++client) {
    Ask({.from = fakes::MakeAddress(192, 168, 1, 100 + client), .tag = client});
    DeliverReply(3000);
  }
  Ask({.from = kClientA, .tag = 5});
  ASSERT_EQ(UpstreamRequests(), 4u);  // the budget is spent

  for (int press = 0; press < 3; ++press) {
    connect_button.Click();
    Ask({.from = kClientB, .tag = 6});
    DeliverReply(3000);
  }
  EXPECT_EQ(UpstreamRequests(), 7u);
  EXPECT_THAT(system_clock.SystemTimeSettings(), ::testing::SizeIs(3));
  ASSERT_EQ(relay_sockets.sent.size(), 7u);
  ExpectAnswer(relay_sockets.sent.back(), {.from = kClientB, .tag = 6});
  EXPECT_FALSE(f.Relay().HasWaitingClients());
}

// --- A client's run starts at once ---

// With the server's address known and the LAN chosen, the request leaves before the window has
// done anything for the run, and the window draws nothing until the clients have their answer;
// then it shows the run's lines in the order of any run's.
TEST_F(RelayTest, AClientsRequestLeavesBeforeTheWindowDoesAnything) {
  CreateRelay();
  std::optional<std::size_t> sent_when_the_window_began;
  window.before_action = [&] {
    if (!sent_when_the_window_began)
      sent_when_the_window_began = UpstreamRequests();
  };
  const std::size_t lines = log.Lines().size();
  Ask({.from = kClientA, .tag = 1});

  EXPECT_EQ(workers.started, 0);
  EXPECT_EQ(sent_when_the_window_began, 1u);
  EXPECT_EQ(log.Lines().size(), lines);
  EXPECT_TRUE(Running(program->reply_timer));  // the one thing the window does at once
  DeliverReply(3000);
  const auto all = log.Lines();
  const std::vector<std::string> shown(all.begin() + static_cast<std::ptrdiff_t>(lines), all.end());
  ASSERT_EQ(shown.size(), 5u);
  EXPECT_TRUE(shown[0].starts_with("Request:"));
  EXPECT_EQ(shown[1], std::string("NTPサーバ:") + kServerIp);
  EXPECT_EQ(shown[2], std::string("IPアドレス:") + kServerIp);
  EXPECT_EQ(shown[3], "ﾘｸｴｽﾄ送信:ServerPort=123 LocalPort=8263");
  EXPECT_EQ(shown[4], kForwardedLog);
  EXPECT_TRUE(connect_button.Enabled());
}

// Where a run needs a lookup or the dial decision, the worker makes it, as for Connect; a name
// it found serves the clients' next runs without a lookup, until a run gets no answer.
struct WorkerCase {
  const char* name;
  const char* server;
  const char* entry;                // the connection box
  std::vector<bool> worker_needed;  // for each of the clients' runs, one after the other
};

void PrintTo(const WorkerCase& c, std::ostream* out) {
  *out << c.name;
}

class RelayWorkerTest : public RelayTest, public ::testing::WithParamInterface<WorkerCase> {};

TEST_P(RelayWorkerTest, IsStartedOnlyWhereTheRunNeedsIt) {
  const WorkerCase& c = GetParam();
  dialler.entries = std::vector<std::string>{"Home"};
  dialler.connections = {{0x77, "Home"}};  // online: no dial
  resolver.hosts["ntp.two.example"] = kServerAddress;
  CreateRelay();
  server_box.Type(c.server);
  entry_box.SetItemIndex(std::string(c.entry) == "Home" ? 1 : 0);
  ASSERT_EQ(entry_box.Text(), c.entry);

  for (std::size_t i = 0; i < c.worker_needed.size(); ++i) {
    const int workers_before = workers.started;
    Ask({.from = kClientA, .tag = static_cast<std::uint8_t>(i + 1)});
    EXPECT_EQ(workers.started - workers_before, c.worker_needed[i] ? 1 : 0) << "run " << i;
    DeliverReply(3000);
    ASSERT_EQ(relay_sockets.sent.size(), i + 1) << "run " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RelayWorkerTest,
    ::testing::Values(WorkerCase{"DottedOverLan", kServerIp, "LAN経由接続", {false, false}},
                      WorkerCase{"NameOverLan", "ntp.two.example", "LAN経由接続", {true, false}},
                      WorkerCase{"DialUpEntry", kServerIp, "Home", {true, true}}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

TEST_F(RelayTest, ANameThatGotNoAnswerIsLookedUpAgain) {
  resolver.hosts["ntp.two.example"] = kServerAddress;
  CreateRelay();
  server_box.Type("ntp.two.example");
  Ask({.from = kClientA, .tag = 1});
  DeliverReply(3000);
  Ask({.from = kClientA, .tag = 2});
  timers.Advance(sync::SyncRun::kReplyTimeoutOnlineMs);  // no answer
  Ask({.from = kClientA, .tag = 3});

  EXPECT_EQ(std::count(resolver.lookups.begin(), resolver.lookups.end(), "ntp.two.example"), 2);
  EXPECT_EQ(UpstreamRequests(), 3u);
}

// A server typed while the relay serves is the one the next client's run asks.
TEST_F(RelayTest, AClientsRunAsksTheServerNowInTheBox) {
  CreateRelay();
  Ask({.from = kClientA, .tag = 1});
  DeliverReply(3000);
  server_box.Type("192.0.2.77");
  Ask({.from = kClientA, .tag = 2});

  ASSERT_EQ(UpstreamRequests(), 2u);
  EXPECT_EQ(client_sockets.sent.back().address, fakes::MakeAddress(192, 0, 2, 77));
}

// --- Port 123 held by another program ---

TEST_F(RelayTest, ARelayWithoutItsPortSaysSoAtStartUp) {
  relay_sockets.bind_error = net::kWsaEAddrInUse;
  CreateRelay();

  EXPECT_EQ(status_bar.Text(), kPortTaken);
  EXPECT_EQ(log.Lines().back(), kPortTaken);
  EXPECT_THAT(log.Lines(), Contains("最終更新日＞不明"));  // the creation's line came first
}

TEST_F(RelayTest, ARelayWithoutItsPortSaysSoWhenTicked) {
  relay_sockets.bind_error = net::kWsaEAddrInUse;
  MainForm& f = CreateRelay(/*relay_on=*/false);
  EXPECT_THAT(log.Lines(), ::testing::Not(Contains(kPortTaken)));

  relay_box.SetChecked(true);
  f.OnResidentOptionChanged();
  EXPECT_EQ(status_bar.Text(), kPortTaken);
  period_field.SetValue(3);  // another change while on says nothing more
  f.OnResidentOptionChanged();
  const auto lines = log.Lines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), kPortTaken), 1);
}

TEST_F(RelayTest, ARelayWithItsPortSaysNothing) {
  CreateRelay();
  EXPECT_THAT(log.Lines(), ::testing::Not(Contains(kPortTaken)));
}

}  // namespace
}  // namespace tempiko::app::main_form_fixture
