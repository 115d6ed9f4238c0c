/*
 * Builds the shell's record for the main window's notification icon and sends it to add, retitle
 * or remove the icon, turns the icon's mouse callbacks into events, and opens the tray menu.
 * Record is the single source of that record, so the window, icon id 1, callback message, icon and
 * cut tip stay the same across NIM_ADD, NIM_MODIFY and NIM_DELETE. OnCallback stores the cursor
 * position that ShowMenu later opens the menu at, so a callback has to come before the menu.
 */
#include "win32/tray_icon.h"

#include <shellapi.h>

#include <algorithm>
#include <iterator>
#include <string_view>
#include <utility>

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

std::size_t TipUnitsKept(std::wstring_view tip) {
  // One unit less than szTip holds, so the copied tip always leaves the field's last unit as its
  // terminating zero.
  constexpr std::size_t kField = std::size(NOTIFYICONDATAW{}.szTip) - 1;
  std::size_t length = std::min(tip.size(), kField);
  // A surrogate half is dropped only when the tip was cut: a 200-unit tip whose 127th unit opens a
  // pair keeps 126 units, while a tip that fits whole keeps every unit.
  if (length < tip.size() && length > 0 && IS_HIGH_SURROGATE(tip[length - 1]))
    --length;
  return length;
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

void TrayIcon::SetTip(std::wstring tip) {
  tip_ = std::move(tip);
  NOTIFYICONDATAW data = Record();
  // Only the tip is named, so this modify leaves the icon and the callback message as they were.
  data.uFlags = NIF_TIP;
  Shell_NotifyIconW(NIM_MODIFY, &data);  // fails harmlessly while there is no icon
}

TrayEvent TrayIcon::OnCallback(LPARAM lparam) {
  // The position is taken now, when the click arrives, not later when ShowMenu runs.
  GetCursorPos(&cursor_);
  return TrayEventOf(lparam);
}

void TrayIcon::ShowMenu() {
  const UniqueMenu menu(CreatePopupMenu());
  for (const app::MenuItem& item : app::MainForm::kTrayMenu) {
    // The caption "-" marks a separator; every other item is a command.
    if (std::string_view(item.caption) == "-") {
      AppendMenuW(menu.get(), MF_SEPARATOR, 0, nullptr);
    } else {
      AppendMenuW(menu.get(), MF_STRING, static_cast<UINT_PTR>(item.command),
                  Utf8ToWide(item.caption).c_str());
    }
  }
  // Without TPM_RETURNCMD the chosen command is not returned here but posted to window_ as
  // WM_COMMAND.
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
  // Only the kept units are copied into the zero-filled field, so the tip is always terminated.
  std::copy_n(tip_.begin(), TipUnitsKept(tip_), record.szTip);
  return record;
}

}  // namespace tempiko::win32
