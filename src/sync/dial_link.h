#pragma once

#include <chrono>

#include "sync/run_for.h"

namespace tempiko::sync {

// What the dial decision answers, kept by the run as its DialResult: how the run reaches its
// server, or that there is no run. A failed dial carries the dialler's error code, which is
// never mistaken for one of the decision's own answers.
struct DialOutcome {
  enum class Kind {
    kDialled,     // this run dialled the link
    kStopped,     // no run: the decision refused (its message stands)
    kOnline,      // LAN, or a listed entry already online
    kLinkSeen,    // the dial-up watcher saw the link come up
    kDialFailed,  // the dial failed; the run tries its server all the same
  };

  static constexpr DialOutcome Dialled() { return {Kind::kDialled}; }
  static constexpr DialOutcome Stopped() { return {Kind::kStopped}; }
  static constexpr DialOutcome Online() { return {Kind::kOnline}; }
  static constexpr DialOutcome LinkSeen() { return {Kind::kLinkSeen}; }
  static constexpr DialOutcome DialFailed(int error) { return {Kind::kDialFailed, error}; }

  friend bool operator==(const DialOutcome&, const DialOutcome&) = default;

  Kind kind = Kind::kOnline;
  int error = 0;  // kDialFailed: the dialler's error code (never 0); else 0
};

// The dial-up link as a synchronisation run sees it. The run asks for the dial decision on its
// worker, waits there for a link to come up, and hangs up a link it dialled once its reply has
// been evaluated (or at the timeout of an unattended run).
class DialLink {
 public:
  virtual ~DialLink() = default;

  // The dial decision (DialEntry) for a run: decides whether to dial, dials when it must
  // (blocking), and answers how it went. A run for the relay's clients alone never dials. Runs
  // on the worker.
  virtual DialOutcome DialEntry(RunFor run_for) = 0;
  // One query of the link's state (RasGetConnectStatus): whether it reads "connected".
  virtual bool LinkConnected() = 0;
  // The pause between two queries of the link's state (Sleep on the worker).
  virtual void Pause(std::chrono::milliseconds duration) = 0;
  // Hangs the link up at once, on the calling (window) thread.
  virtual void HangUp() = 0;
  // Starts the hang-up worker, which hangs up on its own thread and logs it.
  virtual void StartHangUpWorker() = 0;
};

// The link of a computer that reaches its server over the LAN: always online, never dialled.
class LanLink final : public DialLink {
 public:
  DialOutcome DialEntry(RunFor) override { return DialOutcome::Online(); }
  bool LinkConnected() override { return true; }
  void Pause(std::chrono::milliseconds) override {}
  void HangUp() override {}
  void StartHangUpWorker() override {}
};

}  // namespace tempiko::sync
