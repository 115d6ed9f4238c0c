#pragma once

#include <functional>
#include <string>

#include "app/clock_label.h"
#include "calendar/locale.h"
#include "sync/run_view.h"
#include "ui/controls.h"

namespace tempiko::app {

// The controls a synchronisation run shows itself in.
struct RunControls {
  ui::Button& connect_button;  // "接続": off while a run is in progress
  ui::Label& offset_label;     // the last correction, "±0" before a request
  ClockLabel& clock_label;     // the running clock, set at once after a correction
  ui::StatusBar& status_bar;   // the status line
  ui::Memo& log;               // one line per event
  ui::SpinEdit& tolerance_ms;  // offsets within this many ms are not corrected
};

// How a run of this computer's, or a simple correction, ended, as the status line said it.
struct RunOutcome {
  std::string status;
  int clock_error = 0;          // the platform's error when the system refused to set the clock
  bool network_failed = false;  // the server was not found or did not answer
  bool of_run = true;           // false: the simple correction's setting
};

// Shows a synchronisation run in the main window: the log's lines in their order, the labels,
// the status line and whether Connect can be pressed. It is also the window's status line for
// everything else the program reports. Window thread.
class RunPresenter final : public sync::RunView {
 public:
  RunPresenter(const RunControls& controls, const calendar::Locale& locale)
      : c_(controls), locale_(locale) {}

  // The status line: the text on the status bar and as a new line of the log.
  void ShowStatus(const std::string& text);
  // The system refused the simple correction's setting.
  void SimpleCorrectionRefused(int error);
  // Told each outcome, after the status line shows it; nothing to unbind.
  void SetOutcomeListener(std::function<void(const RunOutcome&)> listener) {
    on_outcome_ = std::move(listener);
  }

  // sync::RunView
  int ToleranceMs() override;
  void RunStarted() override;
  void LinkDialled() override;
  void RequestPrepared(const sync::RequestRecord& request) override;
  void RequestSending(bool dial_failed) override;
  // A line of the log only, whatever the number of clients.
  void RelayClientsAnswered() override;
  void ReplyJudged(const sync::DecodedReply& reply, const sync::Judgement& judgement) override;
  void ClockCorrected(const sync::DecodedReply& reply, calendar::LocalTime local_now) override;
  void CorrectionFinished(int error) override;
  void ServerNotFound() override;
  void NoResponse() override;
  void RunFailed(const std::string& text) override;
  void EndpointStatus(const std::string& text) override;
  void RunEnded() override;

 private:
  // The status line, and the listener told.
  void ShowOutcome(const RunOutcome& outcome);

  RunControls c_;
  const calendar::Locale& locale_;
  std::function<void(const RunOutcome&)> on_outcome_;
};

}  // namespace tempiko::app
