#include "sync/sync_worker.h"

#include <chrono>
#include <exception>
#include <optional>
#include <span>

#include "base/errors.h"
#include "sync/ntp_message.h"

namespace tempiko::sync {
namespace {

constexpr auto kLinkQueryPause = std::chrono::milliseconds(100);

}  // namespace

void SyncWorker::Run() {
  try {
    Steps();
  } catch (const EAbort&) {
    // Silent by definition: whoever raised it has said all there is to say.
  } catch (const std::exception& failure) {
    EndAfterFailure(failure.what());
  } catch (...) {
    EndAfterFailure("");
  }
}

void SyncWorker::Steps() {
  using Kind = DialOutcome::Kind;
  const DialOutcome dial_result = ports_.dial.DialEntry(ports_.state.Purpose());
  ports_.state.SetDialResult(dial_result);
  if (dial_result.kind == Kind::kStopped) {
    OnWindow([this] { ports_.endings.EndRun(); });  // the decision's own message stands
    return;
  }
  if (dial_result.kind == Kind::kDialled || dial_result.kind == Kind::kLinkSeen) {
    WaitForLink();
    if (dial_result.kind == Kind::kDialled) {
      OnWindow([this] { ports_.view.LinkDialled(); });
    }
  }
  if (!ResolveServer()) {
    return;
  }
  if (!SendRequest(/*dial_failed=*/dial_result.kind == Kind::kDialFailed)) {
    return;
  }
  OnWindow([this, dial_result] { ports_.endings.ArmReplyTimeout(run_number_, dial_result); });
}

// Polls the link's state until it reads connected, at most 601 queries and 600 pauses, always
// at least one pause. The run goes on whether or not the link came up.
void SyncWorker::WaitForLink() {
  for (int passes = 1;; ++passes) {
    const bool connected = ports_.dial.LinkConnected();
    if (passes > kMaxLinkQueries) {
      return;
    }
    ports_.dial.Pause(kLinkQueryPause);
    if (connected) {
      return;
    }
  }
}

// A dotted text is used exactly as typed and never looked up; a name is looked up once, here.
// A name that resolves to 0.0.0.0 counts as not found.
bool SyncWorker::ResolveServer() {
  const std::string text = ports_.state.ServerText();
  std::string address_text = text;
  std::optional<net::Ipv4Address> address;
  const net::Ipv4Address dotted = ports_.resolver.ParseAddress(text);
  if (dotted != net::kAddressNone) {
    address = dotted;
  } else if (const auto found = ports_.resolver.LookupHost(text); found && *found != 0) {
    address = found;
    address_text = net::FormatAddress(*found);
  }
  if (!address) {
    OnWindow([this] {
      ports_.view.ServerNotFound();
      ports_.endings.EndRun();
    });
    return false;
  }
  server_ = {*address, kNtpServerPort};
  ports_.state.SetServer(address_text, server_);
  return true;
}

bool SyncWorker::SendRequest(bool dial_failed) {
  const RequestRecord request{ports_.clock.clock().LocalNow(),  // the system's own reading
                              ports_.state.ServerText(), ports_.state.ServerAddress()};
  // The log lines are posted, not waited for: a LAN client of the relay waits for this request.
  // They name the view itself: this worker may be gone by the time they run.
  RunView& view = ports_.view;
  ports_.window.Post([&view, request] { view.RequestPrepared(request); });

  MessageBuffer message;
  BuildRequest(message);
  ports_.window.Post([&view, dial_failed] { view.RequestSending(dial_failed); });
  // A destination's text has at most 130 characters: a longer one (a dotted text padded with
  // zeros, which still parses) is refused. A looked-up address is always short.
  if (request.server_address.size() > kMaxAddressTextLength) {
    throw net::UdpSocketError("Host Lookup Canceled");
  }
  // The broadcast address, which a lookup may answer, is nobody's server.
  if (server_.address == net::kAddressNone) {
    OnWindow([this] { ports_.endings.EndForUnusableServer(); });
    return false;
  }
  // Only the server's answer is wanted on this port: a flood from elsewhere is dropped as it
  // arrives, before it can crowd the reply out.
  net::UdpEndpoint& endpoint = ports_.endpoint;
  endpoint.Await(server_);
  // T1 is the instant the datagram leaves, read by the socket layer right before the hand-over
  // and recorded before it: the reply may be handled before this call returns.
  ports_.state.ExpectReply();
  endpoint.SendDatagram(std::span(message).first(kNtpMessageSize), server_.address, server_.port,
                        [&state = ports_.state](double departure) {
                          state.RecordSend(calendar::UtcTime{departure});
                        });
  return true;
}

void SyncWorker::EndAfterFailure(const std::string& text) {
  try {
    OnWindow([this, &text] {
      ports_.view.RunFailed(text);
      ports_.endings.EndRun();
    });
  } catch (...) {
    // The window is going away; nobody is left to tell.
  }
}

void SyncWorker::OnWindow(const std::function<void()>& change) {
  ports_.window.Invoke(change);
}

}  // namespace tempiko::sync
