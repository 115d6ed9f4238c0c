#include "sync/run_state.h"

#include <utility>

namespace tempiko::sync {

std::optional<std::uint64_t> RunState::Begin(const std::string& server_text, RunFor run_for) {
  std::lock_guard lock(lock_);
  if (phase_ != Phase::kIdle) {
    if (run_for == RunFor::kThisComputer) {
      run_for_ = RunFor::kThisComputer;
    }
    return std::nullopt;
  }
  phase_ = Phase::kWorking;
  run_for_ = run_for;
  server_text_ = server_text;
  reply_taken_ = false;
  relayed_ = 0;
  return ++run_number_;
}

void RunState::End() {
  std::lock_guard lock(lock_);
  phase_ = Phase::kIdle;
}

std::string RunState::ServerText() const {
  std::lock_guard lock(lock_);
  return server_text_;
}

RunFor RunState::Purpose() const {
  std::lock_guard lock(lock_);
  return run_for_;
}

void RunState::SetDialResult(DialOutcome dial_result) {
  std::lock_guard lock(lock_);
  dial_result_ = dial_result;
}

void RunState::SetServer(const std::string& address_text, const net::AwaitedSender& server) {
  std::lock_guard lock(lock_);
  server_address_text_ = address_text;
  server_ = server;
  known_text_ = server_text_;
  known_ = {address_text, server};
}

bool RunState::TakeReply(net::Ipv4Address address, std::uint16_t port) {
  std::lock_guard lock(lock_);
  if (phase_ != Phase::kAwaitingReply || !sent_.load(std::memory_order_acquire) || reply_taken_ ||
      !server_.Matches(address, port)) {
    return false;
  }
  reply_taken_ = true;
  return true;
}

void RunState::SetRelayed(std::size_t clients) {
  std::lock_guard lock(lock_);
  relayed_ = clients;
}

std::size_t RunState::TakeRelayed() {
  std::lock_guard lock(lock_);
  return std::exchange(relayed_, 0);
}

std::optional<RunState::KnownServer> RunState::KnownAddressOf(
    const std::string& server_text) const {
  std::lock_guard lock(lock_);
  if (known_text_.empty() || known_text_ != server_text) {
    return std::nullopt;
  }
  return known_;
}

void RunState::ForgetKnownAddress() {
  std::lock_guard lock(lock_);
  known_text_.clear();
}

void RunState::ExpectReply() {
  std::lock_guard lock(lock_);
  sent_ = false;
  if (phase_ == Phase::kWorking) {
    phase_ = Phase::kAwaitingReply;
  }
}

void RunState::RecordSend(calendar::UtcTime t1) {
  t1_.store(t1, std::memory_order_relaxed);
  sent_.store(true, std::memory_order_release);
}

std::optional<RunState::AwaitedRun> RunState::AwaitingReplyFrom(net::Ipv4Address address,
                                                                std::uint16_t port) const {
  std::lock_guard lock(lock_);
  // Nothing is the reply before the request has left.
  if (phase_ != Phase::kAwaitingReply || !sent_.load(std::memory_order_acquire) ||
      !server_.Matches(address, port)) {
    return std::nullopt;
  }
  return AwaitedRun{t1_.load(std::memory_order_relaxed), dial_result_, run_for_};
}

std::optional<RunState::AwaitedRun> RunState::AwaitingReply() const {
  std::lock_guard lock(lock_);
  if (phase_ != Phase::kAwaitingReply) {
    return std::nullopt;
  }
  return AwaitedRun{t1_.load(), dial_result_, run_for_};
}

bool RunState::StillAwaiting(std::uint64_t run_number) const {
  std::lock_guard lock(lock_);
  return run_number == run_number_ && phase_ == Phase::kAwaitingReply;
}

bool RunState::IsLatest(std::uint64_t run_number) const {
  std::lock_guard lock(lock_);
  return run_number == run_number_;
}

bool RunState::InProgress() const {
  std::lock_guard lock(lock_);
  return phase_ != Phase::kIdle;
}

DialOutcome RunState::DialResult() const {
  std::lock_guard lock(lock_);
  return dial_result_;
}

std::string RunState::ServerAddress() const {
  std::lock_guard lock(lock_);
  return server_address_text_;
}

calendar::UtcTime RunState::T1() const {
  return t1_.load();
}

}  // namespace tempiko::sync
