#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/clock_label.h"
#include "app/clock_right.h"
#include "app/dial_presenter.h"
#include "app/elevated_continuation.h"
#include "app/elevated_handover.h"
#include "app/main_controls.h"
#include "app/outcome_report.h"
#include "app/program_endpoints.h"
#include "app/program_start.h"
#include "app/resume_resync.h"
#include "app/run_presenter.h"
#include "app/settings_binding.h"
#include "app/settings_file.h"
#include "app/startup_registration.h"
#include "app/unattended_ending.h"
#include "app/window_shell.h"
#include "calendar/locale.h"
#include "dialup/dial_up_link.h"
#include "dialup/remote_access.h"
#include "loop/timer.h"
#include "net/host_resolver.h"
#include "net/udp_endpoint.h"
#include "relay/relay_clients.h"
#include "sync/clock_reader.h"
#include "sync/correction_record.h"
#include "sync/simple_correction.h"
#include "sync/sync_run.h"

namespace tempiko::app {

// What the main window's logic works with. The program's start makes every part and wires them
// together (src/win32/main.cpp); the form only uses them.
struct MainFormParts {
  // The window: its controls, and the window system around them.
  MainControls controls;
  WindowShell& shell;
  // The form's own timers tick here: the clock label's, the periodic run's, the watcher's.
  loop::TimerHost& timers;
  SettingsFile& settings;
  const calendar::Locale& locale;
  // The server list the window starts with when the settings file lists none.
  const std::vector<std::string>& builtin_servers;
  // This computer's name (GetComputerName), looked up once through `resolver` for OwnAddress.
  std::string computer_name;
  net::HostResolver& resolver;
  // The system's dialler: its phone-book fills the connection box.
  dialup::RemoteAccess& dialler;
  // The start's switch, read once from the command line.
  StartSwitch start_switch;
  // Whether this start may set the clock.
  ClockRight clock_right = ClockRight::kHeld;

  // What lives for the whole run.
  ProgramEndpoints& endpoints;
  sync::CorrectionRecord& record;  // LastTime, renewed by every clock setting
  ClockLabel& clock_label;
  RunPresenter& presenter;  // also the window's status line
  DialPresenter& dial_presenter;
  relay::RelayClients& relay;
  dialup::DialUpLink& dial_link;
  sync::SyncRun& run;
  sync::SimpleCorrection& simple_correction;
  StartupRegistration& startup;
  UnattendedEnding& ending;
  // A press that needs the right this start lacks goes to an elevated copy through this; an
  // elevated copy learns here what it continues.
  ElevatedHandover& handover;
  // The zero correction's press, handed over.
  sync::ClockReader& clock;
  // Each outcome's tip and hint.
  OutcomeReport& outcome_report;
};

// One item of the tray menu.
struct MenuItem {
  const char* name;
  const char* caption;  // "-": a separator
  int command;          // the item's command identifier
};

// The main window's logic: what each event of the window and its controls does with the
// program's parts (MainFormParts), the start's switch, the tray icon's state and the rules of
// a program that stays resident. It owns its timers only: the clock label's tick, the periodic
// run and the dial-up watcher. The window routes every event to the handler of the same name,
// on the window thread.
class MainForm final {
 public:
  // Command identifiers are multiples of 16 below 0xF000: the system menu keeps the low four
  // bits of WM_SYSCOMMAND for itself and uses the values from 0xF000 for its own commands.
  static constexpr int kHelpCommand = 0x0100;
  static constexpr int kAboutCommand = 0x0110;
  static constexpr int kShowCommand = 0x0130;
  static constexpr int kExitCommand = 0x0150;
  // The tray menu, in order. Its first two items are also appended to the window's system
  // menu, with their captions and command identifiers.
  static constexpr std::array<MenuItem, 6> kTrayMenu = {{
      {"Help1", "ヘルプ", kHelpCommand},
      {"About1", "バージョン情報", kAboutCommand},
      {"N2", "-", 0x0120},
      {"N3", "設定", kShowCommand},
      {"N4", "-", 0x0140},
      {"Exit1", "終了", kExitCommand},
  }};
  static constexpr int kSystemMenuEntries = 2;

  static constexpr std::uint32_t kClockIntervalMs = 10;
  static constexpr std::uint32_t kHourMs = 3'600'000;
  static constexpr std::uint32_t kWatcherIntervalMs = 2000;
  // The longest interval a window timer takes (USER_TIMER_MAXIMUM): about 24.8 days.
  static constexpr std::uint32_t kLongestTimerMs = 0x7FFF'FFFF;
  static constexpr int kNarrowWidth = 297;  // client width without the details area
  static constexpr int kWideWidth = 569;    // and with it

  // Binds Connect's click and the timers to the handlers below, and starts the clock label's
  // tick.
  explicit MainForm(const MainFormParts& parts);
  ~MainForm();
  MainForm(const MainForm&) = delete;
  MainForm& operator=(const MainForm&) = delete;

  // --- The window's events ---
  // Creation: loads the settings, shows the last setting on the status line, fills the
  // connection box, hides to the tray in tray mode, finds OwnAddress.
  void OnCreate();
  void OnShow();
  // Under "-d" or "-s" the whole application is minimised each time the window is activated.
  void OnActivate();
  // A click on the background, a group box, the offset label or its caption, the clock's
  // caption, the computer picture or the status bar.
  void OnBackgroundClick();
  // Saves the settings; a failed write is shown and refuses the close.
  bool OnCloseQuery();
  void OnDestroy();
  // The tray icon: clicked (the window comes back), or its menu asked for.
  void OnTrayIconClick();
  void OnTrayMenuAsked();
  // The taskbar was (re)created (the registered "TaskbarCreated" message): the icon went with
  // the old one.
  void TaskbarCreated();
  // WM_SYSCOMMAND after its standard handling: the tray menu's item with that command runs.
  void SystemMenuCommand(int command);
  // A command of the tray menu; answers whether an item with a click action ran.
  bool OnTrayMenuCommand(int command);
  // WM_QUERYENDSESSION: closes both endpoints and the window; answers that the log-off or
  // shut-down may go on.
  bool QueryEndSession();
  // WM_POWERBROADCAST: the computer is about to sleep, or has woken (each notice of a wake,
  // however many the system sends).
  void OnPowerSuspend();
  void OnPowerResume();

  // --- The controls' events ---
  // Presses Connect, as the periodic timer, the unattended start and the dial-up watcher do: the
  // click's handler runs also while the button is disabled.
  void PressConnect();
  // Connect's click: a run for the server box's text.
  void OnConnectClick();
  void OnExitOrHideClick();
  void OnZeroCorrectionPress();
  void OnDetailsClick();
  void OnPageClick();
  // 登録 and 削除: the shortcut in the Startup folder.
  void OnRegisterClick();
  void OnUnregisterClick();
  // relay_box's click and period_field's change: the relay option handler.
  void OnResidentOptionChanged();
  // A datagram on the relay's port: a LAN client asking for the time. On the relay port's
  // receiving thread.
  void OnRelayRequest(const net::ReceivedDatagram& request);
  void OnClockDoubleClick();
  void OnWatcherTick();
  void OnHelpCommand();
  void OnAboutCommand();
  void OnShowCommand();
  void OnExitCommand();

  // --- The start sequence ---
  // After creation: "-d" presses Connect; "-s" applies the drift correction when a rate is set
  // and closes the window; a continuation opens as the pressing copy stood and does what was
  // pressed there.
  void ActOnSwitch();

  // The status line: the status bar and a new line of the log.
  void ShowStatus(const std::string& text);

  // --- State, for the window and tests ---
  const std::string& DisplayFormat() const { return clock_label_.Pattern(); }
  bool DialCheck() const { return dial_check_; }
  ClockRight Right() const { return clock_right_; }
  // A press of 接続, 0補正 or 登録 goes to an elevated copy of the program.
  bool AsksElevation() const { return handover_.AsksElevation(); }
  // An elevated copy took over: this one is closing and saves nothing more.
  bool HandedOver() const { return handover_.HandedOver(); }
  // Dotted; empty when this computer's name did not resolve.
  std::string OwnAddress() const { return own_address_ ? net::FormatAddress(*own_address_) : ""; }
  bool DetailsOpened() const { return details_opened_; }
  bool TrayIconShown() const { return tray_icon_shown_; }
  const sync::CorrectionRecord& Record() const { return record_; }
  const loop::Timer& clock_timer() const { return clock_timer_; }
  const loop::Timer& period_timer() const { return period_timer_; }
  const loop::Timer& watcher_timer() const { return watcher_timer_; }
  net::UdpEndpoint& client_endpoint() { return endpoints_.client; }
  net::UdpEndpoint& relay_endpoint() { return endpoints_.relay; }
  relay::RelayClients& Relay() { return relay_clients_; }
  dialup::DialUpLink& DialLink() { return dial_link_; }
  sync::SyncRun& Run() { return run_; }
  const ResumeResync& Resume() const { return resume_; }

 private:
  // Relay ticked or a period set: exit_button hides to the tray instead of closing.
  bool TrayMode() const;
  // The settings' part of the window, with `display_format` standing for the clock label's
  // pattern.
  WindowSettings SettingsView(std::string& display_format);
  std::string LastTimeText() const;
  void ShowAgain();
  void AddTrayIcon();
  void ArmPeriodicRun();
  void ApplyDialWatcherRule();
  // Hands the server and connection boxes to the relay's runs.
  void PublishRelayUpstream();
  void SwitchRelayListener(bool on);
  void WarnIfRelayDeaf();
  void FillEntryList();
  std::optional<net::Ipv4Address> FindOwnAddress();
  // --- The elevated continuation ---
  void ShowElevationShields();
  // Saves the settings and hands the press over with the window's arrangement.
  void ContinueElevated(Continuation continuation);
  // Saves the settings now, as the close query does; a failed write is shown.
  bool SaveSettingsShowingFailure();
  void ActOnContinuation();
  void RestoreArrangement(const Continuation& continuation);
  StartupChoice StartupChoiceNow() const;
  // A run ended, or the simple correction was refused: the report tells it, and the wake's
  // re-synchronisation learns how it went.
  void OnOutcome(const RunOutcome& outcome);
  void RestartPeriod();

  MainControls c_;
  WindowShell& shell_;
  SettingsFile& settings_;
  const calendar::Locale& locale_;
  const std::vector<std::string>& builtin_servers_;
  const std::string computer_name_;
  net::HostResolver& resolver_;
  dialup::RemoteAccess& dialler_;
  const StartSwitch start_switch_;
  const ClockRight clock_right_;
  ProgramEndpoints& endpoints_;
  sync::CorrectionRecord& record_;
  ClockLabel& clock_label_;
  RunPresenter& presenter_;
  DialPresenter& dial_presenter_;
  relay::RelayClients& relay_clients_;
  dialup::DialUpLink& dial_link_;
  sync::SyncRun& run_;
  sync::SimpleCorrection& simple_correction_;
  StartupRegistration& startup_;
  UnattendedEnding& ending_;
  ElevatedHandover& handover_;
  sync::ClockReader& clock_;
  OutcomeReport& outcome_report_;

  loop::Timer clock_timer_;    // clock_label_'s tick, every 10 ms while the window is shown
  loop::Timer period_timer_;   // the periodic run
  loop::Timer watcher_timer_;  // the dial-up watcher
  bool dial_check_ = true;
  std::optional<net::Ipv4Address> own_address_;
  // The window as the user arranged it: the details area shown, and which of its pages.
  bool details_open_ = false;
  bool log_page_in_view_ = false;  // the options page is in view at start
  bool details_opened_ = false;    // ever: its first opening fills the connection box again
  bool created_ = false;           // the creation's status line has been shown
  bool relay_listening_ = false;
  // The relay answers: on, and the creation over. Read on the relay port's receiving thread.
  std::atomic<bool> relay_answers_{false};
  // The icon is wanted from the first hide on; shown while the taskbar holds it.
  bool tray_icon_wanted_ = false;
  bool tray_icon_shown_ = false;
  // Connect pressed by the program (the periodic run, "-d", the watcher, a continuation), not
  // by the user: it never asks for elevation.
  bool program_press_ = false;
  ResumeResync resume_;
};

}  // namespace tempiko::app
