#include "win32/tray_icon.h"

#include <shellapi.h>

#include <iterator>
#include <string_view>

#include "app/main_form.h"
#include "win32/owned.h"
#include "win32/text_encoding.h"

namespace tempiko::win32 {

TrayEvent TrayEventOf(LPARAM mouse_message) {
  switch (mouse_message) {
    case WM_LBUTTONUP:
      return TrayEvent::kClicked;
    case WM_RBUTTONUP:
      return TrayEvent::kMenuAsked;
    default:
      return TrayEvent::kNone;
  }
}

bool TrayIcon::Add() {
  NOTIFYICONDATAW data = Record();
  // Adding an icon that exists fails; modifying it then keeps a single icon.
  return Shell_NotifyIconW(NIM_ADD, &data) || Shell_NotifyIconW(NIM_MODIFY, &data);
}

void TrayIcon::Remove() {
  NOTIFYICONDATAW data = Record();
  Shell_NotifyIconW(NIM_DELETE, &data);
}

TrayEvent TrayIcon::OnCallback(LPARAM lparam) {
  GetCursorPos(&cursor_);
  return TrayEventOf(lparam);
}

void TrayIcon::ShowMenu() {
  const UniqueMenu menu(CreatePopupMenu());
  for (const app::MenuItem& item : app::MainForm::kTrayMenu) {
    if (std::string_view(item.caption) == "-") {
      AppendMenuW(menu.get(), MF_SEPARATOR, 0, nullptr);
    } else {
      AppendMenuW(menu.get(), MF_STRING, static_cast<UINT_PTR>(item.command),
                  Utf8ToWide(item.caption).c_str());
    }
  }
  TrackPopupMenu(menu.get(), TPM_RIGHTBUTTON, cursor_.x, cursor_.y, 0, window_, nullptr);
  // A benign message after the menu: without it, the system can take the next click on the
  // icon as the one that closes this menu (as TrackPopupMenu's documentation tells).
  PostMessageW(window_, WM_NULL, 0, 0);
}

NOTIFYICONDATAW TrayIcon::Record() const {
  NOTIFYICONDATAW record{.cbSize = sizeof(NOTIFYICONDATAW),
                         .hWnd = window_,
                         .uID = 1,
                         .uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP,
                         .uCallbackMessage = kCallbackMessage,
                         .hIcon = icon_,
                         .szTip = {},
                         .dwState = 0,
                         .dwStateMask = 0,
                         .szInfo = {},
                         .uTimeout = 0,
                         .szInfoTitle = {},
                         .dwInfoFlags = 0,
                         .guidItem = {},
                         .hBalloonIcon = nullptr};
  wcsncpy(record.szTip, tip_, std::size(record.szTip) - 1);
  return record;
}

}  // namespace tempiko::win32
