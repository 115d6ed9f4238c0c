#include "win32/controls/memo.h"

#include <commctrl.h>

namespace tempiko::win32 {
namespace {

// The keys the log asks of the dialog manager (the window's message loop). A multi-line edit
// asks for all of them and then treats its parent as a dialog: Tab becomes WM_NEXTDLGCTL and
// Esc WM_CLOSE to the page it sits on, which knows neither; Tab stayed in the log. Without
// them the dialog manager moves the focus on Tab and Shift+Tab and takes Esc, as it does from
// every other control. Enter stays with the log, where it does nothing.
LRESULT LogDialogCode(LRESULT edit_code, const MSG* key) {
  LRESULT code = edit_code & ~static_cast<LRESULT>(DLGC_WANTALLKEYS | DLGC_WANTTAB);
  if (key && key->message == WM_KEYDOWN && key->wParam == VK_RETURN)
    code |= DLGC_WANTMESSAGE;
  return code;
}

}  // namespace

Win32Memo::Win32Memo(const ControlParent& parent, const ControlSpec& setup)
    : Win32Control(parent, setup.font) {
  AddPart(L"EDIT", L"",
          ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL | WS_TABSTOP | WS_GROUP,
          setup.id, setup.bounds, WS_EX_CLIENTEDGE);
  // The log of a program that stays in the tray for weeks outgrows the default 30 000 characters.
  SendMessageW(handle(), EM_SETLIMITTEXT, 0, 0);
  // The subclass holds nothing of the object: it ends with the window.
  SetWindowSubclass(handle(), &Win32Memo::Subclass, 0, 0);
}

LRESULT CALLBACK Win32Memo::Subclass(HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                                     UINT_PTR, DWORD_PTR) {
  const LRESULT result = DefSubclassProc(window, message, wparam, lparam);
  if (message == WM_GETDLGCODE)
    return LogDialogCode(result, reinterpret_cast<const MSG*>(lparam));
  return result;
}

void Win32Memo::Append(const std::string& line) {
  const std::wstring text = Utf8ToWide(line) + L"\r\n";
  const int end = GetWindowTextLengthW(handle());
  SendMessageW(handle(), EM_SETSEL, static_cast<WPARAM>(end), end);
  SendMessageW(handle(), EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
  SendMessageW(handle(), EM_SCROLLCARET, 0, 0);
  if (++line_count_ > kMaxLines)
    DropOldestLines(line_count_ - kLinesKept);
}

void Win32Memo::DropOldestLines(std::size_t count) {
  // Lines as appended, not as wrapped on screen: the cut goes after the count-th CR LF.
  const std::wstring text = WindowText(handle());
  std::size_t cut = 0;
  for (std::size_t i = 0; i < count && cut != std::wstring::npos; ++i) {
    cut = text.find(L"\r\n", cut);
    if (cut != std::wstring::npos)
      cut += 2;
  }
  if (cut == std::wstring::npos)
    cut = text.size();
  SendMessageW(handle(), EM_SETSEL, 0, static_cast<LPARAM>(cut));
  SendMessageW(handle(), EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(L""));
  const int end = GetWindowTextLengthW(handle());
  SendMessageW(handle(), EM_SETSEL, static_cast<WPARAM>(end), end);
  SendMessageW(handle(), EM_SCROLLCARET, 0, 0);
  line_count_ -= count;
}

std::vector<std::string> Win32Memo::Lines() const {
  const std::wstring text = WindowText(handle());
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(L"\r\n", start);
    if (end == std::wstring::npos)
      end = text.size();
    lines.push_back(WideToUtf8(std::wstring_view(text).substr(start, end - start)));
    start = end + 2;
  }
  return lines;
}

}  // namespace tempiko::win32
