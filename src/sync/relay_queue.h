#pragma once

#include <cstddef>

#include "sync/ntp_message.h"

namespace tempiko::sync {

// The LAN clients waiting for the relay's answer, as the synchronisation run consults them: the
// first reply of the server goes to them, the moment it arrives, before this computer looks at
// it, and a run that ends without a reply gives up on them.
//
// A client waits for the run in progress until that run's reply has arrived; a client that asks
// after it needs a run of its own.
class RelayQueue {
 public:
  virtual ~RelayQueue() = default;

  // A run has begun: clients that ask from now on wait for its reply. Any thread.
  virtual void RunBegan() = 0;
  // The run's reply has arrived: its first 48 bytes go to every waiting client at once, on the
  // calling thread. Answers how many clients it went to. Any thread.
  virtual std::size_t ReplyArrived(const MessageBuffer& reply) = 0;
  // The run is over. Window thread.
  virtual void RunEnded() = 0;
  // Whether clients wait (a client's request never makes this computer dial). Any thread.
  virtual bool HasWaitingClients() = 0;
  // Gives up on every waiting client. Window thread.
  virtual void Clear() = 0;
};

// No relay: nobody ever waits.
class NoRelayClients final : public RelayQueue {
 public:
  void RunBegan() override {}
  std::size_t ReplyArrived(const MessageBuffer&) override { return 0; }
  void RunEnded() override {}
  bool HasWaitingClients() override { return false; }
  void Clear() override {}
};

}  // namespace tempiko::sync
