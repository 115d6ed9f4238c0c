// The real main window: a start whose UDP endpoints cannot be made (the socket library refuses
// to start) learns why, and nothing of the window is left to disturb the error box that reports
// it; every control has an id of its own, and every number field room for its widest value;
// the details area keeps the window on its work area; one about box at a time.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>

#include "app/clock_setting_text.h"
#include "app/elevated_start.h"
#include "app/program_endpoints.h"
#include "fakes/fake_clock.h"
#include "fakes/fake_socket_layer.h"
#include "net/udp_endpoint.h"
#include "sync/clock_reader.h"
#include "win32/main_window.h"
#include "win32/text_encoding.h"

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

// A control of the window by its id, however deep in its group boxes and pages it sits.
HWND ControlById(HWND window, int id) {
  struct Search {
    int id;
    HWND found;
  } search{id, nullptr};
  EnumChildWindows(
      window,
      [](HWND child, LPARAM param) -> BOOL {
        auto* s = reinterpret_cast<Search*>(param);
        if (GetDlgCtrlID(child) != s->id)
          return TRUE;
        s->found = child;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

RECT ScreenRectOf(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  return rect;
}

// The width `text` takes in the font the control was given: the font the program asks for, or
// the one the system gives for it (under Wine here, an IPA font).
int TextWidthIn(HWND control, const std::wstring& text, HFONT font_of_its_size = nullptr) {
  HDC dc = GetDC(control);
  const HGDIOBJ before = SelectObject(
      dc, font_of_its_size ? font_of_its_size
                           : reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
  SIZE size{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  SelectObject(dc, before);
  ReleaseDC(control, dc);
  return size.cx;
}

// The widest that `text` is in the control's own font and in the IPA fonts of this machine
// (proportional and fixed) at the same height: a system whose font replacements differ from
// the test prefix's may give the field either.
int WidestTextWidth(HWND control, const std::wstring& text) {
  LOGFONTW own{};
  GetObjectW(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)), sizeof(own), &own);
  int widest = TextWidthIn(control, text);
  for (const wchar_t* face : {L"IPAPGothic", L"IPAGothic"}) {
    LOGFONTW other = own;
    lstrcpynW(other.lfFaceName, face, LF_FACESIZE);
    HFONT font = CreateFontIndirectW(&other);
    widest = std::max(widest, TextWidthIn(control, text, font));
    DeleteObject(font);
  }
  return widest;
}

// Every number field shows its widest value whole (the tolerance's 10000 once showed "0000"),
// and with its arrows it stays on the options page, clear of the caption beside it.
TEST(MainWindowControls, NumberFieldsShowTheirWidestValuesWhole) {
  win32::MainWindow window(GetModuleHandleW(nullptr));
  window.Create();
  constexpr int kDetailsPagesId = 150;
  const struct {
    const char* name;
    int field_id;
    int neighbour_id;  // the caption or unit to the field's right
    std::wstring widest;
  } cases[] = {
      {"delay 0-999", 162, 0, L"999"},
      {"drift without limits", 166, 167, L"-2147483648"},
      {"tolerance 0-10000", 169, 170, L"10000"},
      // Longer periods run as this one: a window timer counts no further.
      {"the longest period", 172, 173,
       std::to_wstring(app::MainForm::kLongestTimerMs / app::MainForm::kHourMs)},
  };
  const RECT page = ScreenRectOf(ControlById(window.handle(), kDetailsPagesId));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HWND field = ControlById(window.handle(), c.field_id);
    ASSERT_NE(field, nullptr);
    RECT shown{};
    SendMessageW(field, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&shown));
    // One pixel more than the text: the caret after its last character.
    EXPECT_GE(shown.right - shown.left, WidestTextWidth(field, c.widest) + 1);

    HWND arrows = GetWindow(field, GW_HWNDNEXT);
    const RECT whole = ScreenRectOf(arrows);
    EXPECT_LE(whole.right, page.right);
    if (c.neighbour_id != 0) {
      HWND neighbour = ControlById(window.handle(), c.neighbour_id);
      wchar_t caption[64] = {};
      GetWindowTextW(neighbour, caption, 64);
      const RECT beside = ScreenRectOf(neighbour);
      EXPECT_LE(whole.right, beside.left);
      EXPECT_LE(beside.left + TextWidthIn(neighbour, caption), page.right);
    }
  }
}

// The status line is the only place a resident program's user reads why the clock was not set:
// the program's own longest texts there show whole, not cut at the window's edge. (The status
// bar draws its text inside its borders, a few pixels in from the left.)
TEST(MainWindowControls, StatusLineShowsTheProgramsLongTextsWhole) {
  win32::MainWindow window(GetModuleHandleW(nullptr));
  window.Create();
  constexpr int kStatusBarId = 140;
  constexpr int kTextIndent = 3;
  HWND status_bar = ControlById(window.handle(), kStatusBarId);
  ASSERT_NE(status_bar, nullptr);
  RECT client{};
  GetClientRect(status_bar, &client);
  int borders[3] = {};  // horizontal, vertical, between parts
  SendMessageW(status_bar, SB_GETBORDERS, 0, reinterpret_cast<LPARAM>(borders));
  const int room = client.right - client.left - 2 * borders[0] - kTextIndent;

  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"a refusal for want of the right", app::ClockSettingFailureText(1314)},
      {"a refusal with its code", app::ClockSettingFailureText(1450)},
      {"a standard account's hint", app::ClockRightHint(app::ClockRight::kNotHeld)},
      {"an elevatable start's hint", app::ClockRightHint(app::ClockRight::kByElevation)},
      {"the prompt declined", app::kElevationDeclined},
      {"the elevated start failed", app::ElevationFailureText(1450)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_LE(WidestTextWidth(status_bar, win32::Utf8ToWide(c.text)), room) << c.text;
  }
}

RECT WorkArea(HWND window) {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
  return monitor.rcWork;
}

TEST(MainWindowPlace, FitInsideMovesAWindowOntoTheArea) {
  const RECT area{0, 0, 1024, 740};
  const struct {
    const char* name;
    RECT place;
    RECT fitted;
  } cases[] = {
      {"inside stays", {100, 100, 500, 300}, {100, 100, 500, 300}},
      {"past the right edge", {800, 100, 1200, 300}, {624, 100, 1024, 300}},
      {"past the bottom", {100, 600, 500, 800}, {100, 540, 500, 740}},
      {"past the left and top", {-50, -20, 350, 180}, {0, 0, 400, 200}},
      {"wider than the area keeps its left edge", {300, 0, 1500, 200}, {0, 0, 1200, 200}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const RECT fitted = win32::FitInside(c.place, area);
    EXPECT_EQ(fitted.left, c.fitted.left);
    EXPECT_EQ(fitted.top, c.fitted.top);
    EXPECT_EQ(fitted.right, c.fitted.right);
    EXPECT_EQ(fitted.bottom, c.fitted.bottom);
  }
}

// 詳細 >> at the right edge of the work area: the wider window moves in, whole on the work
// area, and goes back where it was when the details close.
TEST(MainWindowPlace, DetailsAtTheRightEdgeKeepTheWindowOnTheWorkArea) {
  win32::MainWindow window(GetModuleHandleW(nullptr));
  window.Create();
  const RECT work = WorkArea(window.handle());
  RECT narrow = ScreenRectOf(window.handle());
  const int narrow_width = narrow.right - narrow.left;
  const LONG left = work.right - narrow_width - 5;  // whole, 5 pixels from the edge
  SetWindowPos(window.handle(), nullptr, left, work.top + 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  narrow = ScreenRectOf(window.handle());

  window.SetClientWidth(app::MainForm::kWideWidth);
  const RECT wide = ScreenRectOf(window.handle());
  EXPECT_GT(wide.right - wide.left, narrow_width);
  EXPECT_EQ(wide.right, work.right);
  EXPECT_EQ(wide.top, narrow.top);

  window.SetClientWidth(app::MainForm::kNarrowWidth);
  const RECT back = ScreenRectOf(window.handle());
  EXPECT_EQ(back.left, narrow.left);
  EXPECT_EQ(back.top, narrow.top);
  EXPECT_EQ(back.right, narrow.right);

  // Where the wide window fits, nothing moves either way.
  SetWindowPos(window.handle(), nullptr, work.left + 10, work.top + 10, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER);
  window.SetClientWidth(app::MainForm::kWideWidth);
  EXPECT_EQ(ScreenRectOf(window.handle()).left, work.left + 10);
  window.SetClientWidth(app::MainForm::kNarrowWidth);
  EXPECT_EQ(ScreenRectOf(window.handle()).left, work.left + 10);
}

// The about box is modal, yet the tray's and the system menu's commands still reach the window
// while it is up: asking again brings the one box forward instead of stacking a second.
TEST(MainWindowAboutBox, OneBoxAtATime) {
  win32::MainWindow window(GetModuleHandleW(nullptr));
  window.Create();
  const auto boxes_up = [] {
    int count = 0;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND shown, LPARAM counted) -> BOOL {
          wchar_t caption[32] = {};
          GetWindowTextW(shown, caption, 32);
          if (IsWindowVisible(shown) && lstrcmpW(caption, L"バージョン情報") == 0)
            ++*reinterpret_cast<int*>(counted);
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&count));
    return count;
  };
  int first = -1;
  int after_second_ask = -1;
  // Runs on the modal loop's timer ticks until the box has been shown (the system shows it
  // when its loop first falls idle).
  static std::function<bool()> while_up;
  while_up = [&] {
    first = boxes_up();
    if (first == 0)
      return false;
    window.ShowAboutBox();  // returns at once
    after_second_ask = boxes_up();
    HWND box = FindWindowW(nullptr, L"バージョン情報");
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    return true;
  };
  const UINT_PTR timer = SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR timer_id, DWORD) {
    if (while_up())
      KillTimer(nullptr, timer_id);
  });
  window.ShowAboutBox();
  KillTimer(nullptr, timer);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(after_second_ask, 1);
  EXPECT_EQ(boxes_up(), 0);
}

}  // namespace
}  // namespace tempiko
