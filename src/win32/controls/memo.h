#pragma once

#include "ui/controls.h"
#include "win32/controls/control_base.h"

namespace tempiko::win32 {

// The log: a multi-line read-only edit with a vertical scroll bar. Each line ends with CR LF;
// appending a line scrolls to the end. It keeps the keys that move through and select its text;
// Tab, Shift+Tab and Esc are the window's, as in every other control.
class Win32Memo : public Win32Control<ui::Memo> {
 public:
  Win32Memo(const ControlParent& parent, const ControlSpec& setup);

  void Append(const std::string& line) override;
  std::vector<std::string> Lines() const override;

 private:
  static LRESULT CALLBACK Subclass(HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                                   UINT_PTR, DWORD_PTR);
  void DropOldestLines(std::size_t count);

  std::size_t line_count_ = 0;  // the text changes only through Append
};

}  // namespace tempiko::win32
