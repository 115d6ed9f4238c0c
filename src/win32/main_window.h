#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/main_controls.h"
#include "app/main_form.h"
#include "app/window_shell.h"
#include "win32/controls/button.h"
#include "win32/controls/combo_box.h"
#include "win32/controls/control_host.h"
#include "win32/controls/group_box.h"
#include "win32/controls/label.h"
#include "win32/controls/memo.h"
#include "win32/controls/panel.h"
#include "win32/controls/picture.h"
#include "win32/controls/spin_edit.h"
#include "win32/controls/status_bar.h"
#include "win32/owned.h"
#include "win32/tray_icon.h"

namespace tempiko::win32 {

class AboutBox;

// `place` moved, not resized, so that it lies inside `area` when it fits; a window larger than
// the area keeps its left and top edges on it.
RECT FitInside(RECT place, const RECT& area);

// The real main window "TForm1": its controls at their places, the application's taskbar
// window, the tray icon and the menus. It lays the window out and routes each of its events,
// and each of its controls', to the handler of MainForm that has its name; MainForm reaches
// the window system back through WindowShell.
class MainWindow final : public app::WindowShell {
 public:
  static constexpr wchar_t kClassName[] = L"TForm1";
  static constexpr wchar_t kApplicationClass[] = L"TApplication";
  static constexpr wchar_t kTitle[] = L"Tempiko！";
  static constexpr int kClientHeight = 182;

  explicit MainWindow(HINSTANCE instance);
  ~MainWindow() override;
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  // Creates the windows and their controls, and answers the controls as the window's logic
  // sees them. Throws WindowRefused when the system refuses a window; the program cannot run
  // then.
  app::MainControls Create();
  // From now on the window's events go to `form`, beginning with its creation (OnCreate).
  void Attach(app::MainForm& form);
  // No event reaches the form any more: before the form goes.
  void Detach() { form_ = nullptr; }
  // Shows the window as the message loop starts, unless creation kept it in the tray.
  void ShowAtStart(int show_command);
  HWND handle() const { return window_.get(); }

  // WindowShell.
  void ShowMainWindow() override;
  void HideMainWindow() override;
  void BringToFront() override;
  void CloseMainWindow() override;
  void SetClientWidth(int width) override;
  void SetDetailsVisible(bool visible) override;
  void ShowPage(int page) override;
  void KeepHiddenAtStart() override { keep_hidden_ = true; }
  void RestoreApplication() override;
  void MinimizeApplication() override;
  bool AddTrayIcon() override;
  void RemoveTrayIcon() override;
  void SetTrayTip(const std::string& tip) override;
  void ShowTrayMenu() override;
  int OpenHelp() override;
  void ShowAboutBox() override;
  std::optional<std::string> AskPattern(const std::string& current,
                                        const PatternRefusal& refusal) override;
  std::optional<std::string> AskCredential(Credential credential) override;
  void ShowError(const std::string& text) override;

 private:
  struct Controls;
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  static LRESULT CALLBACK ApplicationProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT Handle(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  void CreateApplicationWindow();
  void CreateMainWindow();
  void CentreOnScreen();
  // The layout, part by part, in the order the controls are made, which is also their Tab
  // order.
  void BuildControls();
  void BuildServerGroup(Controls& c, const ControlParent& root);
  void BuildComputerGroup(Controls& c, const ControlParent& root);
  void BuildButtons(Controls& c, const ControlParent& root);
  void BuildDetailsPages(Controls& c, const ControlParent& root);
  void BuildOptionsPage(Controls& c, const ControlParent& options);
  app::MainControls LogicView() const;
  void BindEvents();
  void AppendSystemMenu();
  void OnTrayMessage(LPARAM lparam);
  void OnPowerBroadcast(WPARAM event);
  void OnDpiChanged(UINT dpi);
  RECT KeepOnWorkArea(RECT place);
  RECT MoveBackFromWidening(RECT place);
  void Guarded(const std::function<void()>& handler);

  HINSTANCE instance_;
  UniqueWindow application_;
  // Destroyed by itself when closed; the owner forgets it then (WM_NCDESTROY).
  UniqueWindow window_;
  HICON icon_ = nullptr;  // the program's icon, shared (LoadIcon): never destroyed
  UINT taskbar_created_ = 0;
  int client_width_ = app::MainForm::kNarrowWidth;
  POINT moved_by_widening_{};  // how far the last widening moved the window to keep it whole
  bool keep_hidden_ = false;
  std::unique_ptr<TrayIcon> tray_;
  std::unique_ptr<ControlHost> host_;
  std::unique_ptr<Controls> controls_;
  app::MainForm* form_ = nullptr;  // the window's logic, while attached
  // The about box while it is up. Its modal loop still lets the tray's and the system menu's
  // commands through: one box at a time, brought forward when asked for again.
  AboutBox* about_box_ = nullptr;
};

}  // namespace tempiko::win32
