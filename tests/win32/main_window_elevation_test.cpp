// The real main window of a start that can be elevated, with the system's prompt declined: the
// window's logic on the real controls, its status line as the user sees it. Wine's "runas"
// never declines, so the prompt's answer is scripted here; the window is saved as a picture
// (build/mingw/screenshots/elevation-declined.bmp) for a person to look at.
#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "app/elevated_start.h"
#include "app/settings_file.h"
#include "app/window_logic.h"
#include "fakes/fake_clock.h"
#include "fakes/fake_elevated_start.h"
#include "fakes/fake_logon_tasks.h"
#include "fakes/fake_remote_access.h"
#include "fakes/fake_socket_layer.h"
#include "fakes/fake_startup_shell.h"
#include "fakes/scripted_host_resolver.h"
#include "message_pump.h"
#include "posix/ini_profile.h"
#include "win32/main_window.h"
#include "win32/process_start.h"
#include "win32/text_encoding.h"
#include "win32/win32_codec.h"
#include "win32/win32_window_thread.h"
#include "win32/worker_threads.h"

namespace tempiko {
namespace {

// Control ids the window gives its connect button and status bar; the test reaches both through
// GetDlgItem on the main window.
constexpr int kConnectButtonId = 131;
constexpr int kStatusBarId = 140;

std::string WindowText(HWND window) {
  // Text longer than 255 characters is cut, because the buffer also holds the terminating zero.
  wchar_t text[256] = {};
  GetWindowTextW(window, text, 256);
  return win32::WideToUtf8(text);
}

// The window's pixels as the screen shows them, as a 24-bit bitmap file.
void SaveWindowPicture(HWND window, const std::string& path) {
  RECT rect{};
  GetWindowRect(window, &rect);
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  HGDIOBJ old = SelectObject(memory, bitmap);
  // Copies from the screen, not from the window, so the picture shows whatever lies over the
  // window's rectangle at that moment.
  BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
  // The bitmap is selected out of the memory context before GetDIBits, which needs a bitmap that
  // is not selected into any device context.
  SelectObject(memory, old);
  BITMAPINFOHEADER info{};
  info.biSize = sizeof(info);
  info.biWidth = width;
  info.biHeight = height;
  // A positive height makes the rows bottom-up, the order a bitmap file stores them in.
  info.biPlanes = 1;
  info.biBitCount = 24;
  info.biCompression = BI_RGB;
  // Each row is padded to a multiple of four bytes; for a width of 101 pixels, 303 + 3 = 306,
  // masked to 304.
  const int row = (width * 3 + 3) & ~3;
  std::vector<char> pixels(static_cast<std::size_t>(row) * height);
  GetDIBits(memory, bitmap, 0, height, pixels.data(), reinterpret_cast<BITMAPINFO*>(&info),
            DIB_RGB_COLORS);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  BITMAPFILEHEADER file{};
  file.bfType = 0x4D42;  // "BM"
  file.bfOffBits = sizeof(file) + sizeof(info);
  file.bfSize = file.bfOffBits + static_cast<DWORD>(pixels.size());
  FILE* out = _wfopen(win32::Utf8ToWide(path).c_str(), L"wb");
  // On failure the assertion returns from this function at once, so nothing is written.
  ASSERT_NE(out, nullptr);
  std::fwrite(&file, sizeof(file), 1, out);
  std::fwrite(&info, sizeof(info), 1, out);
  std::fwrite(pixels.data(), 1, pixels.size(), out);
  std::fclose(out);
}

// A settings file of the test's own in the temporary folder, gone with the test.
struct ScratchSettings {
  ScratchSettings() {
    wchar_t folder[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, folder);
    path = win32::WideToUtf8(folder) + "tempiko-elevation-test.ini";
    FILE* out = _wfopen(win32::Utf8ToWide(path).c_str(), L"wb");
    // The one server listed is the same address as builtin_servers in the test; the file is opened
    // in binary mode, so the CRLF line ends are written as given.
    std::fputs("[Option]\r\nServer=0\r\n[Server]\r\n127.0.0.1=\r\n", out);
    std::fclose(out);
  }
  ~ScratchSettings() { DeleteFileW(win32::Utf8ToWide(path).c_str()); }
  std::string path;
};

// build/mingw/screenshots, beside the folder of this test program.
std::string ScreenshotPath(const std::string& name) {
  // Drops the program's name and then two more folders, so the pictures go two levels above the
  // folder that holds the test program.
  const std::string exe = win32::ExecutablePath();
  const std::string tests = exe.substr(0, exe.find_last_of('\\'));
  const std::string build = tests.substr(0, tests.find_last_of('\\'));
  const std::string root = build.substr(0, build.find_last_of('\\'));
  // When the folder already exists this call fails, and its result is not checked.
  CreateDirectoryW(win32::Utf8ToWide(root + "\\screenshots").c_str(), nullptr);
  return root + "\\screenshots\\" + name;
}

TEST(MainWindowElevationTest, DeclinedPromptLeavesTheWindowWithItsStatusLine) {
  const ScratchSettings scratch;
  posix::IniProfile profile(scratch.path);
  win32::Win32Codec codec;
  app::SettingsFile settings(profile, codec, scratch.path);
  const calendar::Locale locale = calendar::Locale::Japanese();
  const std::vector<std::string> builtin_servers = {"127.0.0.1"};
  fakes::FakeClock clock;
  fakes::ScriptedHostResolver resolver;
  fakes::FakeSockets client_sockets;
  fakes::FakeSockets relay_sockets;
  int made_endpoints = 0;
  fakes::FakeRemoteAccess dialler;
  fakes::FakeStartupShell startup_shell;
  fakes::FakeElevatedStart elevated_start;
  fakes::FakeLogonTasks logon_tasks;
  // Every elevated start the logic asks for gets this scripted refusal and its error code.
  elevated_start.answer = {.outcome = app::ElevatedStart::Outcome::kDeclined, .error = 1223};

  win32::Win32WindowThread window_thread;
  win32::ThreadWorkerStarter workers;
  win32::MainWindow window(GetModuleHandleW(nullptr));
  // The window's controls must exist before the logic is built, because the logic is given them.
  const app::MainControls controls = window.Create();
  {
    // The pause does nothing, so the logic never waits on real time, and the clock right held by
    // elevation sends the connect press to elevated_start.
    app::WindowLogic logic{
        {.controls = controls,
         .shell = window,
         .timers = window_thread,
         .window = window_thread,
         .workers = workers,
         .clock = clock,
         .resolver = resolver,
         .sockets =
             [&](net::SocketEvents& events, const net::ArrivalClock& arrival_clock) {
               // The first endpoint factory call gets the client sockets and every later call gets
               // the relay sockets; made_endpoints counts the calls.
               return (made_endpoints++ == 0 ? client_sockets : relay_sockets)
                   .Factory()(events, arrival_clock);
             },
         .settings = settings,
         .locale = locale,
         .builtin_servers = builtin_servers,
         .computer_name = "",
         .dialler = dialler,
         .pause = [](std::chrono::milliseconds) {},
         .startup_shell = startup_shell,
         .elevated_start = elevated_start,
         .logon_tasks = logon_tasks,
         .start_switch = app::StartSwitch::kNone,
         .clock_right = app::ClockRight::kByElevation,
         .continuation = std::nullopt}};
    // The form belongs to logic, which goes at the closing brace, so the window is detached from
    // it before then.
    window.Attach(logic.form);
    window.ShowAtStart(SW_SHOWNORMAL);
    // BM_CLICK is sent, so the click is handled before SendMessageW returns; the status text may
    // still change later through pumped messages.
    SendMessageW(GetDlgItem(window.handle(), kConnectButtonId), BM_CLICK, 0, 0);
    HWND status_bar = GetDlgItem(window.handle(), kStatusBarId);
    const std::string declined = app::kElevationDeclined;
    EXPECT_TRUE(test::PumpMessagesUntil([&] { return WindowText(status_bar) == declined; }));
    // Exactly one elevated start was asked for, so the press did not retry after the refusal.
    EXPECT_EQ(elevated_start.starts.size(), 1u);
    EXPECT_TRUE(IsWindowVisible(window.handle()));       // this copy stays
    // The condition is never true, so messages are pumped for the whole limit of 300 and paint
    // messages are handled before the capture.
    test::PumpMessagesUntil([] { return false; }, 300);  // drawn
    SaveWindowPicture(window.handle(), ScreenshotPath("elevation-declined.bmp"));
    // The window thread stops and the workers are joined before the detach, so no queued or
    // running work reaches the logic after it is gone.
    window_thread.Shutdown();
    workers.JoinAll();
    window.Detach();
  }
}

}  // namespace
}  // namespace tempiko
