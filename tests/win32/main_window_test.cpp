// The real main window: a start whose UDP endpoints cannot be made (the socket library refuses
// to start) learns why, and nothing of the window is left to disturb the error box that reports
// it; and every control has an id of its own.
#include <gtest/gtest.h>

#include <windows.h>

#include <map>
#include <string>

#include "app/program_endpoints.h"
#include "fakes/fake_clock.h"
#include "fakes/fake_socket_layer.h"
#include "net/udp_endpoint.h"
#include "sync/clock_reader.h"
#include "win32/main_window.h"

namespace tempiko {
namespace {

constexpr int kWsaSysNotReady = 10091;

// As the program's start makes them: the window first, then the endpoints, which fail; the
// window, which no form was attached to yet, goes with the failed start.
TEST(MainWindowStart, RefusedEndpointsReachTheStartAndLeaveNoWindowNorQuitRequest) {
  fakes::FakeSockets sockets;
  sockets.startup_errors = {kWsaSysNotReady};
  fakes::FakeClock clock;
  sync::ClockReader reader{clock};

  std::string failure;
  try {
    win32::MainWindow window(GetModuleHandleW(nullptr));
    window.Create();
    const app::ProgramEndpoints endpoints(sockets.Factory(), [&] { return reader.UtcNow().value; });
  } catch (const net::UdpSocketError& e) {
    failure = e.what();
  }
  EXPECT_EQ(failure, "Unknown Error No. 10091");
  EXPECT_EQ(FindWindowW(win32::MainWindow::kClassName, nullptr), nullptr);
  EXPECT_EQ(FindWindowW(win32::MainWindow::kApplicationClass, nullptr), nullptr);
  // A quit request left in the queue would end the error box the moment it opens.
  MSG msg;
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

// Tests and their probe find each control by its id: no two controls of the window may share
// one. (A drop-down list's own edit field is the list's part, with the id the system gives it.)
TEST(MainWindowControls, EachHasAnIdOfItsOwn) {
  win32::MainWindow window(GetModuleHandleW(nullptr));
  window.Create();

  std::multimap<int, std::wstring> controls;  // id -> the control's text
  EnumChildWindows(
      window.handle(),
      [](HWND child, LPARAM found) -> BOOL {
        wchar_t parent_class[32] = {};
        GetClassNameW(GetParent(child), parent_class, 32);
        const int id = GetDlgCtrlID(child);
        if (id > 0 && lstrcmpiW(parent_class, L"ComboBox") != 0) {
          wchar_t text[64] = {};
          GetWindowTextW(child, text, 64);
          reinterpret_cast<std::multimap<int, std::wstring>*>(found)->emplace(id, text);
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&controls));
  ASSERT_GT(controls.size(), 30u);
  for (const auto& [id, text] : controls)
    EXPECT_EQ(controls.count(id), 1u) << "id " << id << " is shared";
}

}  // namespace
}  // namespace tempiko
