// The tray icon's callback as the window's logic hears it: the mouse messages the icon reports,
// by their real numbers, and the two that are events.
#include "win32/tray_icon.h"

#include <gtest/gtest.h>

namespace tempiko {
namespace {

using win32::TrayEvent;

TEST(TrayIcon, OnlyAButtonLetGoOverTheIconIsAnEvent) {
  const struct {
    LPARAM mouse_message;
    TrayEvent event;
  } cases[] = {
      {WM_LBUTTONUP, TrayEvent::kClicked},    // 514: the window comes back
      {WM_RBUTTONUP, TrayEvent::kMenuAsked},  // 517: the tray menu
      {WM_MOUSEMOVE, TrayEvent::kNone},       // 512: passed to DefWindowProc
      {WM_LBUTTONDOWN, TrayEvent::kNone},    {WM_RBUTTONDOWN, TrayEvent::kNone},
      {WM_LBUTTONDBLCLK, TrayEvent::kNone},  {0, TrayEvent::kNone},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(win32::TrayEventOf(c.mouse_message), c.event) << c.mouse_message;
  }
}

}  // namespace
}  // namespace tempiko
