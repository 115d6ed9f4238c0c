#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/clock_label.h"
#include "app/clock_right.h"
#include "app/clock_setting_text.h"
#include "app/dial_presenter.h"
#include "app/elevated_continuation.h"
#include "app/elevated_handover.h"
#include "app/elevated_start.h"
#include "app/logon_tasks.h"
#include "app/main_controls.h"
#include "app/main_form.h"
#include "app/outcome_report.h"
#include "app/program_endpoints.h"
#include "app/program_start.h"
#include "app/run_presenter.h"
#include "app/settings_file.h"
#include "app/startup_registration.h"
#include "app/startup_shell.h"
#include "app/unattended_ending.h"
#include "app/window_shell.h"
#include "calendar/locale.h"
#include "dialup/dial_up_link.h"
#include "dialup/remote_access.h"
#include "loop/threads.h"
#include "loop/timer.h"
#include "net/host_resolver.h"
#include "net/socket_layer.h"
#include "relay/relay_clients.h"
#include "sync/clock_reader.h"
#include "sync/correction_record.h"
#include "sync/simple_correction.h"
#include "sync/sync_run.h"
#include "sync/system_clock.h"

namespace tempiko::app {

// What the program's logic stands on: the platform's services and the real window around it.
// The program's start makes them from the system (src/win32/main.cpp); the native tests from
// their fakes.
struct PlatformParts {
  MainControls controls;
  WindowShell& shell;
  loop::TimerHost& timers;
  loop::WindowThread& window;
  loop::WorkerStarter& workers;
  sync::SystemClock& clock;
  net::HostResolver& resolver;
  net::SocketLayerFactory sockets;  // makes the client's endpoint first, then the relay's
  SettingsFile& settings;
  const calendar::Locale& locale;
  const std::vector<std::string>& builtin_servers;
  std::string computer_name;
  dialup::RemoteAccess& dialler;
  dialup::DialUpLink::Sleeper pause;  // the dial-up worker's pause between two looks at a link
  StartupShell& startup_shell;
  // Starts an elevated copy of the program for a press this start has no right for.
  ElevatedStart& elevated_start;
  LogonTasks& logon_tasks;  // the log-on task of an elevated 登録
  StartSwitch start_switch;
  // Whether this start may set the clock (read from the process's token at start).
  ClockRight clock_right = ClockRight::kHeld;
  // This start continues a press of another copy, elevated.
  std::optional<Continuation> continuation;
};

// The program's logic and everything it works with, made and wired in one place, each part
// after those it works with, so that each ends before them.
struct WindowLogic {
  explicit WindowLogic(const PlatformParts& platform) : p(platform) {}
  WindowLogic(const WindowLogic&) = delete;
  WindowLogic& operator=(const WindowLogic&) = delete;

  const PlatformParts p;
  // Before the endpoints: it stamps their datagrams, possibly on a thread of theirs, until they
  // are gone.
  sync::ClockReader clock{p.clock};
  ProgramEndpoints endpoints{p.sockets, [this] { return clock.UtcNow().value; }};
  sync::CorrectionRecord record;
  ClockLabel clock_label{p.controls.clock_label, p.clock, p.locale};
  RunPresenter presenter{{.connect_button = p.controls.connect_button,
                          .offset_label = p.controls.offset_label,
                          .clock_label = clock_label,
                          .status_bar = p.controls.status_bar,
                          .log = p.controls.log,
                          .tolerance_ms = p.controls.tolerance_field},
                         p.locale};
  relay::RelayClients relay{endpoints.relay};
  DialPresenter dial_presenter{{.entry_box = p.controls.entry_box,
                                .status_bar = p.controls.status_bar,
                                .log = p.controls.log},
                               p.shell};
  dialup::DialUpLink dial_link{p.dialler, dial_presenter, p.window, p.workers, p.pause};
  UnattendedEnding ending{p.shell};
  loop::Timer reply_timer{p.timers, sync::SyncRun::kReplyTimeoutDialledMs, false};
  sync::SyncRun run{{.view = presenter,
                     .reply_timer = reply_timer,
                     .endpoint = endpoints.client,
                     .clock = clock,
                     .resolver = p.resolver,
                     .window = p.window,
                     .workers = p.workers,
                     .shell = ending,
                     .record = record,
                     .dial = dial_link,
                     .relay = relay},
                    ProgramLifeOf(p.start_switch)};
  sync::SimpleCorrection simple_correction{
      clock, record, [this](int error) { presenter.SimpleCorrectionRefused(error); }};
  StartupRegistration startup{p.startup_shell, p.logon_tasks, p.controls.status_bar, p.clock_right};
  OutcomeReport outcome_report{p.shell, presenter, clock, p.clock_right, p.locale};
  ElevatedHandover handover{p.elevated_start, p.shell, presenter, p.clock_right, p.continuation};

  // The window's logic, last: it works with all of the above.
  MainForm form{{.controls = p.controls,
                 .shell = p.shell,
                 .timers = p.timers,
                 .settings = p.settings,
                 .locale = p.locale,
                 .builtin_servers = p.builtin_servers,
                 .computer_name = p.computer_name,
                 .resolver = p.resolver,
                 .dialler = p.dialler,
                 .start_switch = p.start_switch,
                 .clock_right = p.clock_right,
                 .endpoints = endpoints,
                 .record = record,
                 .clock_label = clock_label,
                 .presenter = presenter,
                 .dial_presenter = dial_presenter,
                 .relay = relay,
                 .dial_link = dial_link,
                 .run = run,
                 .simple_correction = simple_correction,
                 .startup = startup,
                 .ending = ending,
                 .handover = handover,
                 .clock = clock,
                 .outcome_report = outcome_report}};
};

}  // namespace tempiko::app
