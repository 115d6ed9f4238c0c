#include "app/main_form.h"

#include <algorithm>
#include <optional>

#include "app/elevated_continuation.h"
#include "app/program_start.h"
#include "base/errors.h"
#include "calendar/date_format.h"

namespace tempiko::app {
namespace {

constexpr char kButton2Hides[] = "閉じる";
constexpr char kButton2Exits[] = "終了";
constexpr char kDetailsShow[] = "詳細 >>";
constexpr char kDetailsHide[] = "<< 詳細";
// page_button names the page in view.
constexpr char kOptionsPageCaption[] = "ｵﾌﾟｼｮﾝ";
constexpr char kLogPageCaption[] = "状態";
constexpr char kNoLastTime[] = "不明";
constexpr char kRelayPortTaken[] = "ポート123を使用できないため代理サーバは動作しません";
constexpr char kPatternNotStorable[] = "設定ファイルに保存できない文字が含まれています";
constexpr char kHelpMissing[] = "ヘルプ(Tempiko.htm)が見つかりません";
constexpr char kHelpNoProgram[] = "ヘルプを開くプログラムがありません";

// A press to be continued elevated; the window's arrangement is added when it goes.
Continuation PressOf(ElevatedAction action, calendar::LocalTime pressed_at = {}) {
  Continuation press;
  press.action = action;
  press.pressed_at = pressed_at;
  return press;
}

constexpr int kLogPage = 1;      // TabSheet1
constexpr int kOptionsPage = 2;  // TabSheet2

// Why the help page did not open, for the status line; empty when it did.
std::string HelpFailureText(int shell_error) {
  switch (shell_error) {
    case 0:
      return {};
    case WindowShell::kHelpFileNotFound:
    case WindowShell::kHelpPathNotFound:
      return kHelpMissing;
    case WindowShell::kHelpNoProgram:
      return kHelpNoProgram;
    default:
      return "ヘルプを開けませんでした(エラー " + std::to_string(shell_error) + ")";
  }
}

// The period in milliseconds for a number of hours above 0, as long as a window timer can
// count: a longer one would wrap into a much shorter period.
std::uint32_t PeriodMs(int hours) {
  const std::int64_t ms = std::int64_t{hours} * MainForm::kHourMs;
  return static_cast<std::uint32_t>(std::min<std::int64_t>(ms, MainForm::kLongestTimerMs));
}

}  // namespace

MainForm::MainForm(const MainFormParts& parts)
    : c_(parts.controls),
      shell_(parts.shell),
      settings_(parts.settings),
      locale_(parts.locale),
      builtin_servers_(parts.builtin_servers),
      computer_name_(parts.computer_name),
      resolver_(parts.resolver),
      dialler_(parts.dialler),
      start_switch_(parts.start_switch),
      clock_right_(parts.clock_right),
      endpoints_(parts.endpoints),
      record_(parts.record),
      clock_label_(parts.clock_label),
      presenter_(parts.presenter),
      dial_presenter_(parts.dial_presenter),
      relay_clients_(parts.relay),
      dial_link_(parts.dial_link),
      run_(parts.run),
      simple_correction_(parts.simple_correction),
      startup_(parts.startup),
      ending_(parts.ending),
      handover_(parts.handover),
      clock_(parts.clock),
      outcome_report_(parts.outcome_report),
      clock_timer_(parts.timers, kClockIntervalMs, true),
      period_timer_(parts.timers, kHourMs, false),
      watcher_timer_(parts.timers, kWatcherIntervalMs, false),
      resume_(parts.timers, {.press_connect = [this] { PressConnect(); },
                             .restart_period = [this] { RestartPeriod(); }}) {
  c_.connect_button.OnClick = [this] { OnConnectClick(); };
  clock_timer_.OnTimer = [this] { clock_label_.Tick(); };
  clock_timer_.IsDue = [this] { return clock_label_.Due(); };
  period_timer_.OnTimer = [this] { PressConnect(); };
  watcher_timer_.OnTimer = [this] { OnWatcherTick(); };
  presenter_.SetOutcomeListener([this](const RunOutcome& outcome) { OnOutcome(outcome); });
  c_.server_box.OnChange = [this] { PublishRelayUpstream(); };
  c_.entry_box.OnChange = [this] { PublishRelayUpstream(); };
  endpoints_.relay.SetArrivalHandler([this](const net::ReceivedDatagram& request) {
    OnRelayRequest(request);
    return true;  // nothing of port 123 goes to the window
  });
  clock_timer_.Update();
}

MainForm::~MainForm() {
  clock_timer_.SetEnabled(false);  // its ticks may be asked on another thread: stopped first
  endpoints_.relay.SetArrivalHandler(nullptr);
  c_.server_box.OnChange = nullptr;
  c_.entry_box.OnChange = nullptr;
  c_.connect_button.OnClick = nullptr;
  presenter_.SetOutcomeListener(nullptr);
  clock_timer_.OnTimer = nullptr;
  period_timer_.OnTimer = nullptr;
  watcher_timer_.OnTimer = nullptr;
}

// --- Creation and the window's own events ---

void MainForm::OnCreate() {
  record_.has_last_time = false;
  std::string pattern;
  ApplySettings(LoadSettings(settings_, locale_, builtin_servers_), SettingsView(pattern));
  clock_label_.SetPattern(pattern);
  ShowStatus(c_.status_bar.Text() + LastTimeText());
  FillEntryList();
  PublishRelayUpstream();
  if (TrayMode()) {
    OnExitOrHideClick();
    shell_.KeepHiddenAtStart();
    ApplyDialWatcherRule();
  }
  own_address_ = FindOwnAddress();
  created_ = true;
  // Answered from now on: this computer's own requests are known.
  relay_answers_.store(relay_listening_, std::memory_order_release);
  if (relay_listening_)
    WarnIfRelayDeaf();
  if (AsksElevation())
    ShowElevationShields();
}

void MainForm::OnShow() {
  if (TrayMode())
    c_.exit_button.SetText(kButton2Hides);
}

void MainForm::OnActivate() {
  if (start_switch_ != StartSwitch::kNone)
    shell_.MinimizeApplication();
}

void MainForm::OnBackgroundClick() {
  c_.status_bar.SetText("");  // the log keeps its lines
}

// Settings that cannot be saved keep the window open, so that the user can move the program
// somewhere writable first; an unattended start, with nobody to do that, shows the error and
// ends all the same rather than stay resident behind the error box.
bool MainForm::OnCloseQuery() {
  // The settings were saved for the elevated copy, which may have written them since.
  if (handover_.HandedOver())
    return true;
  try {
    std::string pattern = clock_label_.Pattern();
    SaveWindowSettings(settings_, SettingsView(pattern), locale_);
  } catch (const Exception& failure) {
    shell_.ShowError(failure.what());
    return ending_.Begun();
  }
  return true;
}

void MainForm::OnDestroy() {
  // Nothing may start a run or touch the controls once the window is going.
  clock_timer_.SetEnabled(false);
  period_timer_.SetEnabled(false);
  watcher_timer_.SetEnabled(false);
  resume_.Stop();
  if (tray_icon_shown_)
    shell_.RemoveTrayIcon();
  tray_icon_shown_ = false;
  tray_icon_wanted_ = false;
}

void MainForm::OnTrayIconClick() {
  shell_.BringToFront();
  ShowAgain();
}

void MainForm::OnTrayMenuAsked() {
  shell_.BringToFront();
  shell_.ShowTrayMenu();
}

void MainForm::TaskbarCreated() {
  // A new taskbar knows no icons: add ours again if the window has one, or wanted one when
  // the taskbar was not there to take it.
  if (tray_icon_wanted_)
    tray_icon_shown_ = shell_.AddTrayIcon();
}

void MainForm::SystemMenuCommand(int command) {
  OnTrayMenuCommand(command);
}

bool MainForm::OnTrayMenuCommand(int command) {
  switch (command) {
    case kHelpCommand:
      OnHelpCommand();
      return true;
    case kAboutCommand:
      OnAboutCommand();
      return true;
    case kShowCommand:
      OnShowCommand();
      return true;
    case kExitCommand:
      OnExitCommand();
      return true;
    default:
      return false;  // a separator, or a command of the system's own
  }
}

bool MainForm::QueryEndSession() {
  // No worker may send once the log-on ends; the close saves the settings.
  endpoints_.client.Close();
  endpoints_.relay.Close();
  shell_.CloseMainWindow();
  return true;
}

void MainForm::OnPowerSuspend() {
  resume_.Suspending();
}

// The periodic run decides: a program without one does not re-synchronise after a wake.
void MainForm::OnPowerResume() {
  resume_.Resumed(period_timer_.Enabled());
}

// --- The controls' events ---

void MainForm::PressConnect() {
  program_press_ = true;
  c_.connect_button.Click();  // also while the button is disabled
  program_press_ = false;
}

void MainForm::OnConnectClick() {
  if (!program_press_ && AsksElevation()) {
    if (!c_.server_box.Text().empty())
      ContinueElevated(PressOf(ElevatedAction::kConnect));
    return;
  }
  run_.Start(c_.server_box.Text());
}

void MainForm::OnExitOrHideClick() {
  if (!TrayMode()) {
    shell_.CloseMainWindow();
    return;
  }
  shell_.HideMainWindow();
  AddTrayIcon();
  clock_timer_.SetEnabled(false);  // nobody sees the clock while the window is hidden
  ArmPeriodicRun();
}

void MainForm::OnZeroCorrectionPress() {
  if (AsksElevation()) {
    ContinueElevated(PressOf(ElevatedAction::kZeroCorrection, clock_.ClockNow()));
    return;
  }
  simple_correction_.ZeroCorrection();
}

void MainForm::OnDetailsClick() {
  details_open_ = !details_open_;
  const bool open = details_open_;
  shell_.SetDetailsVisible(open);
  c_.page_button.SetVisible(open);
  c_.details_button.SetText(open ? kDetailsHide : kDetailsShow);
  if (open && !details_opened_) {
    FillEntryList();
    details_opened_ = true;
  }
  shell_.SetClientWidth(open ? kWideWidth : kNarrowWidth);
}

void MainForm::OnPageClick() {
  log_page_in_view_ = !log_page_in_view_;
  c_.page_button.SetText(log_page_in_view_ ? kLogPageCaption : kOptionsPageCaption);
  shell_.ShowPage(log_page_in_view_ ? kLogPage : kOptionsPage);
}

void MainForm::OnRegisterClick() {
  // A choice its checks refuse shows their message here, without a prompt first.
  if (AsksElevation() && !RegistrationRefusal(StartupChoiceNow())) {
    ContinueElevated(PressOf(ElevatedAction::kRegister));
    return;
  }
  startup_.Register(StartupChoiceNow(), handover_.LogonStartHere());
}

void MainForm::OnUnregisterClick() {
  // A log-on task registered elevated may be deleted only by an elevated start: the removal
  // continues there, once.
  if (startup_.Unregister() && AsksElevation())
    ContinueElevated(PressOf(ElevatedAction::kUnregister));
}

void MainForm::OnResidentOptionChanged() {
  c_.exit_button.SetText(TrayMode() ? kButton2Hides : kButton2Exits);
  ApplyDialWatcherRule();
  SwitchRelayListener(c_.relay_box.Checked());
}

void MainForm::OnRelayRequest(const net::ReceivedDatagram& request) {
  if (!relay_answers_.load(std::memory_order_acquire))
    return;  // the relay is off: dropped
  // One exchange serves every client waiting: a request during a run joins its answer.
  if (relay_clients_.Admit(request, own_address_) == relay::RelayClients::Admission::kNeedsRun)
    run_.StartForRelayClients();
}

// The relay's runs start on the relay port's thread, which cannot read the boxes: they take
// the server and connection from here, handed over at creation and at every change of either.
void MainForm::PublishRelayUpstream() {
  run_.SetRelayUpstream(c_.server_box.Text(), c_.entry_box.Text() == dialup::kLanEntry);
}

void MainForm::OnClockDoubleClick() {
  // A character the settings file cannot hold would come back as "?" at the next start.
  const std::optional<std::string> pattern =
      shell_.AskPattern(clock_label_.Pattern(), [this](const std::string& text) {
        return settings_.Holds(text) ? std::string() : std::string(kPatternNotStorable);
      });
  if (!pattern)
    return;
  clock_label_.SetPattern(*pattern);  // in use from the next tick, even if it cannot be stored
  try {
    WriteFormat(settings_, *pattern);
  } catch (const Exception& failure) {
    shell_.ShowError(failure.what());
  }
}

// A listed entry that comes online (dialled by another program, say) starts one run, which
// uses that link and leaves it up.
void MainForm::OnWatcherTick() {
  if (dial_link_.WatcherSeesNewLink(dial_presenter_.ListedEntries(), run_.RunInProgress()))
    PressConnect();
}

// The shell opens the page on its own; a page it cannot open would otherwise leave no trace.
void MainForm::OnHelpCommand() {
  if (const std::string failure = HelpFailureText(shell_.OpenHelp()); !failure.empty())
    ShowStatus(failure);
}

void MainForm::OnAboutCommand() {
  shell_.ShowAboutBox();
}

void MainForm::OnShowCommand() {
  ShowAgain();
}

void MainForm::OnExitCommand() {
  shell_.CloseMainWindow();
}

// --- The start sequence ---

void MainForm::ActOnSwitch() {
  switch (start_switch_) {
    case StartSwitch::kNetworkRun:
      PressConnect();
      break;
    case StartSwitch::kSimpleCorrection:
      if (sync::RunSimpleCorrectionStart(simple_correction_, c_.drift_field.Value(), record_))
        ending_.CloseMainWindow();
      break;
    case StartSwitch::kNone:
      ActOnContinuation();
      break;
  }
}

void MainForm::ShowStatus(const std::string& text) {
  presenter_.ShowStatus(text);
}

// --- Helpers ---

bool MainForm::TrayMode() const {
  return c_.relay_box.Checked() || c_.period_field.Value() > 0;
}

WindowSettings MainForm::SettingsView(std::string& display_format) {
  return {.controls = {.start_option = c_.start_option,
                       .entry_box = c_.entry_box,
                       .tolerance_field = c_.tolerance_field,
                       .drift_field = c_.drift_field,
                       .period_field = c_.period_field,
                       .delay_field = c_.delay_field,
                       .relay_box = c_.relay_box,
                       .server_box = c_.server_box},
          .record = record_,
          .display_format = display_format,
          .dial_check = dial_check_,
          .resident_option_changed = [this] { OnResidentOptionChanged(); }};
}

std::string MainForm::LastTimeText() const {
  if (record_.last_time.value == 0)
    return kNoLastTime;
  return calendar::FormatDateTime(clock_label_.Pattern(), record_.last_time.value, locale_);
}

// Back from the tray: the clock runs again and the application comes out of its minimised
// state. The icon stays.
void MainForm::ShowAgain() {
  clock_timer_.SetEnabled(true);
  shell_.ShowMainWindow();
  shell_.RestoreApplication();
}

// A hidden window's only way back is the icon, so an add the system refused (no taskbar yet
// at log-on, say) is tried again at the next hide and when the taskbar appears.
void MainForm::AddTrayIcon() {
  tray_icon_wanted_ = true;
  if (!tray_icon_shown_)
    tray_icon_shown_ = shell_.AddTrayIcon();
}

// The hours now set: a changed interval restarts the count, an unchanged one leaves a running
// count alone. Nothing stops the periodic run once started, not even 0 hours later.
void MainForm::ArmPeriodicRun() {
  const int hours = c_.period_field.Value();
  if (hours <= 0)
    return;
  period_timer_.SetInterval(PeriodMs(hours));
  period_timer_.SetEnabled(true);
}

// The dial-up watcher runs while the program stays resident, may watch and has phone-book
// entries to watch; it stops when the program is no longer resident.
void MainForm::ApplyDialWatcherRule() {
  if (TrayMode()) {
    if (dial_check_ && c_.entry_box.Items().size() > 1)
      watcher_timer_.SetEnabled(true);
  } else {
    watcher_timer_.SetEnabled(false);
    // What the watcher saw may be gone when it next looks: until then runs dial as chosen.
    dial_link_.ForgetSeenLink();
  }
}

// relay_endpoint keeps port 123 either way: without the listener it drops what arrives.
// Switching off leaves the queue alone: the clients already waiting still get their answer.
void MainForm::SwitchRelayListener(bool on) {
  const bool switched_on = on && !relay_listening_;
  relay_listening_ = on;
  // Before the creation is over, this computer's address is not known yet.
  if (created_)
    relay_answers_.store(on, std::memory_order_release);
  // The creation shows its own status line first, and the warning after it.
  if (switched_on && created_)
    WarnIfRelayDeaf();
}

// Another program holding port 123 would leave the relay deaf without a word.
void MainForm::WarnIfRelayDeaf() {
  if (!endpoints_.relay.Bound())
    ShowStatus(kRelayPortTaken);
}

// The connection box from the phone-book. The chosen entry stays chosen while the phone-book
// lists it; otherwise the LAN is chosen.
void MainForm::FillEntryList() {
  const dialup::EntryList list = dialup::BuildEntryList(c_.entry_box.Text(), dialler_.Entries());
  c_.entry_box.SetItems(list.items);
  c_.entry_box.SetItemIndex(list.index);
}

// This computer's address, so the relay can ignore its own requests. A name that does not
// resolve leaves none, and no sender is taken for this computer.
std::optional<net::Ipv4Address> MainForm::FindOwnAddress() {
  if (computer_name_.empty())
    return std::nullopt;
  return resolver_.LookupHost(computer_name_);
}

// --- The elevated continuation ---

void MainForm::ShowElevationShields() {
  c_.connect_button.SetShield(true);
  c_.zero_button.SetShield(true);
  c_.register_button.SetShield(true);
}

void MainForm::ContinueElevated(Continuation continuation) {
  // A second press while this copy closes would start a second elevated copy.
  if (handover_.HandedOver())
    return;
  // The elevated copy reads the settings as they stand now, not as this copy found them.
  if (!SaveSettingsShowingFailure())
    return;
  continuation.details_open = details_open_;
  continuation.log_page_in_view = log_page_in_view_;
  handover_.HandOver(continuation);
}

bool MainForm::SaveSettingsShowingFailure() {
  try {
    std::string pattern = clock_label_.Pattern();
    SaveWindowSettings(settings_, SettingsView(pattern), locale_);
  } catch (const Exception& failure) {
    shell_.ShowError(failure.what());
    return false;
  }
  return true;
}

void MainForm::ActOnContinuation() {
  const std::optional<Continuation>& continuation = handover_.Continued();
  if (!continuation)
    return;
  RestoreArrangement(*continuation);
  try {
    switch (continuation->action) {
      case ElevatedAction::kConnect:
        PressConnect();
        break;
      case ElevatedAction::kZeroCorrection:
        simple_correction_.ZeroCorrectionPressedAt(continuation->pressed_at);
        break;
      case ElevatedAction::kRegister:
        startup_.Register(StartupChoiceNow(), handover_.LogonStartHere());
        break;
      case ElevatedAction::kUnregister:
        startup_.Unregister();
        break;
    }
  } catch (const Exception& failure) {
    // As the press's handler would have shown it; the program runs on.
    shell_.ShowError(failure.what());
  }
}

// The window as the user had it at the press: shown even in tray mode (the press was made in
// it), the details area and its page as they were.
void MainForm::RestoreArrangement(const Continuation& continuation) {
  if (TrayMode())
    ShowAgain();
  if (continuation.details_open != details_open_)
    OnDetailsClick();
  if (continuation.log_page_in_view != log_page_in_view_)
    OnPageClick();
}

StartupChoice MainForm::StartupChoiceNow() const {
  return {.start_option = c_.start_option.ItemIndex(),
          .dial_entry = c_.entry_box.Text(),
          .drift_ms_per_day = c_.drift_field.Value(),
          .has_last_time = record_.has_last_time};
}

// --- The outcome of runs ---

void MainForm::OnOutcome(const RunOutcome& outcome) {
  outcome_report_.Tell(outcome);
  if (outcome.of_run)
    resume_.RunEnded(outcome.network_failed);
}

void MainForm::RestartPeriod() {
  if (!period_timer_.Enabled())
    return;
  period_timer_.SetEnabled(false);
  period_timer_.SetEnabled(true);
}

}  // namespace tempiko::app
