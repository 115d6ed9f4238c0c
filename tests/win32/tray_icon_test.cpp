// The tray icon's callback as the window's logic hears it: the mouse messages the icon reports,
// by their real numbers, and the two that are events; and what of a tip its record keeps.
#include "win32/tray_icon.h"

#include <gtest/gtest.h>

#include <string>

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

// The tip field holds 127 units and its zero; a character beyond the basic plane takes two.
TEST(TrayIcon, TipFieldKeepsWholeCharacters) {
  const std::wstring pair = L"\xD83D\xDD52";  // U+1F552
  const struct {
    const char* name;
    std::wstring tip;
    std::size_t kept;
  } cases[] = {
      {"Short", L"Tempiko", 7},
      {"ExactFit", std::wstring(127, L'x'), 127},
      {"Longer", std::wstring(200, L'x'), 127},
      {"PairEndingAtTheField", std::wstring(125, L'x') + pair + L"y", 127},
      {"PairAcrossTheEnd", std::wstring(126, L'x') + pair, 126},
      {"PairFitsWhole", std::wstring(125, L'x') + pair, 127},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(win32::TipUnitsKept(c.tip), c.kept) << c.name;
  }
}

}  // namespace
}  // namespace tempiko
