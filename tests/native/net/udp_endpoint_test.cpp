// The UDP endpoint against the scripted socket layer: creation and socket replacement, status
// texts, error tolerance, sending and receiving.

#include "net/udp_endpoint.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <typeinfo>
#include <vector>

#include "fakes/fake_socket_layer.h"

namespace tempiko::net {
namespace {

using fakes::FakeSockets;
using fakes::IncomingDatagram;
using fakes::MakeAddress;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

using Bytes = std::vector<std::uint8_t>;

// Fixture for every test here. FakeSockets records the layer calls and scripts failures and
// incoming datagrams. The endpoint's arrival clock answers clock_reading, so a test moves time by
// assigning to it.
class UdpEndpointTest : public ::testing::Test {
 protected:
  // Created and listening on `port`, as the main window leaves it; the call record starts
  // empty.
  std::unique_ptr<UdpEndpoint> MakeListening(std::int32_t port = 8263) {
    auto endpoint = std::make_unique<UdpEndpoint>(sockets.Factory(), arrival_clock);
    endpoint->SetLocalPort(port);
    endpoint->StartListening();
    // Clearing here leaves only what the test itself causes in the record, without the creation
    // and binding entries.
    sockets.calls.clear();
    return endpoint;
  }

  // Records every status text the endpoint lets through.
  void RecordStatus(UdpEndpoint& endpoint) {
    // Only texts that pass the endpoint's ReportLevel reach this handler, so `statuses` shows
    // exactly what a level lets through.
    endpoint.OnStatus = [this](UdpEndpoint&, const std::string& status) {
      statuses.push_back(status);
    };
  }

  FakeSockets sockets;
  std::vector<std::string> statuses;
  // What the endpoint's arrival clock reads (a date-time value).
  double clock_reading = 43'831.5;
  // Captures `this`, so each reading answers the current clock_reading, not the value at
  // construction.
  const ArrivalClock arrival_clock = [this] { return clock_reading; };
};

// Runs `action` and answers the message of the exception it throws of exactly `Expected`'s
// type (a plain Exception is not to pass for a UdpSocketError, nor the reverse).
template <typename Expected, typename Action>
std::optional<std::string> FailureOf(Action action) {
  try {
    action();
  } catch (const Exception& failure) {
    // The catch clause accepts any subclass of Exception, so the exact type is compared
    // separately. A mismatch is reported as a failure, and its message is still answered.
    if (typeid(failure) != typeid(Expected)) {
      ADD_FAILURE() << "unexpected exception type: " << failure.what();
    }
    return failure.what();
  }
  return std::nullopt;
}

// --- Creation, socket replacement, destruction ---

TEST_F(UdpEndpointTest, CreationStartsLibraryAndMakesUnboundSocketWithDontLinger) {
  UdpEndpoint endpoint(sockets.Factory(), arrival_clock);

  // The creation socket is number 1; a later SetLocalPort closes it and makes socket 2, which is
  // why listening tests speak of "close 2" and "bind 2".
  EXPECT_THAT(sockets.calls, ElementsAre("startup", "socket 1", "dontlinger 1"));
  EXPECT_EQ(endpoint.LocalPort(), 0);
  // At level 1 no status text gets through, as the level-1 status case shows.
  EXPECT_EQ(endpoint.ReportLevel, 1);
}

// One creation scenario: startup and socket errors (0 for none), the calls expected before any
// destructor, and the failure text, or nullopt when creation succeeds.
struct CreationCase {
  const char* name;
  int startup_error;
  int socket_error;
  std::vector<std::string> calls;
  std::optional<std::string> failure;
};

void PrintTo(const CreationCase& c, std::ostream* out) {
  *out << c.name;
}

class UdpEndpointCreationTest : public UdpEndpointTest,
                                public ::testing::WithParamInterface<CreationCase> {};

TEST_P(UdpEndpointCreationTest, FailuresOfStartupAndSocket) {
  const CreationCase& c = GetParam();
  if (c.startup_error != 0) {
    sockets.startup_errors.push_back(c.startup_error);
  }
  if (c.socket_error != 0) {
    sockets.socket_errors.push_back(c.socket_error);
  }

  // The endpoint lives only inside the lambda, so when construction succeeds its destructor runs
  // there and records "cleanup".
  const auto failure =
      FailureOf<UdpSocketError>([&] { UdpEndpoint endpoint(sockets.Factory(), arrival_clock); });

  EXPECT_EQ(failure, c.failure);
  // The destructor's cleanup runs only for an endpoint that was created.
  std::vector<std::string> expected = c.calls;
  // A throwing constructor runs no destructor, so a failing case has "cleanup" only if it lists
  // one itself, as SocketRefused does.
  if (!c.failure) {
    expected.push_back("cleanup");
  }
  EXPECT_EQ(sockets.calls, expected);
}

// 10091 is 0x276B, which lacks bit 0x10 of 10035 (0x2733), so it fails. 10024 (0x2728) fails too.
// 10047 (0x273F) holds every bit and passes, but leaves no socket, so dont-linger is applied to
// "invalid".
INSTANTIATE_TEST_SUITE_P(
    Cases, UdpEndpointCreationTest,
    ::testing::Values(
        CreationCase{"StartupRefused", 10091, 0, {"startup"}, "Unknown Error No. 10091"},
        // A tolerated start-up failure creates no socket, and nothing fails.
        CreationCase{"StartupTolerated", 10035, 0, {"startup"}, std::nullopt},
        // A failed socket() ends the library use it started before passing the error on.
        CreationCase{"SocketRefused",
                     0,
                     10024,
                     {"startup", "socket failed", "cleanup"},
                     "Unknown Error No. 10024"},
        CreationCase{"SocketTolerated",
                     0,
                     10047,
                     {"startup", "socket failed", "dontlinger invalid"},
                     std::nullopt}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

TEST_F(UdpEndpointTest, SettingLocalPortReplacesSocketWithoutDontLingerAndListens) {
  UdpEndpoint endpoint(sockets.Factory(), arrival_clock);
  sockets.calls.clear();

  endpoint.SetLocalPort(8263);

  // Replacement restarts the library use: the old socket is closed and cleaned up before a new
  // startup. Unlike socket 1, socket 2 gets no dont-linger; it is bound on all interfaces and then
  // set listening.
  EXPECT_THAT(sockets.calls, ElementsAre("close 1", "cleanup", "startup", "socket 2",
                                         "bind 2 0.0.0.0:8263", "select 2"));
  EXPECT_EQ(endpoint.LocalPort(), 8263);
}

TEST_F(UdpEndpointTest, SettingLocalPortTwiceLeavesOneSocketOnSecondPort) {
  UdpEndpoint endpoint(sockets.Factory(), arrival_clock);
  endpoint.SetLocalPort(8263);
  endpoint.SetLocalPort(123);

  // Each replacement closed the socket before it, so only the latest stays open.
  EXPECT_EQ(sockets.open_sockets, 1);
  EXPECT_THAT(sockets.CallsStartingWith("close"), ElementsAre("close 1", "close 2"));
  EXPECT_EQ(sockets.calls.back(), "select 3");
  EXPECT_THAT(sockets.CallsStartingWith("bind"),
              ElementsAre("bind 2 0.0.0.0:8263", "bind 3 0.0.0.0:123"));
  EXPECT_EQ(endpoint.LocalPort(), 123);
}

TEST_F(UdpEndpointTest, LocalPortUsesOnlyItsLowSixteenBits) {
  UdpEndpoint endpoint(sockets.Factory(), arrival_clock);
  // 0x10000 + 8263 is 73799. LocalPort answers the whole stored value, while bind keeps only the
  // low 16 bits, 8263.
  endpoint.SetLocalPort(0x10000 + 8263);

  EXPECT_EQ(endpoint.LocalPort(), 0x10000 + 8263);
  EXPECT_THAT(sockets.CallsStartingWith("bind"), ElementsAre("bind 2 0.0.0.0:8263"));
}

TEST_F(UdpEndpointTest, FailedReplacementKeepsOldPortAndEndsLibraryUse) {
  auto endpoint = MakeListening(8263);
  // The next socket() fails with 10055 (0x2747), which lacks bits 0x30 of 0x2733 and is therefore
  // not tolerated.
  sockets.socket_errors.push_back(10055);

  const auto failure = FailureOf<UdpSocketError>([&] { endpoint->SetLocalPort(123); });

  EXPECT_EQ(failure, "Unknown Error No. 10055");
  // The old socket and library use end before the new socket is tried, and the failure ends the
  // new library use as well, so each startup is paired with a cleanup.
  EXPECT_THAT(sockets.calls,
              ElementsAre("close 2", "cleanup", "startup", "socket failed", "cleanup"));
  // The stored port changes only once a socket is made, so 8263 survives the failure.
  EXPECT_EQ(endpoint->LocalPort(), 8263);
  // The closed socket is forgotten: setting the port again does not close it a second time.
  sockets.calls.clear();
  endpoint->SetLocalPort(123);
  EXPECT_THAT(sockets.CallsStartingWith("close"), IsEmpty());
}

TEST_F(UdpEndpointTest, DestroyEndsLibraryUseOnceWithoutClosingSocket) {
  auto endpoint = MakeListening();
  // Destruction without Close leaves socket 2 unclosed and records only the cleanup.
  endpoint.reset();
  EXPECT_THAT(sockets.calls, ElementsAre("cleanup"));
}

TEST_F(UdpEndpointTest, CloseClosesSocketOnceAndStopsNotifications) {
  auto endpoint = MakeListening();
  sockets.incoming.push_back({Bytes{1}});

  // The second Close finds no socket and records nothing.
  endpoint->Close();
  endpoint->Close();

  EXPECT_THAT(sockets.calls, ElementsAre("close 2"));
  // No readable notification reaches the endpoint after Close, so the queued datagram stays
  // undelivered.
  EXPECT_FALSE(sockets.DeliverReadable());
}

// --- Error tolerance: a bitwise containment test against 10035 ---

struct ToleranceCase {
  int error;
  std::optional<std::string> failure;
};

void PrintTo(const ToleranceCase& c, std::ostream* out) {
  *out << "error " << c.error;
}

class UdpEndpointToleranceTest : public UdpEndpointTest,
                                 public ::testing::WithParamInterface<ToleranceCase> {};

TEST_P(UdpEndpointToleranceTest, SocketErrorPassesOnlyWhenItContainsEveryBitOf10035) {
  UdpEndpoint endpoint(sockets.Factory(), arrival_clock);
  // The error is queued after creation, so it hits the socket made by SetLocalPort rather than the
  // constructor's.
  sockets.socket_errors.push_back(GetParam().error);
  sockets.calls.clear();

  const auto failure = FailureOf<UdpSocketError>([&] { endpoint.SetLocalPort(8263); });

  EXPECT_EQ(failure, GetParam().failure);
  if (!GetParam().failure) {
    // The endpoint goes on without a socket: port stored, listening attempted.
    EXPECT_EQ(endpoint.LocalPort(), 8263);
    // A tolerated error leaves no socket, so listening is attempted on the invalid handle.
    EXPECT_EQ(sockets.calls.back(), "select invalid");
  }
}

// An error passes when error & 10035 == 10035. 10039 (0x2737) and 10043 (0x273B) contain 0x2733.
// 10048 (0x2740), 10013 (0x271D) and 10036 (0x2734) each miss a bit, and 0 misses them all.
INSTANTIATE_TEST_SUITE_P(Codes, UdpEndpointToleranceTest,
                         ::testing::Values(ToleranceCase{10035, std::nullopt},
                                           ToleranceCase{10039, std::nullopt},
                                           ToleranceCase{10043, std::nullopt},
                                           ToleranceCase{10047, std::nullopt},
                                           ToleranceCase{10048, "Unknown Error No. 10048"},
                                           ToleranceCase{10013, "Unknown Error No. 10013"},
                                           ToleranceCase{10036, "Unknown Error No. 10036"},
                                           // Error number 0 still fails, with no text.
                                           ToleranceCase{0, ""}));

// --- Status texts ---

struct StatusCase {
  std::int32_t report_level;
  std::vector<std::string> statuses;
};

void PrintTo(const StatusCase& c, std::ostream* out) {
  *out << "level " << c.report_level;
}

class UdpEndpointStatusTest : public UdpEndpointTest,
                              public ::testing::WithParamInterface<StatusCase> {};

TEST_P(UdpEndpointStatusTest, ReportLevelFiltersStatusTexts) {
  auto endpoint = MakeListening();
  endpoint->ReportLevel = GetParam().report_level;
  RecordStatus(*endpoint);

  // The failing replacement yields the check and lookup texts, and the send then adds "Sending
  // Data". Level 2 shows only the send, level 8 adds the lookup, and level 16 adds the check.
  sockets.socket_errors.push_back(10048);
  EXPECT_THROW(endpoint->SetLocalPort(123), UdpSocketError);
  // This test checks only the status texts, not what the send hands to the layer.
  endpoint->SendDatagram(Bytes(48), MakeAddress(192, 0, 2, 1), 123);

  EXPECT_EQ(statuses, GetParam().statuses);
}

// "Initializing Winsock" (level 8) cannot be seen: creation resets ReportLevel to 1 before it.
INSTANTIATE_TEST_SUITE_P(
    Levels, UdpEndpointStatusTest,
    ::testing::Values(
        StatusCase{1, {}}, StatusCase{2, {"Sending Data"}},
        StatusCase{8, {"Looking Up Error MessageUnknown Error No. 10048", "Sending Data"}},
        StatusCase{16,
                   {"Checking Error In Error Manager",
                    "Looking Up Error MessageUnknown Error No. 10048", "Sending Data"}}));

// At level 16 a tolerated error yields the check text and, as the assertion shows, no lookup text.
TEST_F(UdpEndpointTest, ToleratedErrorReportsOnlyTheCheck) {
  auto endpoint = MakeListening();
  endpoint->ReportLevel = 16;
  RecordStatus(*endpoint);
  sockets.socket_errors.push_back(10035);

  endpoint->SetLocalPort(123);

  EXPECT_THAT(statuses, ElementsAre("Checking Error In Error Manager"));
}

// --- Sending ---

TEST_F(UdpEndpointTest, SendsTheWholeDatagramToTheAddressAndPort) {
  auto endpoint = MakeListening();
  Bytes message(48, 0);
  message[0] = 0x23;
  message[47] = 0xEE;

  endpoint->SendDatagram(message, MakeAddress(192, 0, 2, 7), 123);

  ASSERT_EQ(sockets.sent.size(), 1u);
  EXPECT_EQ(sockets.sent[0].bytes, message);
  EXPECT_EQ(sockets.sent[0].address, MakeAddress(192, 0, 2, 7));
  EXPECT_EQ(sockets.sent[0].port, 123);
  EXPECT_THAT(sockets.departures, IsEmpty());  // nobody asked when it left
}

// The departure is the layer's clock reading before the hand-over, and it is told before the
// datagram leaves: a reply handled meanwhile finds it already known.
TEST_F(UdpEndpointTest, DepartureIsToldBeforeTheDatagramLeaves) {
  auto endpoint = MakeListening();
  std::vector<double> told;
  std::vector<double> told_when_it_left;
  // during_send runs while the layer takes the datagram, so the copy shows what had been told by
  // that moment.
  sockets.during_send = [&] { told_when_it_left = told; };

  endpoint->SendDatagram(Bytes(48), MakeAddress(192, 0, 2, 7), 123,
                         [&](double departure) { told.push_back(departure); });

  // The departure equals clock_reading because the clock is read once, before the hand-over.
  EXPECT_THAT(told, ElementsAre(clock_reading));
  EXPECT_EQ(told_when_it_left, told);
}

TEST_F(UdpEndpointTest, FailedSendStillTellsItsDeparture) {
  auto endpoint = MakeListening();
  sockets.send_error = 10065;
  int departures = 0;

  // A send error neither throws nor withholds the departure, which was told before the hand-over.
  EXPECT_NO_THROW(endpoint->SendDatagram(Bytes(48), MakeAddress(192, 0, 2, 7), 123,
                                         [&](double) { ++departures; }));
  EXPECT_EQ(departures, 1);
}

// One refused send: datagram size and address, the expected message, and which exception type
// FailureOf must see.
struct RefusedSendCase {
  const char* name;
  std::size_t size;
  Ipv4Address address;
  std::string failure;
  bool socket_error;  // a UdpSocketError, not a plain Exception
};

void PrintTo(const RefusedSendCase& c, std::ostream* out) {
  *out << c.name;
}

class UdpEndpointRefusedSendTest : public UdpEndpointTest,
                                   public ::testing::WithParamInterface<RefusedSendCase> {};

// Refused before anything reaches the layer, and before any departure is told.
TEST_P(UdpEndpointRefusedSendTest, SendsNothingAndTellsNothing) {
  const RefusedSendCase& c = GetParam();
  auto endpoint = MakeListening();
  endpoint->ReportLevel = 16;
  RecordStatus(*endpoint);
  bool told = false;

  const auto send = [&] {
    endpoint->SendDatagram(Bytes(c.size, 7), c.address, 123, [&](double) { told = true; });
  };
  // An empty datagram must throw a plain Exception with "Invalid buffer"; address 0 must throw a
  // UdpSocketError with "Null Remote Address".
  const auto failure =
      c.socket_error ? FailureOf<UdpSocketError>(send) : FailureOf<Exception>(send);

  EXPECT_EQ(failure, c.failure);
  // ReportLevel 16 lets every status through, so empty records show the refusal comes before any
  // layer call or status text.
  EXPECT_THAT(sockets.calls, IsEmpty());
  EXPECT_THAT(statuses, IsEmpty());
  EXPECT_FALSE(told);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UdpEndpointRefusedSendTest,
    ::testing::Values(RefusedSendCase{"EmptyDatagram", 0, MakeAddress(192, 0, 2, 7),
                                      "Invalid buffer", false},
                      RefusedSendCase{"NullRemoteAddress", 48, 0, "Null Remote Address", true}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

// --- Receiving ---

// The layer is the one that can drop the others before they cost the window thread anything.
TEST_F(UdpEndpointTest, TheAwaitedSenderIsHandedToTheLayer) {
  auto endpoint = MakeListening();
  // The awaited address and port are passed straight to the layer for socket 2.
  endpoint->Await({MakeAddress(192, 0, 2, 10), 123});
  EXPECT_THAT(sockets.calls, ElementsAre("await 2 192.0.2.10:123"));
}

TEST_F(UdpEndpointTest, DeliversEachDatagramWithSenderArrivalAndOwnContents) {
  auto endpoint = MakeListening();
  // The first was taken from the socket earlier than its handler runs (a layer that receives
  // on a thread of its own); the second is stamped by the layer with the endpoint's clock.
  sockets.incoming.push_back({Bytes{1, 2, 3}, MakeAddress(192, 168, 1, 20), 123, 43'831.25});
  // No arrival is given, so the layer stamps this datagram with the endpoint's clock when it takes
  // it.
  sockets.incoming.push_back({Bytes{4, 5}, MakeAddress(10, 0, 0, 255), 65535});
  struct Received {
    std::int32_t count;
    Ipv4Address from;
    std::uint16_t port;
    double arrival;
    Bytes handed;  // the datagram's bytes as the handler got them
    Bytes read;    // and as ReadDatagram copies them
  };
  std::vector<Received> received;
  endpoint->OnDataReceived = [&](UdpEndpoint& sender, const ReceivedDatagram& datagram) {
    std::array<std::uint8_t, 50> area{};
    // The 50-byte area holds both datagrams whole, so `copied` is 3 and then 2.
    const std::int32_t copied = sender.ReadDatagram(area);
    received.push_back({datagram.number_bytes, datagram.from, datagram.port, datagram.arrival,
                        Bytes(datagram.bytes.begin(), datagram.bytes.end()),
                        Bytes(area.begin(), area.begin() + copied)});
    // After the first handler the reading is 43832.5, which the layer then uses to stamp the
    // second datagram.
    clock_reading += 1;  // time passes while a handler runs
  };

  // DeliverAllReadable answers how many datagrams it handed over.
  EXPECT_EQ(sockets.DeliverAllReadable(), 2);

  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0].count, 3);
  EXPECT_EQ(received[0].from, MakeAddress(192, 168, 1, 20));
  EXPECT_EQ(received[0].port, 123);
  EXPECT_EQ(received[0].arrival, 43'831.25);
  EXPECT_EQ(received[0].handed, (Bytes{1, 2, 3}));
  EXPECT_EQ(received[0].read, (Bytes{1, 2, 3}));
  EXPECT_EQ(received[1].count, 2);
  EXPECT_EQ(received[1].from, MakeAddress(10, 0, 0, 255));
  EXPECT_EQ(received[1].port, 65535);
  EXPECT_EQ(received[1].arrival, 43'832.5);  // the reading when the layer took it
  EXPECT_EQ(received[1].handed, (Bytes{4, 5}));
  EXPECT_EQ(received[1].read, (Bytes{4, 5}));
}

TEST_F(UdpEndpointTest, DatagramWithoutListenerIsConsumedAndLost) {
  auto endpoint = MakeListening();
  sockets.incoming.push_back({Bytes{1, 2, 3}});

  // With no handler set, recvfrom is still called, and the datagram leaves the queue.
  EXPECT_TRUE(sockets.DeliverReadable());
  EXPECT_THAT(sockets.calls, ElementsAre("recvfrom 2"));
  EXPECT_THAT(sockets.incoming, IsEmpty());

  int events = 0;
  endpoint->OnDataReceived = [&](UdpEndpoint&, const ReceivedDatagram&) { ++events; };
  // Nothing is left to deliver, so a handler set afterwards gets no event.
  sockets.DeliverAllReadable();
  EXPECT_EQ(events, 0);
}

// Datagram and destination sizes, with the number_bytes the handler should see and what
// ReadDatagram should answer.
struct ReadCase {
  const char* name;
  std::size_t datagram_size;
  std::size_t destination_size;
  std::int32_t number_bytes;
  std::int32_t copied;
};

void PrintTo(const ReadCase& c, std::ostream* out) {
  *out << c.name;
}

class UdpEndpointReadTest : public UdpEndpointTest,
                            public ::testing::WithParamInterface<ReadCase> {};

TEST_P(UdpEndpointReadTest, ReadDatagramNeverWritesPastDestination) {
  const ReadCase& c = GetParam();
  auto endpoint = MakeListening();
  Bytes datagram(c.datagram_size);
  for (std::size_t i = 0; i < datagram.size(); ++i) {
    // Repeating values 1 to 251 give a varying source, so a copy from the wrong offset does not
    // match.
    datagram[i] = static_cast<std::uint8_t>(i % 251 + 1);
  }
  sockets.incoming.push_back({datagram});
  constexpr std::uint8_t kGuard = 0xA5;
  // Sixteen guard bytes beyond the span handed to ReadDatagram reveal any write past its end.
  Bytes destination(c.destination_size + 16, kGuard);
  std::int32_t number_bytes = 0;
  std::int32_t copied = 0;
  Bytes handed;
  endpoint->OnDataReceived = [&](UdpEndpoint& sender, const ReceivedDatagram& received) {
    number_bytes = received.number_bytes;
    handed.assign(received.bytes.begin(), received.bytes.end());
    // The span is cut to destination_size, so ReadDatagram sees only that much of the buffer.
    copied = sender.ReadDatagram(std::span(destination).first(c.destination_size));
  };

  sockets.DeliverReadable();

  EXPECT_EQ(number_bytes, c.number_bytes);
  EXPECT_EQ(copied, c.copied);
  // The handler gets the whole datagram, or nothing after a failed receive.
  EXPECT_EQ(handed, number_bytes > 0 ? datagram : Bytes{});
  const std::size_t written = copied > 0 ? static_cast<std::size_t>(copied) : 0;
  EXPECT_TRUE(std::equal(destination.begin(), destination.begin() + written, datagram.begin()));
  EXPECT_TRUE(std::all_of(destination.begin() + written, destination.end(),
                          [](std::uint8_t byte) { return byte == kGuard; }));
}

// 2048 bytes fit the receive area, and ReadDatagram copies only the first 50. 2049 do not fit, so
// both values are -1 and nothing is written. An empty datagram gives 0 and 0.
INSTANTIATE_TEST_SUITE_P(Cases, UdpEndpointReadTest,
                         ::testing::Values(ReadCase{"FitsDestination", 48, 50, 48, 48},
                                           ReadCase{"LargerThanDestination", 2048, 50, 2048, 50},
                                           ReadCase{"LargerThanReceiveArea", 2049, 50, -1, -1},
                                           ReadCase{"Empty", 0, 50, 0, 0}),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

TEST_F(UdpEndpointTest, NotificationsBeforeCreationCompletedAreIgnored) {
  sockets.incoming.push_back({Bytes{1}});
  // The fake raises a readable notification inside startup, before the constructor has returned.
  sockets.during_startup = [&] { sockets.events->OnReadable(); };

  UdpEndpoint endpoint(sockets.Factory(), arrival_clock);

  // The endpoint ignores that notification: no recvfrom is made, and the datagram stays queued.
  EXPECT_THAT(sockets.CallsStartingWith("recvfrom"), IsEmpty());
  EXPECT_EQ(sockets.incoming.size(), 1u);
}

}  // namespace
}  // namespace tempiko::net
