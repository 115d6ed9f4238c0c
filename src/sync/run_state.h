#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "calendar/date_time.h"
#include "net/awaited_sender.h"
#include "sync/dial_link.h"
#include "sync/run_for.h"

namespace tempiko::sync {

// The state of the synchronisation run, shared by the window thread and the run's worker.
// Every access but the recording of T1 (see RecordSend) takes the lock; nothing outside
// reaches the fields.
//
// One run at a time: Begin refuses while a run is in progress, so a reply is only ever judged
// against the send instant of its own run.
class RunState {
 public:
  // What the reply handler needs of the run that awaits a reply.
  struct AwaitedRun {
    calendar::UtcTime t1{};
    DialOutcome dial_result;
    RunFor run_for = RunFor::kThisComputer;
  };

  // A server whose address a run has found (see SetServer).
  struct KnownServer {
    std::string address_text;
    net::AwaitedSender server;
  };

  // Window thread: begins a run for the server text; its number, or nothing while another run
  // is in progress. This computer asking during a run its relay clients started makes that
  // run this computer's too: its reply then also sets the clock.
  std::optional<std::uint64_t> Begin(const std::string& server_text, RunFor run_for);
  // Every ending: the run is over.
  void End();

  // Worker.
  std::string ServerText() const;
  RunFor Purpose() const;
  void SetDialResult(DialOutcome dial_result);
  // The server's address as it is shown (as typed, or as looked up), and the sender its reply
  // comes from.
  void SetServer(const std::string& address_text, const net::AwaitedSender& server);
  // Right before the send: the server's reply is awaited from the moment the request leaves.
  void ExpectReply();
  // The request leaves at `t1`, the one reading of T1: told by the socket layer with the
  // instant it read right before handing the datagram to the system, and before the hand-over,
  // so a reply handled on the window thread before the worker returns from the send (a server
  // on the LAN, a busy machine) finds its T1 here already. It takes no lock: waiting for one
  // here would hold the datagram back after its instant was read. Any thread.
  void RecordSend(calendar::UtcTime t1);

  // Any thread, as the reply arrives: whether the datagram from address:port is the first that
  // answers the awaiting run; it is then that run's reply, and no later datagram is.
  bool TakeReply(net::Ipv4Address address, std::uint16_t port);
  // The number of relay clients the taken reply went to; and, once, for the window to say so.
  void SetRelayed(std::size_t clients);
  std::size_t TakeRelayed();

  // The address the latest run found for `server_text`, while no run has since gone without a
  // reply. Any thread.
  std::optional<KnownServer> KnownAddressOf(const std::string& server_text) const;
  void ForgetKnownAddress();

  // Window thread: the awaiting run, if the datagram from address:port is its server's reply.
  std::optional<AwaitedRun> AwaitingReplyFrom(net::Ipv4Address address, std::uint16_t port) const;
  // The awaiting run, whatever sent what.
  std::optional<AwaitedRun> AwaitingReply() const;
  // Whether `run_number` is the latest run and still awaits its reply.
  bool StillAwaiting(std::uint64_t run_number) const;
  bool IsLatest(std::uint64_t run_number) const;

  // Readable from any thread.
  bool InProgress() const;
  DialOutcome DialResult() const;
  std::string ServerAddress() const;
  calendar::UtcTime T1() const;

 private:
  enum class Phase { kIdle, kWorking, kAwaitingReply };

  mutable std::mutex lock_;
  Phase phase_ = Phase::kIdle;
  std::uint64_t run_number_ = 0;
  DialOutcome dial_result_;
  RunFor run_for_ = RunFor::kThisComputer;
  std::string server_text_;
  std::string server_address_text_;
  net::AwaitedSender server_;
  bool reply_taken_ = false;
  std::size_t relayed_ = 0;
  std::string known_text_;  // the server text of known_ (empty: none known)
  KnownServer known_;
  std::atomic<calendar::UtcTime> t1_{calendar::UtcTime{}};
  std::atomic<bool> sent_{false};  // this run's request has left: t1_ is its T1
};

}  // namespace tempiko::sync
