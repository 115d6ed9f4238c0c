#include "app/run_presenter.h"

#include "app/clock_setting_text.h"
#include "calendar/text_forms.h"
#include "sync/reply_report.h"

namespace tempiko::app {
namespace {

constexpr char kDialledLog[] = "ダイアルアップ接続しました";
constexpr char kRequestSentLog[] = "ﾘｸｴｽﾄ送信:ServerPort=123 LocalPort=8263";
constexpr char kOffsetPending[] = "±0";
constexpr char kServerNotFound[] = "サーバーが見つかりません";
constexpr char kNoResponse[] = "サーバからの応答がありませんでした";
constexpr char kDelayTooLong[] = "応答時間が長いため補正しませんでした";
constexpr char kWithinTolerance[] = "ms以内誤差のため補正しませんでした";
constexpr char kCorrected[] = "補正完了";
constexpr char kRelayForwarded[] = "クライアントにデータを送信しました";

// The label shows the computer's error before the correction: "-" when it was behind (or
// exact), "+" when it was ahead.
std::string OffsetLabelText(calendar::DateTime offset) {
  return calendar::SignedDurationText(offset, calendar::ToMilliseconds(offset) >= 0 ? '-' : '+');
}

}  // namespace

void RunPresenter::ShowStatus(const std::string& text) {
  c_.status_bar.SetText(text);
  c_.log.Append(text);
}

void RunPresenter::SimpleCorrectionRefused(int error) {
  ShowOutcome({.status = ClockSettingFailureText(error), .clock_error = error, .of_run = false});
}

void RunPresenter::ShowOutcome(const RunOutcome& outcome) {
  ShowStatus(outcome.status);
  if (on_outcome_)
    on_outcome_(outcome);
}

int RunPresenter::ToleranceMs() {
  return c_.tolerance_ms.Value();
}

void RunPresenter::RunStarted() {
  c_.connect_button.SetEnabled(false);
}

void RunPresenter::RelayClientsAnswered() {
  c_.log.Append(kRelayForwarded);
}

void RunPresenter::LinkDialled() {
  c_.log.Append(kDialledLog);
}

void RunPresenter::RequestPrepared(const sync::RequestRecord& request) {
  c_.log.Append("Request:" + calendar::DateTimeText(request.requested_at.value, locale_));
  c_.log.Append("NTPサーバ:" + request.server_text);
  c_.log.Append("IPアドレス:" + request.server_address);
}

void RunPresenter::RequestSending(bool dial_failed) {
  c_.offset_label.SetText(kOffsetPending);
  if (!dial_failed)
    c_.status_bar.SetText("");  // the status bar alone: the log keeps its last line
  c_.log.Append(kRequestSentLog);
}

void RunPresenter::ReplyJudged(const sync::DecodedReply& reply, const sync::Judgement& judgement) {
  const sync::Verdict verdict = judgement.verdict;
  for (const std::string& line : sync::ReplyReportLines(reply, locale_)) {
    c_.log.Append(line);
  }
  if (verdict == sync::Verdict::kRejected) {
    return;
  }
  c_.log.Append("Destination Timestamp(UTC):" + calendar::InstantText(reply.t4.value, locale_));
  c_.log.Append("往復遅延時間:" + calendar::DurationText(reply.delay));
  if (verdict == sync::Verdict::kTooSlow) {
    ShowOutcome({.status = kDelayTooLong});
    return;
  }
  c_.log.Append("誤差:" + calendar::DurationText(reply.offset));
  if (verdict == sync::Verdict::kWithinTolerance) {
    ShowOutcome({.status = std::to_string(judgement.tolerance_ms) + kWithinTolerance});
  }
}

void RunPresenter::ClockCorrected(const sync::DecodedReply& reply, calendar::LocalTime local_now) {
  c_.offset_label.SetText(OffsetLabelText(reply.offset));
  c_.clock_label.ShowSetTime(local_now);
}

void RunPresenter::CorrectionFinished(int error) {
  ShowOutcome(
      {.status = error == 0 ? kCorrected : ClockSettingFailureText(error), .clock_error = error});
}

void RunPresenter::ServerNotFound() {
  ShowOutcome({.status = kServerNotFound, .network_failed = true});
}

void RunPresenter::NoResponse() {
  ShowOutcome({.status = kNoResponse, .network_failed = true});
}

// A run that failed before its request left: most often the network is not there (yet).
void RunPresenter::RunFailed(const std::string& text) {
  const RunOutcome outcome{.status = text, .network_failed = true};
  if (!text.empty()) {
    ShowOutcome(outcome);
  } else if (on_outcome_) {
    on_outcome_(outcome);  // a silent failure: nothing for the status line
  }
}

void RunPresenter::EndpointStatus(const std::string& text) {
  ShowStatus(text);
}

void RunPresenter::RunEnded() {
  c_.connect_button.SetEnabled(true);
}

}  // namespace tempiko::app
