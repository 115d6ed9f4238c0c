// The program's entry: one instance at a time, the unattended switches with their start-up
// delay, and the one place where the program is built and wired: the system's services, the
// main window, and the parts of the window's logic, each made after those it works with. Then
// the window message loop, until the main window closes.
#include <windows.h>

#include <commctrl.h>
#include <objbase.h>

#include <chrono>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "app/builtin_servers.h"
#include "app/elevated_continuation.h"
#include "app/program_start.h"
#include "app/settings_file.h"
#include "app/window_logic.h"
#include "base/errors.h"
#include "win32/error_box.h"
#include "win32/main_window.h"
#include "win32/process_start.h"
#include "win32/text_encoding.h"
#include "win32/win32_clock.h"
#include "win32/win32_codec.h"
#include "win32/win32_elevation.h"
#include "win32/win32_host_resolver.h"
#include "win32/win32_locale.h"
#include "win32/win32_logon_tasks.h"
#include "win32/win32_profile.h"
#include "win32/win32_remote_access.h"
#include "win32/win32_startup_shell.h"
#include "win32/win32_window_thread.h"
#include "win32/winsock_layer.h"
#include "win32/worker_threads.h"

namespace tempiko {
namespace {

constexpr wchar_t kInstanceMutex[] = L"tempiko1996";
// The exit code of a start that failed before the message loop could run.
constexpr int kStartFailed = 1;
// How long the elevated continuation of a press waits for the copy that pressed to end.
constexpr DWORD kHandOverWaitMs = 5000;

// This computer's name, so that the relay knows its own address; "" when the system has none.
std::string ComputerName() {
  wchar_t name[MAX_COMPUTERNAME_LENGTH + 1];
  DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
  return GetComputerNameW(name, &size) ? win32::WideToUtf8(std::wstring_view(name, size)) : "";
}

std::vector<std::string> BuiltInServers() {
  return {std::begin(app::kBuiltInServers), std::end(app::kBuiltInServers)};
}

// The dial-up worker's pause between two looks at a link coming up.
void PauseWorker(std::chrono::milliseconds pause) {
  Sleep(static_cast<DWORD>(pause.count()));
}

// The whole program, its members in the order they are made: each part after those it works
// with, so that each ends before them. A part the system refuses (a window, the socket
// library) throws out of the constructor, and what was made goes again.
class Program {
 public:
  Program(HINSTANCE instance, app::SettingsFile& settings, app::StartSwitch start_switch,
          const std::optional<app::Continuation>& continuation)
      : settings_(settings),
        start_switch_(start_switch),
        continuation_(continuation),
        window_(instance),
        controls_(window_.Create()) {}
  // The window's logic goes with the program: first every worker still inside it must end.
  ~Program() {
    window_thread_.Shutdown();
    workers_.JoinAll();
    window_.Detach();
  }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // Creation, the switch's action, and the message loop until the main window is gone.
  // Answers the loop's exit code.
  int Run(int show_command) {
    window_.Attach(logic_.form);
    logic_.form.ActOnSwitch();
    window_.ShowAtStart(show_command);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
      if (!window_.handle() || !IsDialogMessageW(window_.handle(), &msg)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
      }
    }
    return static_cast<int>(msg.wParam);
  }

 private:
  // The system's services.
  app::SettingsFile& settings_;
  const app::StartSwitch start_switch_;
  const std::optional<app::Continuation> continuation_;
  const app::ClockRight clock_right_ = win32::ReadClockRight();
  win32::Win32Clock clock_;
  win32::Win32HostResolver resolver_;
  const calendar::Locale locale_ = win32::ReadUserLocale();
  win32::Win32WindowThread window_thread_;  // also the timers' host
  win32::ThreadWorkerStarter workers_;
  win32::Win32RemoteAccess dialler_;
  const std::vector<std::string> builtin_servers_ = BuiltInServers();

  // The window, its controls, and the Startup folder's shell, whose boxes the window owns.
  win32::MainWindow window_;
  const app::MainControls controls_;
  win32::Win32StartupShell startup_shell_{[this] { return window_.handle(); }};
  win32::Win32ElevatedStart elevated_start_{[this] { return window_.handle(); }};
  win32::Win32LogonTasks logon_tasks_;

  // The window's logic and what it works with: the one wiring of them (app/window_logic.h).
  app::WindowLogic logic_{{.controls = controls_,
                           .shell = window_,
                           .timers = window_thread_,
                           .window = window_thread_,
                           .workers = workers_,
                           .clock = clock_,
                           .resolver = resolver_,
                           .sockets = win32::WinsockLayer::Factory(),
                           .settings = settings_,
                           .locale = locale_,
                           .builtin_servers = builtin_servers_,
                           .computer_name = ComputerName(),
                           .dialler = dialler_,
                           .pause = PauseWorker,
                           .startup_shell = startup_shell_,
                           .elevated_start = elevated_start_,
                           .logon_tasks = logon_tasks_,
                           .start_switch = start_switch_,
                           .clock_right = clock_right_,
                           .continuation = continuation_}};
};

int RunProgram(HINSTANCE instance, int show_command,
               const std::optional<app::Continuation>& continuation) {
  const std::string settings_path = app::SettingsPathFor(win32::ExecutablePath());
  win32::Win32Codec codec;
  win32::Win32Profile profile(settings_path);
  app::SettingsFile settings(profile, codec, settings_path);

  // The switch is read here, once. An unattended start waits its delay before any window
  // exists.
  const app::StartSwitch start_switch = app::ParseStartSwitch(win32::FirstArgument());
  if (start_switch != app::StartSwitch::kNone) {
    Sleep(static_cast<DWORD>(app::StartDelaySeconds(start_switch, settings)) * 1000);
  }

  Program program(instance, settings, start_switch, continuation);
  return program.Run(show_command);
}

}  // namespace
}  // namespace tempiko

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show_command) {
  // The mutex marks this copy as running until the process ends. A second copy ends at once,
  // silently: no window, no file, no signal to the first. The elevated continuation of a press
  // waits a little for the copy that pressed, which ends as soon as this one runs.
  const std::optional<tempiko::app::Continuation> continuation =
      tempiko::app::ParseContinuation(tempiko::win32::Arguments());
  const tempiko::win32::InstanceMutex instance_mutex(tempiko::kInstanceMutex,
                                                     continuation ? tempiko::kHandOverWaitMs : 0);
  if (instance_mutex.AnotherIsRunning())
    return 0;

  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  const INITCOMMONCONTROLSEX controls{
      .dwSize = sizeof(INITCOMMONCONTROLSEX),
      .dwICC = ICC_STANDARD_CLASSES | ICC_BAR_CLASSES | ICC_UPDOWN_CLASS | ICC_TAB_CLASSES};
  InitCommonControlsEx(&controls);

  int exit_code = tempiko::kStartFailed;
  try {
    exit_code = tempiko::RunProgram(instance, show_command, continuation);
  } catch (const tempiko::EAbort&) {
    // Silent by its nature; the start still failed.
  } catch (const std::exception& failure) {
    // The window or its UDP endpoints could not be made (WSAStartup failing, a socket refused):
    // the program cannot run. Say why once, then end.
    tempiko::win32::ShowErrorBox(nullptr, failure.what());
  }

  CoUninitialize();
  return exit_code;
}
