#include "sync/sync_run.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <span>
#include <utility>

#include "base/errors.h"

namespace tempiko::sync {
namespace {

// Enough readings of a precise clock to pass a millisecond boundary many times over; a clock
// that does not advance (a test's, or a coarse one) is not waited for longer.
constexpr int kMaxBoundaryReadings = 10000;

}  // namespace

SyncRun::SyncRun(const SyncRunPorts& ports, ProgramLife life)
    : view_(ports.view),
      reply_timer_(ports.reply_timer),
      endpoint_(ports.endpoint),
      clock_(ports.clock),
      resolver_(ports.resolver),
      window_(ports.window),
      workers_(ports.workers),
      shell_(ports.shell),
      record_(ports.record),
      dial_(ports.dial),
      relay_(ports.relay),
      life_(life) {
  reply_timer_.SetEnabled(false);
  reply_timer_.SetInterval(kReplyTimeoutDialledMs);
  reply_timer_.OnTimer = [this] { OnReplyTimeout(); };
  endpoint_.SetArrivalHandler([this](const net::ReceivedDatagram& datagram) {
    OnArrival(datagram);
    return false;  // the window still reports the reply and ends the run
  });
  endpoint_.OnDataReceived = [this](net::UdpEndpoint&, const net::ReceivedDatagram& datagram) {
    OnReply(datagram);
  };
  endpoint_.OnStatus = [this](net::UdpEndpoint&, const std::string& status) {
    OnEndpointStatus(status);
  };
}

SyncRun::~SyncRun() {
  endpoint_.SetArrivalHandler(nullptr);
  reply_timer_.OnTimer = nullptr;
  endpoint_.OnDataReceived = nullptr;
  endpoint_.OnStatus = nullptr;
}

// --- Start ---

void SyncRun::Start(const std::string& server_text, RunFor run_for) {
  if (server_text.empty()) {
    // Nothing to run; an unattended start has nothing left to wait for.
    if (UnattendedRun()) {
      shell_.CloseMainWindow();
    }
    return;
  }
  const std::optional<std::uint64_t> run_number = state_.Begin(server_text, run_for);
  if (!run_number) {
    // One run at a time; a relay client that needs a run of its own gets the next one.
    if (run_for == RunFor::kRelayClients) {
      relay_run_due_ = true;
    }
    return;
  }
  relay_.RunBegan();
  view_.RunStarted();
  const SyncWorkerPorts worker{.state = state_,
                               .endings = *this,
                               .view = view_,
                               .dial = dial_,
                               .resolver = resolver_,
                               .endpoint = endpoint_,
                               .clock = clock_,
                               .window = window_};
  workers_.Start([worker, number = *run_number] { SyncWorker(worker, number).Run(); });
}

// --- A relay client's run ---

void SyncRun::SetRelayUpstream(const std::string& server_text, bool over_lan) {
  std::lock_guard lock(upstream_lock_);
  upstream_ = {server_text, over_lan};
}

SyncRun::RelayUpstream SyncRun::CurrentRelayUpstream() {
  std::lock_guard lock(upstream_lock_);
  return upstream_;
}

void SyncRun::StartForRelayClients() {
  try {
    const RelayUpstream upstream = CurrentRelayUpstream();
    if (upstream.over_lan && !upstream.server_text.empty()) {
      if (const auto known = AddressWithoutLookup(upstream.server_text)) {
        if (!SendForRelayClientsAtOnce(upstream.server_text, *known)) {
          relay_run_due_ = true;
        }
        return;
      }
    }
    // A lookup or a dial decision: the worker's, started from the window.
    window_.Post([this, text = upstream.server_text] { Start(text, RunFor::kRelayClients); });
  } catch (...) {
    // The window is going away (or memory ran out): the client goes without an answer.
  }
}

std::optional<RunState::KnownServer> SyncRun::AddressWithoutLookup(const std::string& server_text) {
  // What the worker would refuse, or say something about, stays the worker's.
  if (server_text.size() > SyncWorker::kMaxAddressTextLength) {
    return std::nullopt;
  }
  const net::Ipv4Address dotted = resolver_.ParseAddress(server_text);
  if (dotted != net::kAddressNone) {
    if (dotted == 0) {
      return std::nullopt;  // 0.0.0.0: no address to send to
    }
    return RunState::KnownServer{server_text, {dotted, static_cast<std::uint16_t>(kNtpServerPort)}};
  }
  std::optional<RunState::KnownServer> known = state_.KnownAddressOf(server_text);
  if (known && known->server.address == net::kAddressNone) {
    return std::nullopt;  // the broadcast address is nobody's server
  }
  return known;
}

bool SyncRun::SendForRelayClientsAtOnce(const std::string& server_text,
                                        const RunState::KnownServer& known) {
  const std::optional<std::uint64_t> run_number = state_.Begin(server_text, RunFor::kRelayClients);
  if (!run_number) {
    return false;
  }
  // First, so that the endpoint gets ready for the reply while the request is made.
  endpoint_.Await(known.server);
  relay_.RunBegan();
  const DialOutcome online = DialOutcome::Online();
  state_.SetDialResult(online);
  state_.SetServer(known.address_text, known.server);
  {
    std::lock_guard lock(upstream_lock_);
    unshown_request_ = RequestRecord{clock_.clock().LocalNow(), server_text, known.address_text};
  }
  // Awaiting from here on, so that the timeout the window arms finds the run awaiting; no
  // datagram is the reply before the request has left (RecordSend).
  state_.ExpectReply();
  MessageBuffer message;
  BuildRequest(message);
  try {
    endpoint_.SendDatagram(
        std::span(message).first(kNtpMessageSize), known.server.address, known.server.port,
        [this](double departure) { state_.RecordSend(calendar::UtcTime{departure}); });
  } catch (const std::exception& failure) {
    window_.Post([this, text = std::string(failure.what())] {
      ShowUnshownRun();
      view_.RunFailed(text);
      EndRun();
    });
    return true;
  }
  // Only the timeout, at once. The window's drawing (the log, the labels) asks the system many
  // things, and under Wine each one goes through the same server that wakes the thread the
  // reply arrives on: drawn now, it would hold the reply up on the way to the clients.
  window_.Post([this, number = *run_number, online] { ArmReplyTimeout(number, online); });
  return true;
}

// What the window shows of a run started off the window thread, once, as the run ends (its
// reply, its timeout, a failure): first its start and request, as for any run.
void SyncRun::ShowUnshownRun() {
  std::optional<RequestRecord> request;
  {
    std::lock_guard lock(upstream_lock_);
    request = std::exchange(unshown_request_, std::nullopt);
  }
  if (!request) {
    return;
  }
  view_.RunStarted();
  view_.RequestPrepared(*request);
  view_.RequestSending(/*dial_failed=*/false);
}

void SyncRun::ArmReplyTimeout(std::uint64_t run_number, DialOutcome dial_result) {
  if (!state_.IsLatest(run_number)) {
    return;
  }
  switch (dial_result.kind) {
    case DialOutcome::Kind::kOnline:
    case DialOutcome::Kind::kLinkSeen:
      reply_timer_.SetInterval(kReplyTimeoutOnlineMs);
      break;
    case DialOutcome::Kind::kDialled:
      reply_timer_.SetInterval(kReplyTimeoutDialledMs);
      break;
    case DialOutcome::Kind::kDialFailed:  // keeps the interval the last run left
    case DialOutcome::Kind::kStopped:     // (never arms: the run ended at the decision)
      break;
  }
  // A fast server may have answered before the worker came here; its run is over.
  if (state_.StillAwaiting(run_number)) {
    reply_timer_.SetEnabled(true);
  }
}

// --- Reply ---

namespace {

MessageBuffer MessageOf(const net::ReceivedDatagram& datagram) {
  MessageBuffer message{};
  std::copy_n(datagram.bytes.begin(), std::min(datagram.bytes.size(), message.size()),
              message.begin());
  return message;
}

}  // namespace

void SyncRun::OnArrival(const net::ReceivedDatagram& datagram) {
  if (datagram.number_bytes < static_cast<std::int32_t>(kNtpMessageSize) ||
      !state_.TakeReply(datagram.from, datagram.port)) {
    return;
  }
  // The clients wait on the network for it: every moment it waits for the window here would
  // count, halved, in their offsets.
  state_.SetRelayed(relay_.ReplyArrived(MessageOf(datagram)));
}

void SyncRun::OnReply(const net::ReceivedDatagram& datagram) {
  if (datagram.number_bytes < static_cast<std::int32_t>(kNtpMessageSize)) {
    return;  // too short to be a reply; the run keeps waiting
  }
  const std::optional<RunState::AwaitedRun> run =
      state_.AwaitingReplyFrom(datagram.from, datagram.port);
  if (!run) {
    return;  // not the server's answer to a run awaiting one: dropped
  }
  ShowUnshownRun();
  const MessageBuffer message = MessageOf(datagram);
  // Sent to them as it arrived (OnArrival); reported before this computer's report.
  if (state_.TakeRelayed() > 0) {
    view_.RelayClientsAnswered();
  }
  if (run->run_for == RunFor::kRelayClients) {
    EndRun();
    return;
  }
  EvaluateReply(message, *run, calendar::UtcTime{datagram.arrival});
}

void SyncRun::EvaluateReply(const MessageBuffer& message, const RunState::AwaitedRun& run,
                            calendar::UtcTime t4) {
  const DecodedReply reply = DecodeReply(message, run.t1, t4);
  // The tolerance as the user has set it now: read once, judged against and shown with the
  // verdict.
  const int tolerance_ms = view_.ToleranceMs();
  const Judgement judgement{Judge(reply, tolerance_ms), tolerance_ms};
  const Verdict verdict = judgement.verdict;
  if (verdict == Verdict::kRejected) {
    view_.ReplyJudged(reply, judgement);
    return;  // unusable: the run ends by its timeout
  }
  int error = 0;
  try {
    view_.ReplyJudged(reply, judgement);
    if (verdict == Verdict::kCorrect) {
      error = CorrectClock(reply);
    }
  } catch (...) {
    EndAfterReply(run.dial_result);  // the ending runs whatever happens
    throw;
  }
  EndAfterReply(run.dial_result);
  if (verdict == Verdict::kCorrect) {
    view_.CorrectionFinished(error);
  }
}

int SyncRun::CorrectClock(const DecodedReply& reply) {
  const calendar::UtcTime corrected = CorrectedUtcOnWholeMillisecond(reply.offset);
  const int error = clock_.clock().SetSystemTime(calendar::SplitDateTime(corrected.value));
  if (error != 0) {
    return error;  // the clock, LastTime and the labels stay as they were
  }
  record_.last_time = clock_.ClockNow();
  view_.ClockCorrected(reply, clock_.clock().LocalNow());
  return 0;
}

// The system clock takes whole milliseconds. Rounding the corrected time would leave an error of
// up to half a millisecond; instead the correction waits (a millisecond at most) until the
// corrected time reaches the next whole millisecond and sets that one. The zone's shift is
// taken once, so that each local reading in the wait becomes the corrected UTC by one addition.
calendar::UtcTime SyncRun::CorrectedUtcOnWholeMillisecond(calendar::DateTime offset) {
  const calendar::LocalTime local = clock_.ClockNow();
  const calendar::DateTime local_to_corrected_utc = offset - clock_.UtcShift(local);
  const double start_ms = (local.value + local_to_corrected_utc) * calendar::kMillisecondsPerDay;
  const double boundary_ms = std::ceil(start_ms);
  double now_ms = start_ms;
  for (int reading = 0; now_ms < boundary_ms && reading < kMaxBoundaryReadings; ++reading) {
    now_ms = (clock_.ClockNow().value + local_to_corrected_utc) * calendar::kMillisecondsPerDay;
  }
  // Nearest, not down: a wait that overslept (the thread was preempted) loses no more than
  // rounding would have.
  return calendar::UtcTime{std::round(now_ms) / calendar::kMillisecondsPerDay};
}

void SyncRun::EndAfterReply(DialOutcome dial_result) {
  if (dial_result.kind == DialOutcome::Kind::kDialled) {
    // An unattended run closes right after: no hang-up worker would outlive it.
    if (UnattendedRun()) {
      dial_.HangUp();
    } else {
      dial_.StartHangUpWorker();
    }
  }
  EndRun();
}

// --- Other endings ---

void SyncRun::OnReplyTimeout() {
  reply_timer_.SetEnabled(false);
  const std::optional<RunState::AwaitedRun> run = state_.AwaitingReply();
  if (!run) {
    return;  // a late tick: the run has already ended
  }
  ShowUnshownRun();
  if (run->dial_result.kind == DialOutcome::Kind::kDialled && UnattendedRun()) {
    dial_.HangUp();
  }
  // The clients are given up before the ending, which would otherwise start a run for them;
  // and the server's address is looked up again by the next run.
  relay_.Clear();
  state_.ForgetKnownAddress();
  EndRun();
  view_.NoResponse();
}

void SyncRun::EndForUnusableServer() {
  view_.ServerNotFound();
  relay_.Clear();
  EndRun();
}

void SyncRun::OnEndpointStatus(const std::string& status) {
  window_.Invoke([this, &status] { view_.EndpointStatus(status); });
}

void SyncRun::EndRun() {
  state_.End();
  relay_.RunEnded();
  view_.RunEnded();
  reply_timer_.SetEnabled(false);
  // An unattended start ends with its run, however the run ended: otherwise a failure before
  // the request would leave the program running, minimised, with nobody to close it.
  if (UnattendedRun()) {
    shell_.CloseMainWindow();
    return;
  }
  if (relay_run_due_.exchange(false) && relay_.HasWaitingClients()) {
    StartForRelayClients();
  }
}

}  // namespace tempiko::sync
