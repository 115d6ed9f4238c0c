/*
 * Builds and runs the program's Win32 main window: a hidden, zero-sized application window that
 * carries the taskbar button, the main window it owns, a tray icon, and the controls laid out in
 * groups inside a control host. Create must come first: it makes the windows, tray and controls
 * and hands back references to the controls for the logic. Attach then takes the MainForm, binds
 * the control events and calls OnCreate. Messages reach Handle through WindowProc; the host routes
 * them first, and the rest go to the form through Guarded, which drops EAbort and shows any other
 * exception in an error box. Until Attach, form_ is null and the form is skipped.
 */
#include "win32/main_window.h"

#include <shellapi.h>

#include <algorithm>

#include "win32/dialogs/about_box.h"
#include "win32/dialogs/input_dialog.h"
#include "win32/error_box.h"
#include "win32/resource.h"
#include "win32/text_encoding.h"

namespace tempiko::win32 {
namespace {

// Also handed to AdjustWindowRectEx in SetClientWidth, so the computed frame matches the created
// window. There is no sizing border and no minimise box: minimising goes through the application
// window.
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
// The clock labels' colours: the offset label is lime on black, the running clock aqua on black.
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kLime = RGB(0, 255, 0);
constexpr COLORREF kAqua = RGB(0, 255, 255);

// Child-window ids, so that a test probe finds each control with GetDlgItem.
enum ControlId : int {
  kServerGroupId = 110,
  kServerPictureId,
  kServerBoxId,
  kOffsetCaptionId,
  kOffsetLabelId,
  kComputerGroupId = 120,
  kComputerPictureId,
  kClockCaptionId,
  kClockLabelId,
  kConnectButtonId = 131,
  kExitButtonId,
  kRegisterButtonId,
  kUnregisterButtonId,
  kZeroButtonId,
  kDetailsButtonId,
  kPageButtonId,
  kStatusBarId = 140,
  kDetailsPagesId = 150,
  kLogId,
  kStartupGroupId = 160,
  kDelayCaptionId,
  kDelayFieldId,
  kEntryGroupId,
  kEntryBoxId,
  kDriftGroupId,
  kDriftFieldId,
  kDriftUnitId,
  kStartOptionId,
  kToleranceFieldId,
  kToleranceCaptionId,
  kRelayBoxId,
  kPeriodFieldId,
  kPeriodCaptionId,
  kStartOptionItemsId = 180,  // the start option's two buttons: ids of their own
};

// The monitor nearest the window, so that even a window lying off every monitor gets one; rcWork
// is the monitor minus the taskbar and other docked bars.
RECT WorkAreaOf(HWND window) {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
  return monitor.rcWork;
}

}  // namespace

// Example: area {0,0,1000,800} and place {900,100,1200,300}. The first offset is min(0, 1000-1200)
// = -200, giving {700,100,1000,300}, and the second is max(0, 0-700) = 0. A window 1200 wide with
// its left edge at 0 first moves to -200 and then back to 0, so its right edge is the part left
// hanging off.
RECT FitInside(RECT place, const RECT& area) {
  // Right and bottom edges first, then the left and top: a window larger than the area keeps
  // its caption and left edge on it.
  OffsetRect(&place, std::min(0L, area.right - place.right),
             std::min(0L, area.bottom - place.bottom));
  OffsetRect(&place, std::max(0L, area.left - place.left), std::max(0L, area.top - place.top));
  return place;
}

namespace {

FontSpec ClockFont() {
  FontSpec font;
  font.pixel_height = 13;
  return font;
}

}  // namespace

// Every control of the window; BuildControls gives each its caption, place and id.
struct MainWindow::Controls {
  // Each control is owned here and goes when controls_ is reset. A group's Inside() parent serves
  // its children, so a group is built before what it holds.
  std::unique_ptr<Win32GroupBox> server_group, computer_group, drift_group, entry_group,
      startup_group;
  std::unique_ptr<Win32Picture> server_picture, computer_picture;
  std::unique_ptr<Win32ComboBox> server_box, entry_box;
  std::unique_ptr<Win32Label> offset_label, offset_caption, clock_caption, clock_label,
      tolerance_caption, drift_unit, period_caption, delay_caption;
  std::unique_ptr<Win32Button> connect_button, exit_button, register_button, unregister_button,
      zero_button, details_button, page_button;
  std::unique_ptr<Win32StatusBar> status_bar;
  std::unique_ptr<Win32PageControl> details_pages;
  std::unique_ptr<Win32Memo> log;
  std::unique_ptr<Win32SpinEdit> tolerance_field, drift_field, period_field, delay_field;
  std::unique_ptr<Win32CheckBox> relay_box;
  std::unique_ptr<Win32RadioGroup> start_option;
};

// Only stores the instance; no window exists until Create.
MainWindow::MainWindow(HINSTANCE instance) : instance_(instance) {}

// form_ is cleared first, so no message sent while the parts are destroyed reaches the form. The
// controls go before the host they were built on, and the tray goes before the window it was made
// with. The main window goes before the application window that owns it.
MainWindow::~MainWindow() {
  form_ = nullptr;
  controls_.reset();
  host_.reset();
  tray_.reset();
  window_.reset();
  application_.reset();
}

// The order matters. The icon serves both window classes. The application window must exist to own
// the main window. The host needs window_, the controls need the host, and the sizing uses the
// host's scale. Centring comes after sizing, so it uses the final frame. The returned references
// point into controls_ and stay valid while this object holds them.
app::MainControls MainWindow::Create() {
  icon_ = LoadIconW(instance_, MAKEINTRESOURCEW(IDI_TEMPIKO));
  CreateApplicationWindow();
  CreateMainWindow();
  // Handle compares each message with this registered number, so the form hears when the taskbar
  // is made again.
  taskbar_created_ = RegisterWindowMessageW(L"TaskbarCreated");
  tray_ = std::make_unique<TrayIcon>(window_.get(), icon_, kTitle);

  host_ = std::make_unique<ControlHost>(window_.get());
  BuildControls();
  SetClientWidth(app::MainForm::kNarrowWidth);
  CentreOnScreen();
  AppendSystemMenu();
  return LogicView();
}

// Events are bound only now, because each handler calls into form_. OnCreate runs through Guarded,
// so a failure there shows an error box instead of leaving Attach.
void MainWindow::Attach(app::MainForm& form) {
  form_ = &form;
  BindEvents();
  Guarded([this] { form_->OnCreate(); });
}

void MainWindow::CreateApplicationWindow() {
  const WNDCLASSEXW window_class{
      .cbSize = sizeof(WNDCLASSEXW),
      .style = 0,
      .lpfnWndProc = &MainWindow::ApplicationProc,
      .cbClsExtra = 0,
      .cbWndExtra = 0,
      .hInstance = instance_,
      .hIcon = icon_,
      .hCursor = nullptr,
      .hbrBackground = nullptr,
      .lpszMenuName = nullptr,
      .lpszClassName = kApplicationClass,
      .hIconSm = icon_,
  };
  // RegisterClassExW fails if the class already exists in the process, so a second Create throws
  // here.
  if (!RegisterClassExW(&window_class))
    ThrowWindowRefused();
  // A window of no size that is never seen itself: it carries the taskbar button and the
  // title, and minimising it minimises the program.
  application_.reset(
      CreateWindowExW(0, kApplicationClass, kTitle,
                      WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPSIBLINGS,
                      GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 0, 0,
                      nullptr, nullptr, instance_, this));
  // `this` went in as the creation parameter; ApplicationProc stores it at WM_NCCREATE.
  if (!application_)
    ThrowWindowRefused();
}

// The window is made at 0,0 with no size; SetClientWidth and CentreOnScreen give it its size and
// place later.
void MainWindow::CreateMainWindow() {
  const WNDCLASSEXW window_class{
      .cbSize = sizeof(WNDCLASSEXW),
      .style = CS_DBLCLKS,
      .lpfnWndProc = &MainWindow::WindowProc,
      .cbClsExtra = 0,
      .cbWndExtra = 0,
      .hInstance = instance_,
      .hIcon = icon_,
      .hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)),  // IDC_ARROW
      .hbrBackground = GetSysColorBrush(COLOR_BTNFACE),
      .lpszMenuName = nullptr,
      .lpszClassName = kClassName,
      .hIconSm = icon_,
  };
  if (!RegisterClassExW(&window_class))
    ThrowWindowRefused();
  // Owned by the application's window, which carries the taskbar button. The window procedure
  // takes the handle into window_ as the window is made.
  if (!CreateWindowExW(WS_EX_CONTROLPARENT, kClassName, kTitle, kStyle, 0, 0, 0, 0,
                       application_.get(), nullptr, instance_, this))
    ThrowWindowRefused();
}

// Centres on the primary screen's metrics, not on the work area. Example: a 600×220 frame on
// 1920×1080 goes to left 660, top 430.
void MainWindow::CentreOnScreen() {
  RECT frame;
  GetWindowRect(window_.get(), &frame);
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  SetWindowPos(window_.get(), nullptr, (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
               (GetSystemMetrics(SM_CYSCREEN) - height) / 2, 0, 0, SWP_NOZORDER | SWP_NOSIZE);
}

// The controls are built into a local object and moved in only at the end, so a throw part way
// destroys the ones already made and leaves controls_ empty.
void MainWindow::BuildControls() {
  auto c = std::make_unique<Controls>();
  const ControlParent root = host_->Root();
  BuildServerGroup(*c, root);
  BuildComputerGroup(*c, root);
  BuildButtons(*c, root);
  // The status bar sits at 158, just under the computer group, which ends at 96 + 57 = 153.
  c->status_bar = std::make_unique<Win32StatusBar>(
      root, ControlSpec{kStatusBarId, {0, 158, 297, 24}, "最終更新日＞", FontSpec()});
  BuildDetailsPages(*c, root);
  controls_ = std::move(c);
}

// "NTPサーバー": the server box and the offset label with their picture and caption.
void MainWindow::BuildServerGroup(Controls& c, const ControlParent& root) {
  const FontSpec font;
  c.server_group = std::make_unique<Win32GroupBox>(
      root, ControlSpec{kServerGroupId, {0, 0, 233, 89}, "NTPサーバー", font});
  const ControlParent server_part = c.server_group->Inside();
  c.server_picture = std::make_unique<Win32Picture>(
      server_part, ControlSpec{kServerPictureId, {8, 32, 33, 33}, "", font}, instance_, IDI_SERVER);
  c.server_box = std::make_unique<Win32ComboBox>(
      server_part, ControlSpec{kServerBoxId, {48, 18, 177, 200}, "", font});
  c.offset_caption = std::make_unique<Win32Label>(
      server_part, ControlSpec{kOffsetCaptionId, {48, 48, 60, 13}, "補正時間", font});
  // The offset starts as "±0" in the 13-pixel clock font.
  c.offset_label = std::make_unique<Win32Label>(
      server_part, ControlSpec{kOffsetLabelId, {48, 64, 177, 17}, "±0", ClockFont()});
  c.offset_label->SetColors(kLime, kBlack);
}

// "マイコンピュータ": the running clock with its picture and caption.
void MainWindow::BuildComputerGroup(Controls& c, const ControlParent& root) {
  const FontSpec font;
  c.computer_group = std::make_unique<Win32GroupBox>(
      root, ControlSpec{kComputerGroupId, {0, 96, 233, 57}, "マイコンピュータ", font});
  const ControlParent computer_part = c.computer_group->Inside();
  c.computer_picture = std::make_unique<Win32Picture>(
      computer_part, ControlSpec{kComputerPictureId, {8, 16, 32, 32}, "", font}, instance_,
      IDI_COMPUTER);
  c.clock_caption = std::make_unique<Win32Label>(
      computer_part, ControlSpec{kClockCaptionId, {48, 16, 60, 13}, "現在時刻", font});
  c.clock_label = std::make_unique<Win32Label>(
      computer_part, ControlSpec{kClockLabelId, {48, 32, 177, 17}, "0", ClockFont()});
  c.clock_label->SetColors(kAqua, kBlack);
}

// The column of buttons on the right; the page button shows with the details area.
void MainWindow::BuildButtons(Controls& c, const ControlParent& root) {
  // Every button sits at left 240 with size 57×25, and the tops step by 31: 4, 35, 66, 97, 128.
  const auto button = [&](int id, int top, const char* caption,
                          Win32Button::Kind kind = Win32Button::Kind::kPush) {
    return std::make_unique<Win32Button>(
        root, ControlSpec{id, {240, top, 57, 25}, caption, FontSpec()}, kind);
  };
  c.connect_button = button(kConnectButtonId, 4, "接続", Win32Button::Kind::kDefault);
  c.exit_button = button(kExitButtonId, 35, "終了");
  c.details_button = button(kDetailsButtonId, 66, "詳細 >>");
  c.zero_button = button(kZeroButtonId, 97, "0 補正");
  c.page_button = button(kPageButtonId, 128, "ｵﾌﾟｼｮﾝ");
  c.page_button->SetVisible(false);
  // Makes the connect button the default, the one the host treats as pressed on Enter.
  host_->SetDefaultButton(kConnectButtonId);
}

// The details area, hidden at start: the log page and the options page, the options in view.
void MainWindow::BuildDetailsPages(Controls& c, const ControlParent& root) {
  // The pages start at left 304, right of the button column that ends at 297. Page 0 holds the log
  // and page 1 the options.
  c.details_pages = std::make_unique<Win32PageControl>(
      root, ControlSpec{kDetailsPagesId, {304, 0, 265, 182}, "", FontSpec()});
  c.log = std::make_unique<Win32Memo>(c.details_pages->Page(0),
                                      ControlSpec{kLogId, {0, 0, 265, 182}, "", FontSpec()});
  BuildOptionsPage(c, c.details_pages->Page(1));
  c.details_pages->SetActivePage(1);
  c.details_pages->SetVisible(false);
}

// The number fields are wide enough for their widest values in the Japanese UI fonts (digits
// are 8 pixels wide in IPA P Gothic at 12 pixels): the tolerance's 10000, the drift's
// -2147483648 (it has no limits), the delay's 999 and the period's 596 hours, the longest a
// window timer counts.
void MainWindow::BuildOptionsPage(Controls& c, const ControlParent& options) {
  const FontSpec font;
  c.startup_group = std::make_unique<Win32GroupBox>(
      options, ControlSpec{kStartupGroupId, {0, 3, 124, 57}, "スタートアップ", font});
  const ControlParent startup_part = c.startup_group->Inside();
  c.register_button = std::make_unique<Win32Button>(
      startup_part, ControlSpec{kRegisterButtonId, {6, 14, 44, 19}, "登録", font});
  c.unregister_button = std::make_unique<Win32Button>(
      startup_part, ControlSpec{kUnregisterButtonId, {6, 34, 44, 19}, "削除", font});
  c.delay_caption = std::make_unique<Win32Label>(
      startup_part, ControlSpec{kDelayCaptionId, {56, 14, 60, 13}, "遅延(S)", font});
  c.delay_field = std::make_unique<Win32SpinEdit>(
      startup_part, ControlSpec{kDelayFieldId, {56, 30, 62, 21}, "0", font}, SpinRange{0, 999, 1});

  c.entry_group = std::make_unique<Win32GroupBox>(
      options, ControlSpec{kEntryGroupId, {128, 3, 135, 57}, "接続先", font});
  c.entry_box = std::make_unique<Win32ComboBox>(
      c.entry_group->Inside(), ControlSpec{kEntryBoxId, {8, 22, 119, 200}, "", font});

  c.drift_group = std::make_unique<Win32GroupBox>(
      options, ControlSpec{kDriftGroupId, {0, 64, 150, 57}, "簡易補正時間", font});
  const ControlParent drift_part = c.drift_group->Inside();
  c.drift_field = std::make_unique<Win32SpinEdit>(
      drift_part, ControlSpec{kDriftFieldId, {6, 24, 109, 21}, "0", font}, SpinRange{0, 0, 100});
  c.drift_unit = std::make_unique<Win32Label>(
      drift_part, ControlSpec{kDriftUnitId, {118, 28, 30, 13}, "ミリ秒", font});

  // The two captions' order gives the items' order in the radio group.
  c.start_option = std::make_unique<Win32RadioGroup>(
      options, ControlSpec{kStartOptionId, {153, 64, 110, 57}, "起動時オプション", font},
      std::vector<std::string>{"NTPｻｰﾊﾞに接続", "簡易補正"}, kStartOptionItemsId);

  c.tolerance_field = std::make_unique<Win32SpinEdit>(
      options, ControlSpec{kToleranceFieldId, {1, 129, 65, 21}, "200", font},
      SpinRange{0, 10000, 100});
  c.tolerance_caption = std::make_unique<Win32Label>(
      options,
      ControlSpec{kToleranceCaptionId, {69, 133, 190, 13}, "ミリ秒以内の誤差は補正しない", font});
  c.relay_box = std::make_unique<Win32CheckBox>(
      options, ControlSpec{kRelayBoxId, {1, 154, 131, 17}, "代理サーバとして利用", font});
  c.period_field = std::make_unique<Win32SpinEdit>(
      options, ControlSpec{kPeriodFieldId, {134, 150, 53, 21}, "0", font}, SpinRange{0, 0, 1});
  c.period_caption = std::make_unique<Win32Label>(
      options, ControlSpec{kPeriodCaptionId, {190, 154, 73, 13}, "時間毎に補正", font});
}

// Plain references into controls_, so the logic must not outlive this object's controls.
app::MainControls MainWindow::LogicView() const {
  const Controls& c = *controls_;
  return {.server_box = *c.server_box,
          .offset_label = *c.offset_label,
          .clock_label = *c.clock_label,
          .connect_button = *c.connect_button,
          .exit_button = *c.exit_button,
          .zero_button = *c.zero_button,
          .details_button = *c.details_button,
          .page_button = *c.page_button,
          .status_bar = *c.status_bar,
          .log = *c.log,
          .register_button = *c.register_button,
          .unregister_button = *c.unregister_button,
          .tolerance_field = *c.tolerance_field,
          .drift_field = *c.drift_field,
          .period_field = *c.period_field,
          .delay_field = *c.delay_field,
          .relay_box = *c.relay_box,
          .start_option = *c.start_option,
          .entry_box = *c.entry_box};
}

void MainWindow::BindEvents() {
  Controls& c = *controls_;
  // form_ is tested when the event fires, not when it is bound, so an event after the destructor
  // cleared form_ is dropped.
  const auto guard = [this](void (app::MainForm::*handler)()) {
    return [this, handler] {
      if (form_)
        Guarded([this, handler] { (form_->*handler)(); });
    };
  };
  c.connect_button->OnClick = guard(&app::MainForm::OnConnectClick);
  c.exit_button->OnClick = guard(&app::MainForm::OnExitOrHideClick);
  // The zero button acts on the press itself, by mouse or by Space, not on a completed click.
  c.zero_button->OnMouseDown = guard(&app::MainForm::OnZeroCorrectionPress);
  c.zero_button->OnSpaceDown = guard(&app::MainForm::OnZeroCorrectionPress);
  c.details_button->OnClick = guard(&app::MainForm::OnDetailsClick);
  c.page_button->OnClick = guard(&app::MainForm::OnPageClick);
  c.register_button->OnClick = guard(&app::MainForm::OnRegisterClick);
  c.unregister_button->OnClick = guard(&app::MainForm::OnUnregisterClick);
  // The relay box and the period field share one handler.
  c.relay_box->OnClick = guard(&app::MainForm::OnResidentOptionChanged);
  c.period_field->OnChange = guard(&app::MainForm::OnResidentOptionChanged);
  c.clock_label->OnDoubleClick = guard(&app::MainForm::OnClockDoubleClick);
  for (Win32Label* label : {c.offset_label.get(), c.offset_caption.get(), c.clock_caption.get()}) {
    label->OnClick = guard(&app::MainForm::OnBackgroundClick);
  }
  c.computer_picture->OnClick = guard(&app::MainForm::OnBackgroundClick);
  c.status_bar->OnClick = guard(&app::MainForm::OnBackgroundClick);
}

// Appends the first kSystemMenuEntries entries of the tray menu at the end of the system menu.
// Handle masks a system command's number with 0xFFF0, so an entry's command reaches
// SystemMenuCommand unchanged only if its low four bits are zero.
void MainWindow::AppendSystemMenu() {
  HMENU menu = GetSystemMenu(window_.get(), FALSE);
  for (int i = 0; i < app::MainForm::kSystemMenuEntries; ++i) {
    const app::MenuItem& item = app::MainForm::kTrayMenu[static_cast<std::size_t>(i)];
    InsertMenuW(menu, static_cast<UINT>(-1), MF_BYPOSITION | MF_STRING,
                static_cast<UINT_PTR>(item.command), Utf8ToWide(item.caption).c_str());
  }
}

void MainWindow::ShowAtStart(int show_command) {
  if (keep_hidden_)
    return;
  ShowWindow(application_.get(), SW_SHOWNORMAL);
  // A minimised start is shown normally instead, so the main window never starts minimised; any
  // other show command is used as given.
  ShowWindow(window_.get(), show_command == SW_SHOWMINIMIZED ? SW_SHOWNORMAL : show_command);
  UpdateWindow(window_.get());
}

void MainWindow::ShowMainWindow() {
  // SW_SHOWNA brings back the taskbar button without activating the hidden window.
  ShowWindow(application_.get(), SW_SHOWNA);
  ShowWindow(window_.get(), SW_SHOW);
}

void MainWindow::HideMainWindow() {
  ShowWindow(window_.get(), SW_HIDE);
}

void MainWindow::BringToFront() {
  SetForegroundWindow(window_.get());
}

// Posted, so this returns before anything closes. The close then runs through WM_CLOSE in Handle,
// where OnCloseQuery can refuse it.
void MainWindow::CloseMainWindow() {
  PostMessageW(window_.get(), WM_CLOSE, 0, 0);
}

// widens and narrows are taken before client_width_ changes. The same width again, as after a DPI
// change, only resizes. Width and the fixed height are scaled by the host, then grown to the frame
// size; the left and top stay unless the window moves onto the work area or back.
void MainWindow::SetClientWidth(int width) {
  const bool widens = width > client_width_;
  const bool narrows = width < client_width_;
  client_width_ = width;
  RECT frame{0, 0, host_->Scale(width), host_->Scale(kClientHeight)};
  AdjustWindowRectEx(&frame, kStyle, FALSE, WS_EX_CONTROLPARENT);
  RECT place{};
  GetWindowRect(window_.get(), &place);
  place.right = place.left + (frame.right - frame.left);
  place.bottom = place.top + (frame.bottom - frame.top);
  if (widens)
    place = KeepOnWorkArea(place);
  else if (narrows)
    place = MoveBackFromWidening(place);
  SetWindowPos(window_.get(), nullptr, place.left, place.top, place.right - place.left,
               place.bottom - place.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

// The window grown near the monitor's edge moves in, as the system moves its own dialogs, so
// that the whole window stays on the monitor's work area; how far it moved is kept for the
// narrowing.
RECT MainWindow::KeepOnWorkArea(RECT place) {
  const RECT work = WorkAreaOf(window_.get());
  const RECT kept = FitInside(place, work);
  moved_by_widening_ = {kept.left - place.left, kept.top - place.top};
  return kept;
}

// Narrowed again: the window goes back by what the widening moved it, so it is where it was
// (or as far back as the work area lets it, when the user has dragged it meanwhile).
RECT MainWindow::MoveBackFromWidening(RECT place) {
  if (moved_by_widening_.x == 0 && moved_by_widening_.y == 0)
    return place;
  OffsetRect(&place, -moved_by_widening_.x, -moved_by_widening_.y);
  moved_by_widening_ = {};
  return FitInside(place, WorkAreaOf(window_.get()));
}

void MainWindow::SetDetailsVisible(bool visible) {
  controls_->details_pages->SetVisible(visible);
}

// page is counted from 1: 1 shows the log, 2 the options.
void MainWindow::ShowPage(int page) {
  controls_->details_pages->SetActivePage(page - 1);
}

void MainWindow::RestoreApplication() {
  ShowWindow(application_.get(), SW_RESTORE);
}

void MainWindow::MinimizeApplication() {
  ShowWindow(application_.get(), SW_MINIMIZE);
}

bool MainWindow::AddTrayIcon() {
  return tray_->Add();
}

void MainWindow::RemoveTrayIcon() {
  tray_->Remove();
}

void MainWindow::SetTrayTip(const std::string& tip) {
  tray_->SetTip(Utf8ToWide(tip));
}

void MainWindow::ShowTrayMenu() {
  tray_->ShowMenu();
}

// Returns 0 when the shell opened the file, otherwise a Win32 error number, such as 2
// (ERROR_FILE_NOT_FOUND) when the file is missing.
int MainWindow::OpenHelp() {
  const auto opened = reinterpret_cast<INT_PTR>(
      ShellExecuteW(window_.get(), L"open", L"Tempiko.htm", L"", L"", SW_SHOW));
  // Above 32: the shell took it; otherwise its error number (0 when it ran out of memory).
  if (opened > 32)
    return 0;
  return opened == 0 ? ERROR_NOT_ENOUGH_MEMORY : static_cast<int>(opened);
}

// about_box_ points at the box on this stack frame only while ShowModal runs. A second call from
// inside the modal loop, as from the tray menu, brings that box forward instead of opening
// another.
void MainWindow::ShowAboutBox() {
  if (about_box_) {
    if (about_box_->handle())
      SetForegroundWindow(about_box_->handle());
    return;
  }
  AboutBox box(instance_, IDI_TEMPIKO);
  about_box_ = &box;
  box.ShowModal(window_.get());
  about_box_ = nullptr;
}

std::optional<std::string> MainWindow::AskPattern(const std::string& current,
                                                  const PatternRefusal& refusal) {
  return AskDateTimePattern(window_.get(), current, refusal);
}

std::optional<std::string> MainWindow::AskCredential(Credential credential) {
  return AskDialCredential(window_.get(), credential == Credential::kPassword);
}

void MainWindow::ShowError(const std::string& text) {
  ShowErrorBox(window_.get(), text);
}

// EAbort is dropped silently and any other std::exception is shown; anything not derived from
// std::exception passes on to the caller.
void MainWindow::Guarded(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const EAbort&) {
  } catch (const std::exception& e) {
    ShowError(e.what());
  }
}

void MainWindow::OnTrayMessage(LPARAM lparam) {
  switch (tray_->OnCallback(lparam)) {
    case TrayEvent::kClicked:
      Guarded([this] { form_->OnTrayIconClick(); });
      break;
    case TrayEvent::kMenuAsked:
      Guarded([this] { form_->OnTrayMenuAsked(); });
      break;
    case TrayEvent::kNone:
      // A callback that the tray does not treat goes to the default procedure with wparam 0.
      DefWindowProcW(window_.get(), TrayIcon::kCallbackMessage, 0, lparam);
      break;
  }
}

// A wake comes as PBT_APMRESUMEAUTOMATIC, and as PBT_APMRESUMESUSPEND as well once a user is
// back: the logic takes them as one.
void MainWindow::OnPowerBroadcast(WPARAM event) {
  switch (event) {
    case PBT_APMSUSPEND:
      Guarded([this] { form_->OnPowerSuspend(); });
      break;
    case PBT_APMRESUMEAUTOMATIC:
    case PBT_APMRESUMESUSPEND:
      Guarded([this] { form_->OnPowerResume(); });
      break;
    default:
      break;
  }
}

// The new DPI is in HIWORD(wparam). Re-applying the same width resizes the window to the new scale
// and keeps its position.
void MainWindow::OnDpiChanged(UINT dpi) {
  host_->SetDpi(dpi);
  SetClientWidth(client_width_);
}

// Messages before WM_NCCREATE find no stored pointer and get default treatment.
LRESULT CALLBACK MainWindow::ApplicationProc(HWND window, UINT message, WPARAM wparam,
                                             LPARAM lparam) {
  if (message == WM_NCCREATE) {
    SetWindowLongPtrW(
        window, GWLP_USERDATA,
        reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams));
  }
  auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  // Closing the taskbar button's window closes the program's main window.
  if (self && message == WM_CLOSE) {
    self->CloseMainWindow();
    return 0;
  }
  // Activating the taskbar window hands the focus to the main window.
  if (self && message == WM_ACTIVATE && LOWORD(wparam) != WA_INACTIVE &&
      IsWindowVisible(self->window_.get())) {
    SetActiveWindow(self->window_.get());
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

// The handle reaches window_ during WM_NCCREATE, so it is known for every later creation message;
// CreateWindowExW's result need not be kept.
LRESULT CALLBACK MainWindow::WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* self = static_cast<MainWindow*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
    self->window_.reset(window);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  return self ? self->Handle(window, message, wparam, lparam)
              : DefWindowProcW(window, message, wparam, lparam);
}

// `window` is the main window even while it is being destroyed, when window_ may already have
// let it go.
LRESULT MainWindow::Handle(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  LRESULT result = 0;
  if (host_ && host_->Route(message, wparam, lparam, &result))
    return result;
  // A failed registration leaves 0, which would otherwise match message 0 (WM_NULL).
  if (message == taskbar_created_ && taskbar_created_ != 0) {
    if (form_)
      Guarded([this] { form_->TaskbarCreated(); });
    return 0;
  }
  switch (message) {
    case TrayIcon::kCallbackMessage:
      if (form_)
        OnTrayMessage(lparam);
      return 0;
    case WM_COMMAND:
      // Esc comes from the dialog manager as IDCANCEL: the window has nothing to cancel.
      if (LOWORD(wparam) == IDCANCEL && lparam == 0)
        return 0;
      // A command with notification code 0 and no control is a menu command, as the tray menu's
      // are.
      if (form_ && HIWORD(wparam) == 0 && lparam == 0) {
        Guarded([&] { form_->OnTrayMenuCommand(LOWORD(wparam)); });
        return 0;
      }
      break;
    // The default treatment runs first, so the system's own move, minimise or close is done before
    // the form sees the command.
    case WM_SYSCOMMAND: {
      const LRESULT standard = DefWindowProcW(window, message, wparam, lparam);
      if (form_)
        Guarded([&] { form_->SystemMenuCommand(static_cast<int>(wparam & 0xFFF0)); });
      return standard;
    }
    case WM_LBUTTONUP:
      if (form_)
        Guarded([this] { form_->OnBackgroundClick(); });
      return 0;
    case WM_SHOWWINDOW:
      if (form_ && wparam)
        Guarded([this] { form_->OnShow(); });
      break;
    case WM_ACTIVATE:
      if (form_ && LOWORD(wparam) != WA_INACTIVE)
        Guarded([this] { form_->OnActivate(); });
      break;
    case WM_POWERBROADCAST:
      if (form_)
        OnPowerBroadcast(wparam);
      // TRUE grants every power request.
      return TRUE;
    case WM_QUERYENDSESSION:
      if (form_)
        Guarded([this] { form_->QueryEndSession(); });
      // TRUE lets the session end.
      return TRUE;
    case WM_ENDSESSION:
      // The session ends once this returns: the close that the query posted (and with it the
      // saving of the settings) must not wait in the queue.
      if (wparam)
        SendMessageW(window, WM_CLOSE, 0, 0);
      return 0;
    // close is changed only when OnCloseQuery returns, so a handler that throws leaves it true and
    // the window is destroyed.
    case WM_CLOSE: {
      bool close = true;
      if (form_)
        Guarded([&] { close = form_->OnCloseQuery(); });
      if (close)
        DestroyWindow(window);
      return 0;
    }
    case WM_DESTROY:
      // Without MainForm the start failed and no message loop will run: a quit request would
      // only end the error box that reports the failure.
      if (form_) {
        Guarded([this] { form_->OnDestroy(); });
        PostQuitMessage(0);
      }
      return 0;
    case WM_NCDESTROY:
      // release, not reset: the system has destroyed the window, and DestroyWindow must not run on
      // it again.
      window_.release();  // the system has ended it
      return DefWindowProcW(window, message, wparam, lparam);
    case WM_DPICHANGED:
      if (host_)
        OnDpiChanged(HIWORD(wparam));
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace tempiko::win32
