#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "loop/threads.h"
#include "loop/timer.h"
#include "net/host_resolver.h"
#include "net/udp_endpoint.h"
#include "sync/clock_reader.h"
#include "sync/correction_record.h"
#include "sync/dial_link.h"
#include "sync/exchange.h"
#include "sync/program_shell.h"
#include "sync/relay_queue.h"
#include "sync/run_state.h"
#include "sync/run_view.h"
#include "sync/sync_worker.h"

namespace tempiko::sync {

// Everything a synchronisation run works with; the main window owns all of it.
struct SyncRunPorts {
  RunView& view;               // what the user sees of the run
  loop::Timer& reply_timer;    // the reply timeout
  net::UdpEndpoint& endpoint;  // the upstream endpoint, local port 8263
  ClockReader& clock;
  net::HostResolver& resolver;
  loop::WindowThread& window;
  loop::WorkerStarter& workers;
  ProgramShell& shell;
  CorrectionRecord& record;  // LastTime, renewed by each clock setting
  DialLink& dial;
  RelayQueue& relay;
};

// The synchronisation run: from Connect through the worker that resolves the server and sends
// the request, to the reply that sets the clock or the timeout that gives up. It decides and
// computes; its RunView shows what happens.
//
// One run at a time: a trigger that comes while a run is in progress (the periodic timer, the
// dial-up watcher, a relay request) starts nothing. And only the server's answer counts: a
// datagram is taken as the reply only from the address and port the request went to, while the
// run awaits it.
//
// The relay's waiting clients get the reply first, whoever started the run: on the thread that
// received it, the moment it arrives, not when the window gets to it. A run this computer
// started then takes the reply as its own: it is reported, judged and may set the clock, as if
// nobody else had waited for it. A run a client started answers the clients alone. A run a
// client's request starts sends its request at once, from the thread that received the
// request, whenever nothing needs the window or a worker first (see StartForRelayClients).
//
// When the program lives for one run (ProgramLife::kOneRun, the unattended switch "-d"), every
// ending of the run (reply, timeout, a server that cannot be found or used, a refused dial, a
// failed send) closes the main window.
//
// The handlers run on the window thread, except where said otherwise.
class SyncRun final : private RunEndings {
 public:
  static constexpr std::uint32_t kReplyTimeoutOnlineMs = 5000;    // LAN or a link already up
  static constexpr std::uint32_t kReplyTimeoutDialledMs = 30000;  // a link just dialled

  // Binds the reply timer's tick and the endpoint's events to the handlers below, and leaves
  // the timer off with its first interval of 30000 ms.
  explicit SyncRun(const SyncRunPorts& ports, ProgramLife life = ProgramLife::kUntilClosed);
  ~SyncRun();
  SyncRun(const SyncRun&) = delete;
  SyncRun& operator=(const SyncRun&) = delete;

  // Connect (or a relay client's request): starts a run for the server text unless it is empty
  // or a run is in progress, which this computer then shares (see RunState::Begin). Under the
  // unattended start an empty server text closes the main window: there is no run to wait for.
  void Start(const std::string& server_text, RunFor run_for = RunFor::kThisComputer);

  // The server and connection the window shows, as a relay client's run takes them: the window
  // keeps them current. `over_lan`: the chosen connection is the LAN, so no dial is needed.
  void SetRelayUpstream(const std::string& server_text, bool over_lan);
  // A relay client's request needs a run. Any thread: the relay port's receiving thread calls
  // it. When the server's address is known without a lookup (a dotted text, or the name the
  // latest run looked up) and the connection is the LAN, the run begins here and its request
  // leaves at once; the window shows the run's start and request as the run ends, in the order of
  // any run's lines.
  // Otherwise the window starts the run as Connect does. While a run is in progress, the
  // request waits for its end and then starts the next.
  void StartForRelayClients();

  // The endpoint's events and the reply timeout.
  // As each datagram arrives, on the receiving thread: the reply goes to the relay's clients.
  void OnArrival(const net::ReceivedDatagram& datagram);
  void OnReply(const net::ReceivedDatagram& datagram);
  void OnReplyTimeout();
  // The endpoint's own progress reports. Either thread.
  void OnEndpointStatus(const std::string& status);

  // The state of the latest run; readable from any thread.
  bool RunInProgress() const { return state_.InProgress(); }
  DialOutcome DialResult() const { return state_.DialResult(); }
  std::string ServerAddress() const { return state_.ServerAddress(); }
  calendar::UtcTime T1() const { return state_.T1(); }

 private:
  // RunEndings, on the window thread.
  void EndRun() override;
  void ArmReplyTimeout(std::uint64_t run_number, DialOutcome dial_result) override;
  void EndForUnusableServer() override;

  struct RelayUpstream {
    std::string server_text;
    bool over_lan = false;
  };
  RelayUpstream CurrentRelayUpstream();
  // The server's address when a run can do without a lookup.
  std::optional<RunState::KnownServer> AddressWithoutLookup(const std::string& server_text);
  // Begins a relay client's run and sends its request from this thread; false when a run is
  // in progress.
  bool SendForRelayClientsAtOnce(const std::string& server_text,
                                 const RunState::KnownServer& known);
  void ShowUnshownRun();

  void EvaluateReply(const MessageBuffer& message, const RunState::AwaitedRun& run,
                     calendar::UtcTime t4);
  // Sets the clock by the reply's offset: 0, or the platform's error.
  int CorrectClock(const DecodedReply& reply);
  // The corrected time the clock is set to, in UTC, on a whole millisecond.
  calendar::UtcTime CorrectedUtcOnWholeMillisecond(calendar::DateTime offset);
  void EndAfterReply(DialOutcome dial_result);
  bool UnattendedRun() const { return life_ == ProgramLife::kOneRun; }

  RunView& view_;
  loop::Timer& reply_timer_;
  net::UdpEndpoint& endpoint_;
  ClockReader& clock_;
  net::HostResolver& resolver_;
  loop::WindowThread& window_;
  loop::WorkerStarter& workers_;
  ProgramShell& shell_;
  CorrectionRecord& record_;
  DialLink& dial_;
  RelayQueue& relay_;
  const ProgramLife life_;
  RunState state_;
  std::mutex upstream_lock_;  // guards upstream_ and unshown_request_
  RelayUpstream upstream_;
  // The request of a run started off the window thread, not yet shown.
  std::optional<RequestRecord> unshown_request_;
  // A relay client asked while a run that no longer awaited its reply was ending: the next run
  // starts for it as that one ends.
  std::atomic<bool> relay_run_due_{false};
};

}  // namespace tempiko::sync
