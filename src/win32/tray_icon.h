#pragma once

#include <windows.h>

#include <shellapi.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace tempiko::win32 {

// What the icon's callback means to the window's logic.
enum class TrayEvent {
  kNone,       // nothing the program acts on: the window's default handling
  kClicked,    // the left button let go over the icon: the window comes back
  kMenuAsked,  // the right button let go over the icon: the tray menu opens
};

// The icon reports its mouse messages in the callback's lParam (the first notification
// version, which the program keeps): WM_LBUTTONUP and WM_RBUTTONUP are events, the others not.
TrayEvent TrayEventOf(LPARAM mouse_message);

// How many units of `tip` the record's tip field keeps: all that fit before its terminating zero
// (127), a surrogate pair whole or not at all.
std::size_t TipUnitsKept(std::wstring_view tip);

// The main window's icon in the notification area: icon 1 of the window, the program's icon
// with the title first in its tip, its mouse messages sent to the window as kCallbackMessage; and
// the tray menu, which opens where the cursor was when the callback came.
class TrayIcon {
 public:
  static constexpr UINT kCallbackMessage = WM_USER + 101;  // 1125

  // `icon` is shared: it outlives the tray icon.
  TrayIcon(HWND window, HICON icon, std::wstring tip)
      : window_(window), icon_(icon), tip_(std::move(tip)) {}

  // Answers whether the system took the icon. Adding it while it is there shows no second one.
  bool Add();
  void Remove();
  // The tip from now on; an icon that is there shows it at once (NIM_MODIFY). A tip longer than
  // the record's field is cut before the last whole character that fits.
  void SetTip(std::wstring tip);
  // kCallbackMessage's lParam: its event. Reads the cursor first, for the menu that may follow.
  TrayEvent OnCallback(LPARAM lparam);
  // The tray menu (MainForm::kTrayMenu) at the cursor position the last callback read; its
  // commands go to the window as WM_COMMAND.
  void ShowMenu();

 private:
  NOTIFYICONDATAW Record() const;

  HWND window_;
  HICON icon_;
  std::wstring tip_;
  POINT cursor_{};
};

}  // namespace tempiko::win32
