#pragma once

// Test doubles of the synchronisation run's smaller ports: the dial-up link, the relay queue
// and the program shell. Each records what the run asked of it.

#include <chrono>
#include <cstddef>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "sync/dial_link.h"
#include "sync/ntp_message.h"
#include "sync/program_shell.h"
#include "sync/relay_queue.h"

namespace tempiko::sync {

// A dial outcome as a test's failure message names it: "Dialled", "DialFailed(680)".
inline void PrintTo(const DialOutcome& outcome, std::ostream* out) {
  switch (outcome.kind) {
    case DialOutcome::Kind::kDialled:
      *out << "Dialled";
      break;
    case DialOutcome::Kind::kStopped:
      *out << "Stopped";
      break;
    case DialOutcome::Kind::kOnline:
      *out << "Online";
      break;
    case DialOutcome::Kind::kLinkSeen:
      *out << "LinkSeen";
      break;
    case DialOutcome::Kind::kDialFailed:
      *out << "DialFailed";
      break;
  }
  if (outcome.error != 0 || outcome.kind == DialOutcome::Kind::kDialFailed) {
    *out << "(" << outcome.error << ")";
  }
}

}  // namespace tempiko::sync

namespace tempiko::fakes {

class FakeDialLink final : public sync::DialLink {
 public:
  sync::DialOutcome dial_result = sync::DialOutcome::Online();  // what DialEntry answers
  int connected_at_query = 1;  // the first query that reads connected (0: never)
  std::string dial_failure;    // when set, DialEntry throws it

  int dial_calls = 0;
  int queries = 0;
  std::vector<std::chrono::milliseconds> pauses;
  int hang_ups = 0;
  int hang_up_workers = 0;

  sync::DialOutcome DialEntry(sync::RunFor) override {
    ++dial_calls;
    if (!dial_failure.empty()) {
      throw std::runtime_error(dial_failure);
    }
    return dial_result;
  }
  bool LinkConnected() override {
    ++queries;
    return connected_at_query != 0 && queries >= connected_at_query;
  }
  void Pause(std::chrono::milliseconds duration) override { pauses.push_back(duration); }
  void HangUp() override { ++hang_ups; }
  void StartHangUpWorker() override { ++hang_up_workers; }
};

class FakeRelayQueue final : public sync::RelayQueue {
 public:
  int waiting = 0;  // clients waiting
  std::vector<sync::MessageBuffer> forwarded;
  int clears = 0;
  int runs_begun = 0;
  int runs_ended = 0;

  void RunBegan() override { ++runs_begun; }
  std::size_t ReplyArrived(const sync::MessageBuffer& reply) override {
    const auto clients = static_cast<std::size_t>(waiting);
    if (clients > 0) {
      forwarded.push_back(reply);
    }
    waiting = 0;
    return clients;
  }
  void RunEnded() override { ++runs_ended; }
  bool HasWaitingClients() override { return waiting > 0; }
  void Clear() override {
    ++clears;
    waiting = 0;
  }
};

class FakeProgramShell final : public sync::ProgramShell {
 public:
  int closes = 0;

  void CloseMainWindow() override { ++closes; }
};

}  // namespace tempiko::fakes
