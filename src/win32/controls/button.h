#pragma once

#include <functional>

#include "ui/controls.h"
#include "win32/controls/control_base.h"

namespace tempiko::win32 {

// A push button. OnClick (through the port's Click) is raised when the parent routes the
// button's BN_CLICKED to the host. A default button is the one Enter presses.
class Win32Button : public Win32TextControl<ui::Button> {
 public:
  enum class Kind { kPush, kDefault };
  Win32Button(const ControlParent& parent, const ControlSpec& setup, Kind kind = Kind::kPush);
  ~Win32Button() override;

  // Raised when any mouse button goes down on the button, before any click.
  std::function<void()> OnMouseDown;
  // Raised when the Space key goes down on the focused button: the keyboard's press, at the
  // moment a mouse button would go down. The key's auto-repeat raises nothing more.
  std::function<void()> OnSpaceDown;

  void OnCommand(HWND from, WORD code) override;

  // BCM_SETSHIELD; the button remembers what it was told, as the system answers no question.
  bool Shield() const override { return shield_; }
  void SetShield(bool shown) override;

 private:
  bool shield_ = false;
  static LRESULT CALLBACK Subclass(HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                                   UINT_PTR id, DWORD_PTR self);
};

// A check box whose state the user toggles. OnClick follows the user's clicks only: setting
// the state from the program raises nothing, as with the in-memory check box.
class Win32CheckBox : public Win32Control<ui::CheckBox> {
 public:
  Win32CheckBox(const ControlParent& parent, const ControlSpec& setup);

  bool Checked() const override;
  void SetChecked(bool checked) override;

  std::function<void()> OnClick;

  void OnCommand(HWND from, WORD code) override;
};

}  // namespace tempiko::win32
