// The real Win32 controls behave as the in-memory controls the window logic is tested with, and
// the dialogs (pattern input, about box) show what they should and close as they should.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fakes/memory_controls.h"
#include "message_pump.h"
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
#include "win32/dialogs/about_box.h"
#include "win32/dialogs/input_dialog.h"
#include "win32/resource.h"
#include "win32/text_encoding.h"

namespace tempiko {
namespace {

using win32::Bounds;
using win32::ControlSpec;

// A top-level window that routes its children's messages to a control host, as the main
// window does, and runs a script when a modal dialog it owns falls idle.
class TestWindow {
 public:
  // Registers the window class and creates a window that is never shown. RegisterClassExW's result
  // is not checked: from the second test on, the class is already registered for the process, so
  // the call fails and CreateWindowExW still finds the class.
  TestWindow() {
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof(window_class);
    window_class.lpfnWndProc = &TestWindow::Procedure;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    window_class.lpszClassName = L"TempikoControlsTest";
    RegisterClassExW(&window_class);
    // Passing `this` as the creation parameter lets Procedure store the object pointer on
    // WM_NCCREATE, before later creation messages arrive.
    window_ = CreateWindowExW(0, L"TempikoControlsTest", L"controls", WS_OVERLAPPEDWINDOW, 0, 0,
                              640, 400, nullptr, nullptr, GetModuleHandleW(nullptr), this);
    // The host is made only once the window exists. Messages sent during creation therefore find
    // host_ null and skip routing.
    host_ = std::make_unique<win32::ControlHost>(window_);
  }
  // host_ is released before the window goes. The messages DestroyWindow sends then reach
  // Procedure with host_ null and fall through to DefWindowProcW instead of a host being torn
  // down. Controls declared in a test body are destroyed before this, because the fixture member
  // outlives the test body's locals.
  ~TestWindow() {
    host_.reset();
    DestroyWindow(window_);
  }

  HWND handle() const { return window_; }
  win32::ControlHost& host() { return *host_; }
  // Controls in the tests are created under this parent. Their notifications then come back to
  // this window and through host_->Route, as on the main window.
  win32::ControlParent root() { return host_->Root(); }
  // Runs once, with the dialog, when a modal dialog owned by this window waits for input.
  void WhenDialogIdle(std::function<void(HWND)> script) { on_dialog_idle_ = std::move(script); }

 private:
  // Messages that come before WM_NCCREATE (such as WM_GETMINMAXINFO) find no user data yet, so
  // self is null and they go to DefWindowProcW.
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCCREATE) {
      auto* create = reinterpret_cast<CREATESTRUCTW*>(lparam);
      SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<TestWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self && self->host_) {
      LRESULT result = 0;
      // The host gets the first chance at every message. A message it handles returns here and
      // never reaches the idle check below.
      if (self->host_->Route(message, wparam, lparam, &result))
        return result;
    }
    // WM_ENTERIDLE with MSGF_DIALOGBOX is sent to the owner when a modal dialog's loop has no
    // messages left, and lparam carries the dialog's handle. The script is moved out and cleared
    // before it runs. Nested modal loops it starts (a message box, or a click that ends the
    // dialog) can send WM_ENTERIDLE again, and must not run it a second time. A script armed from
    // inside it survives.
    if (self && message == WM_ENTERIDLE && wparam == MSGF_DIALOGBOX && self->on_dialog_idle_) {
      auto script = std::move(self->on_dialog_idle_);
      self->on_dialog_idle_ = nullptr;
      script(reinterpret_cast<HWND>(lparam));
    }
    // Even after the script ran, the message still gets its default handling.
    return DefWindowProcW(window, message, wparam, lparam);
  }

  HWND window_ = nullptr;
  std::unique_ptr<win32::ControlHost> host_;
  std::function<void(HWND)> on_dialog_idle_;
};

// Returns the control's outer window rectangle, which GetWindowRect gives in screen coordinates,
// in the parent's client coordinates. MapWindowPoints with a count of 2 converts the RECT as its
// two corner POINTs.
RECT ClientRectIn(HWND control, HWND parent) {
  RECT rect{};
  GetWindowRect(control, &rect);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

// The buffer holds the length plus one for the terminator. Resizing it to the count GetWindowTextW
// reports drops the terminator. An empty window gives a one-character buffer, a count of 0 and an
// empty string.
std::string TextOf(HWND window) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(
      static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return win32::WideToUtf8(text);
}

// The colours a control would be painted with, as its parent answers WM_CTLCOLORSTATIC.
struct PaintColors {
  COLORREF text;
  COLORREF background;
};

// The colours are set on a memory DC first, so the result shows exactly what the parent's handler
// changed. The brush the parent returns is ignored. Whatever the handler leaves alone comes back
// as set here.
PaintColors ColorsOf(HWND control) {
  HDC dc = CreateCompatibleDC(nullptr);
  SetTextColor(dc, RGB(1, 2, 3));
  SetBkColor(dc, RGB(4, 5, 6));
  SendMessageW(GetParent(control), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
               reinterpret_cast<LPARAM>(control));
  PaintColors colors{GetTextColor(dc), GetBkColor(dc)};
  DeleteDC(dc);
  return colors;
}

// Each test gets a fresh top-level window and host from the fixture.
class ControlsTest : public ::testing::Test {
 protected:
  TestWindow window_;
};

// The texts mix half- and full-width characters, an empty string and an ampersand. Each must come
// back from Text() byte for byte, whatever the control draws for it.
const char* const kTexts[] = {"接続", "ｵﾌﾟｼｮﾝ ﾃﾞﾊﾞｲｽ", "最終更新日＞不明", "Tempiko！",
                              "",     "a&b 1/2"};

// Every text goes through every control kind, including a label with zero width and a combo box
// with zero height, and each round trip must be exact.
TEST_F(ControlsTest, TextsMakeTheRoundTripInEveryTextControl) {
  win32::Win32Button button(window_.root(), {1, {0, 0, 57, 25}, "x", {}});
  win32::Win32Label label(window_.root(), {2, {0, 30, 0, 0}, "x", {}});
  win32::Win32Label fixed_label(window_.root(), {3, {0, 50, 177, 17}, "x", {}});
  win32::Win32StatusBar status(window_.root(), {4, {0, 158, 297, 24}, "x", {}});
  win32::Win32ComboBox combo(window_.root(), {5, {0, 80, 177, 0}, "x", {}});
  win32::Win32GroupBox group(window_.root(), {6, {300, 0, 233, 89}, "x", {}});
  // The controls are used through ui::TextControl, the interface the in-memory controls also
  // implement.
  ui::TextControl* const controls[] = {&button, &label, &fixed_label, &status, &combo, &group};
  for (ui::TextControl* control : controls) {
    for (const char* text : kTexts) {
      control->SetText(text);
      EXPECT_EQ(control->Text(), text);
    }
  }
}

TEST_F(ControlsTest, EnabledAndVisibleAreTheControlsOwnFlags) {
  win32::Win32Button button(window_.root(), {1, {0, 0, 57, 25}, "b", {}});
  win32::Win32SpinEdit spin(window_.root(), {2, {0, 30, 60, 22}, "0", {}}, {0, 10, 1});
  // The last argument numbers the buttons from 4, so they take ids 4 and 5 (see Button(1) getting
  // 12 from 11 further down). The memo therefore takes 6.
  win32::Win32RadioGroup radio(window_.root(), {3, {0, 60, 115, 57}, "r", {}}, {"a", "b"}, 4);
  win32::Win32Memo memo(window_.root(), {6, {120, 0, 100, 100}, {}, {}});
  ui::Control* const controls[] = {&button, &spin, &radio, &memo};
  for (ui::Control* control : controls) {
    EXPECT_TRUE(control->Enabled());
    EXPECT_TRUE(control->Visible());  // although the window itself is not shown
    control->SetEnabled(false);
    control->SetVisible(false);
    EXPECT_FALSE(control->Enabled());
    EXPECT_FALSE(control->Visible());
    control->SetEnabled(true);
    control->SetVisible(true);
    EXPECT_TRUE(control->Enabled());
    EXPECT_TRUE(control->Visible());
  }
  // Every window of a compound control follows.
  spin.SetEnabled(false);
  // A compound control has more than one window; arrows() and Button(1) are separate windows from
  // the control's main handle.
  EXPECT_FALSE(IsWindowEnabled(spin.arrows()));
  radio.SetEnabled(false);
  EXPECT_FALSE(IsWindowEnabled(radio.Button(1)));
}

// Kind::kDefault makes this button, id 101, the window's default button.
TEST_F(ControlsTest, ButtonReportsClicksAndMouseDownsAndIsTheDefault) {
  win32::Win32Button button(window_.root(), {101, {240, 4, 57, 25}, "接続", {}},
                            win32::Win32Button::Kind::kDefault);
  int clicks = 0;
  int downs = 0;
  button.OnClick = [&] { ++clicks; };
  button.OnMouseDown = [&] { ++downs; };
  // BM_CLICK sends a button-down and a button-up, so both the mouse-down handler and the click
  // handler run once.
  SendMessageW(button.handle(), BM_CLICK, 0, 0);  // presses it like the mouse
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(downs, 1);
  SendMessageW(button.handle(), WM_RBUTTONDOWN, 0, MAKELPARAM(3, 3));
  SendMessageW(button.handle(), WM_RBUTTONUP, 0, MAKELPARAM(3, 3));
  EXPECT_EQ(downs, 2);
  EXPECT_EQ(clicks, 1);  // the right button does not click
  // The program's press reaches the handler also while the button is disabled.
  button.SetEnabled(false);
  // Click() runs OnClick directly, so the disabled state does not stop it.
  button.Click();
  EXPECT_EQ(clicks, 2);
  // The top-level window answers DM_GETDEFID through its host, with the default button's id 101 in
  // the low word and DC_HASDEFID in the high word.
  EXPECT_EQ(SendMessageW(window_.handle(), DM_GETDEFID, 0, 0), MAKELRESULT(101, DC_HASDEFID));
  EXPECT_TRUE(GetWindowLongW(button.handle(), GWL_STYLE) & BS_DEFPUSHBUTTON);
}

// The shield is the system's to draw (Wine's buttons draw none): what the program owes is the
// message, which a subclass of the test's own sees on its way.
TEST_F(ControlsTest, ButtonAsksTheSystemForTheShieldAndRemembersIt) {
  win32::Win32Button button(window_.root(), {101, {240, 4, 57, 25}, "接続", {}});
  std::vector<LPARAM> shields;
  // A captureless lambda converts to SUBCLASSPROC. The vector reaches it through the reference
  // data, the last parameter.
  const SUBCLASSPROC recorder = [](HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                                   UINT_PTR, DWORD_PTR seen) -> LRESULT {
    if (message == BCM_SETSHIELD)
      reinterpret_cast<std::vector<LPARAM>*>(seen)->push_back(lparam);
    return DefSubclassProc(window, message, wparam, lparam);
  };
  ASSERT_TRUE(
      SetWindowSubclass(button.handle(), recorder, 7, reinterpret_cast<DWORD_PTR>(&shields)));
  // Shield() returns the remembered flag. Reading it sends nothing, which is why only the two
  // SetShield calls appear in `shields`.
  EXPECT_FALSE(button.Shield());
  button.SetShield(true);
  EXPECT_TRUE(button.Shield());
  button.SetShield(false);
  EXPECT_FALSE(button.Shield());
  EXPECT_THAT(shields, ::testing::ElementsAre(TRUE, FALSE));
  // `shields` is declared after the button and destroyed first. Removing the subclass here means
  // no later message runs the recorder with a dangling pointer.
  RemoveWindowSubclass(button.handle(), recorder, 7);
}

// The keyboard's press of a button that acts when pressed (0 補正): the Space key going down,
// once however long it is held; the mouse's press stays the mouse's.
TEST_F(ControlsTest, ButtonIsPressedBySpaceGoingDownOnce) {
  win32::Win32Button button(window_.root(), {135, {240, 97, 57, 25}, "0 補正", {}});
  int space_downs = 0;
  int mouse_downs = 0;
  button.OnSpaceDown = [&] { ++space_downs; };
  button.OnMouseDown = [&] { ++mouse_downs; };
  constexpr LPARAM kFirst = 1;
  // Bit 30 of a key message's lparam is the previous key state. The low word 1 is the repeat
  // count. So kRepeat is an auto-repeat of a held key, and the WM_KEYUP below sets bits 30 and 31
  // (previously down, being released).
  constexpr LPARAM kRepeat = 1 | (LPARAM{1} << 30);  // the key was already down
  SendMessageW(button.handle(), WM_KEYDOWN, VK_SPACE, kFirst);
  EXPECT_EQ(space_downs, 1);  // at once, not at the key's release
  SendMessageW(button.handle(), WM_KEYDOWN, VK_SPACE, kRepeat);
  SendMessageW(button.handle(), WM_KEYDOWN, VK_SPACE, kRepeat);
  SendMessageW(button.handle(), WM_KEYUP, VK_SPACE, kFirst | (LPARAM{3} << 30));
  EXPECT_EQ(space_downs, 1);
  // Only Space counts; Enter and a letter going down reach no handler.
  SendMessageW(button.handle(), WM_KEYDOWN, VK_RETURN, kFirst);
  SendMessageW(button.handle(), WM_KEYDOWN, 'A', kFirst);
  EXPECT_EQ(space_downs, 1);
  EXPECT_EQ(mouse_downs, 0);
  // A mouse press runs OnMouseDown alone and leaves the Space count at 1.
  SendMessageW(button.handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
  SendMessageW(button.handle(), WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
  EXPECT_EQ(mouse_downs, 1);
  EXPECT_EQ(space_downs, 1);
}

TEST_F(ControlsTest, LabelsTakeTheirColoursAndReportClicks) {
  // The font spec is a face name and a height; the empty spec {} used elsewhere leaves the font to
  // the control.
  win32::Win32Label offset(window_.root(), {1, {48, 64, 177, 17}, "±0", {L"ＭＳ Ｐゴシック", 13}});
  win32::Win32Label caption(window_.root(), {2, {48, 48, 0, 0}, "補正時間", {}});
  // SetColors is answered through WM_CTLCOLORSTATIC sent to the parent, which ColorsOf reads back.
  offset.SetColors(RGB(0, 255, 0), RGB(0, 0, 0));  // lime on black

  const PaintColors lime = ColorsOf(offset.handle());
  EXPECT_EQ(lime.text, RGB(0, 255, 0));
  EXPECT_EQ(lime.background, RGB(0, 0, 0));
  // A label without its own colours leaves the text colour at the system's window-text colour.
  EXPECT_EQ(ColorsOf(caption.handle()).text, GetSysColor(COLOR_WINDOWTEXT));  // the system's

  int clicks = 0;
  int double_clicks = 0;
  caption.OnClick = [&] { ++clicks; };
  caption.OnDoubleClick = [&] { ++double_clicks; };
  // A down and up give one click. The double-click message adds one double click and no further
  // click, so clicks stays at 1.
  SendMessageW(caption.handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
  SendMessageW(caption.handle(), WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
  SendMessageW(caption.handle(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(2, 2));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(double_clicks, 1);
}

TEST_F(ControlsTest, LabelsWithoutAWidthFitTheirText) {
  // A width and height of 0 ask the label to size itself to its text. The fixed label's 177 x 17
  // must stay as given however long its text gets.
  win32::Win32Label label(window_.root(), {1, {48, 48, 0, 0}, "現在時刻", {}});
  win32::Win32Label fixed(window_.root(), {2, {48, 64, 177, 17}, "0", {}});
  const RECT first = ClientRectIn(label.handle(), window_.handle());
  label.SetText("現在時刻 現在時刻 現在時刻");
  const RECT longer = ClientRectIn(label.handle(), window_.handle());
  EXPECT_EQ(longer.left, 48);
  EXPECT_EQ(longer.top, 48);
  // Three copies of the text plus two spaces must be more than twice as wide as one copy, and the
  // fitted height must be more than 10.
  EXPECT_GT(longer.right - longer.left, 2 * (first.right - first.left));
  EXPECT_GT(first.bottom - first.top, 10);
  fixed.SetText("2026/12/09 午後 11:08:04.123 とても長い日時の表示");
  const RECT kept = ClientRectIn(fixed.handle(), window_.handle());
  EXPECT_EQ(kept.right - kept.left, 177);
  EXPECT_EQ(kept.bottom - kept.top, 17);
}

TEST_F(ControlsTest, StatusBarKeepsItsPlaceAndSizeWhenTheWindowWidens) {
  win32::Win32StatusBar status(window_.root(), {1, {0, 158, 297, 24}, "最終更新日＞", {}});
  EXPECT_EQ(status.Text(), "最終更新日＞");
  // TextOf reads with plain GetWindowTextW, so the bar's window text must match what Text()
  // returns.
  EXPECT_EQ(TextOf(status.handle()), "最終更新日＞");  // as a probe reads it
  RECT frame{0, 0, 569, 182};
  // AdjustWindowRect turns the wanted 569 x 182 client area into the outer size to give
  // SetWindowPos.
  AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
  SetWindowPos(window_.handle(), nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
               SWP_NOZORDER | SWP_NOMOVE);
  SendMessageW(status.handle(), WM_SIZE, 0, MAKELPARAM(569, 182));  // as a docking parent would
  // The bar must stay at its own place: top 158 plus height 24 gives bottom 182, and its width
  // stays 297 rather than the window's 569.
  const RECT place = ClientRectIn(status.handle(), window_.handle());
  EXPECT_EQ(place.left, 0);
  EXPECT_EQ(place.top, 158);
  EXPECT_EQ(place.right, 297);
  EXPECT_EQ(place.bottom, 182);

  int clicks = 0;
  status.OnClick = [&] { ++clicks; };
  SendMessageW(status.handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  SendMessageW(status.handle(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  EXPECT_EQ(clicks, 1);
}

// Each step is done to the in-memory combo box and the real one; they must agree afterwards.
TEST_F(ControlsTest, ComboBoxAgreesWithTheInMemoryOne) {
  // Only a combo box with an edit field has an Edit child. The ASSERT stops the test if there is
  // none, since `type` needs it.
  win32::Win32ComboBox real(window_.root(), {1, {48, 18, 177, 200}, "", {}});
  ui::MemoryComboBox memory;
  HWND field = FindWindowExW(real.handle(), nullptr, L"Edit", nullptr);
  ASSERT_NE(field, nullptr);
  // EM_SETSEL 0, -1 selects all, so the typed characters replace the whole text. The same text, as
  // UTF-8, goes to the in-memory box's Type.
  const auto type = [&](const std::wstring& text) {
    SendMessageW(field, EM_SETSEL, 0, -1);
    for (wchar_t c : text)
      SendMessageW(field, WM_CHAR, c, 0);
    memory.Type(win32::WideToUtf8(text));
  };
  struct Step {
    const char* what;
    std::function<void()> act;
  };
  const std::vector<std::string> servers = {"ntp.nict.jp", "ntp.jst.mfeed.ad.jp", "時刻.example"};
  // The steps run in order and each one builds on the state the previous ones left. Both boxes
  // must then agree on text, index and items, including out-of-range indexes and replacing the
  // items.
  const Step steps[] = {
      {"set text",
       [&] {
         real.SetText("LAN経由接続");
         memory.SetText("LAN経由接続");
       }},
      {"set items",
       [&] {
         real.SetItems(servers);
         memory.SetItems(servers);
       }},
      {"select 2",
       [&] {
         real.SetItemIndex(2);
         memory.SetItemIndex(2);
       }},
      {"set text keeps the index",
       [&] {
         real.SetText("x");
         memory.SetText("x");
       }},
      {"select 0",
       [&] {
         real.SetItemIndex(0);
         memory.SetItemIndex(0);
       }},
      {"type", [&] { type(L"ntp.ｻｰﾊﾞ.jp"); }},
      {"select 1",
       [&] {
         real.SetItemIndex(1);
         memory.SetItemIndex(1);
       }},
      {"type an entry's name", [&] { type(L"ntp.nict.jp"); }},
      {"select past the end",
       [&] {
         real.SetItemIndex(3);
         memory.SetItemIndex(3);
       }},
      {"select 1 again",
       [&] {
         real.SetItemIndex(1);
         memory.SetItemIndex(1);
       }},
      {"select none",
       [&] {
         real.SetItemIndex(-1);
         memory.SetItemIndex(-1);
       }},
      {"new items",
       [&] {
         real.SetItems({"LAN経由接続"});
         memory.SetItems({"LAN経由接続"});
       }},
  };
  for (const Step& step : steps) {
    step.act();
    // The trace is opened after the step acts and lasts to the end of the iteration, so any
    // failure below names the step.
    SCOPED_TRACE(step.what);
    EXPECT_EQ(real.Text(), memory.Text());
    EXPECT_EQ(real.ItemIndex(), memory.ItemIndex());
    EXPECT_EQ(real.Items(), memory.Items());
  }
}

TEST_F(ControlsTest, ComboBoxSelectionByTheUserSelectsTheEntry) {
  win32::Win32ComboBox combo(window_.root(), {1, {48, 18, 177, 200}, "", {}});
  combo.SetItems({"a.example", "b.example"});
  HWND field = FindWindowExW(combo.handle(), nullptr, L"Edit", nullptr);
  // The key goes straight to the edit field. With no entry selected before, the down arrow must
  // pick entry 0 and copy its text into the field.
  SendMessageW(field, WM_KEYDOWN, VK_DOWN, 0);  // the arrow key picks the next entry
  SendMessageW(field, WM_KEYUP, VK_DOWN, 0);
  EXPECT_EQ(combo.ItemIndex(), 0);
  EXPECT_EQ(combo.Text(), "a.example");
}

TEST_F(ControlsTest, MemoAppendsLinesAndScrollsToTheEnd) {
  win32::Win32Memo real(window_.root(), {1, {304, 0, 265, 120}, {}, {}});
  ui::MemoryMemo memory;
  const std::vector<std::string> lines = {"最終更新日＞不明", "",
                                          "ﾘｸｴｽﾄ送信:ServerPort=123 LocalPort=8263",
                                          "往復遅延時間:00:00:00.102"};
  // Ten rounds of four lines make 40 appended lines, including empty ones, far more than the
  // 120-pixel memo shows at once.
  for (int round = 0; round < 10; ++round) {
    for (const std::string& line : lines) {
      real.Append(line);
      memory.Append(line);
    }
  }
  EXPECT_EQ(real.Lines(), memory.Lines());
  // A first visible line above 20 shows that the view follows the appended end.
  EXPECT_GT(SendMessageW(real.handle(), EM_GETFIRSTVISIBLELINE, 0, 0), 20);
  EXPECT_TRUE(GetWindowLongW(real.handle(), GWL_STYLE) & ES_READONLY);
}

// A log in the tray for weeks keeps its latest lines only, as the in-memory one does.
TEST_F(ControlsTest, MemoDropsItsOldestLinesPastItsLimit) {
  win32::Win32Memo real(window_.root(), {1, {304, 0, 265, 120}, {}, {}});
  ui::MemoryMemo memory;
  // Appending 700 more lines than ui::Memo::kMaxLines goes past the limit. Both memos must keep
  // the same newest lines, ending with line number kMaxLines + 699.
  for (std::size_t i = 0; i < ui::Memo::kMaxLines + 700; ++i) {
    // Long enough to wrap on screen: the cut counts lines as appended.
    const std::string line = "Request:" + std::to_string(i) + std::string(60, 'x');
    real.Append(line);
    memory.Append(line);
  }
  const std::vector<std::string> lines = real.Lines();
  EXPECT_EQ(lines, memory.Lines());
  ASSERT_FALSE(lines.empty());
  EXPECT_LE(lines.size(), ui::Memo::kMaxLines);
  EXPECT_EQ(lines.back(),
            "Request:" + std::to_string(ui::Memo::kMaxLines + 699) + std::string(60, 'x'));
}

// Only an optionally signed run of ASCII digits, with surrounding spaces, inside the int range is
// read. 2147483648 is one past INT_MAX and is refused. Decimals, separators, hex, trailing letters
// and full-width digits are refused too.
TEST(ControlsParseWholeNumberTest, ReadsOnlyWholeNumbers) {
  struct Case {
    const wchar_t* text;
    std::optional<int> value;
  };
  const Case cases[] = {
      {L"200", 200},
      {L"-100", -100},
      {L"+7", 7},
      {L" 42 ", 42},
      {L"2147483647", INT_MAX},
      {L"-2147483648", INT_MIN},
      {L"2147483648", std::nullopt},
      {L"", std::nullopt},
      {L"-", std::nullopt},
      {L"1.5", std::nullopt},
      {L"1,000", std::nullopt},
      {L"12a", std::nullopt},
      {L"0x1F", std::nullopt},
      {L"１２", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(win32::ParseWholeNumber(c.text), c.value) << win32::WideToUtf8(c.text);
}

// SetValue and Value agree with the in-memory field for every kind of range.
TEST_F(ControlsTest, SpinEditKeepsValuesAsTheInMemoryOneDoes) {
  struct Case {
    win32::SpinRange range;
    int value;
  };
  // A range reads as {min, max, step}. The cases with min and max both 0 use that range, as the
  // field named `free` below does, and take values out to INT_MIN and INT_MAX.
  const Case cases[] = {
      {{0, 10000, 100}, 200}, {{0, 10000, 100}, 10001}, {{0, 10000, 100}, -5}, {{0, 999, 1}, 999},
      {{0, 999, 1}, 5000},    {{0, 0, 100}, -123456},   {{0, 0, 1}, INT_MAX},  {{0, 0, 1}, INT_MIN},
  };
  for (const Case& c : cases) {
    // A new real field is created and destroyed each iteration, so reusing id 1 does not clash.
    win32::Win32SpinEdit real(window_.root(), {1, {1, 129, 57, 22}, "0", {}}, c.range);
    ui::MemorySpinEdit memory(0, c.range.min, c.range.max);
    real.SetValue(c.value);
    memory.SetValue(c.value);
    EXPECT_EQ(real.Value(), memory.Value()) << c.value;
  }
}

TEST_F(ControlsTest, SpinEditReadsATextThatIsNoWholeNumberAsTheMinimum) {
  win32::Win32SpinEdit bounded(window_.root(), {1, {1, 129, 57, 22}, "200", {}}, {0, 10000, 100});
  win32::Win32SpinEdit free(window_.root(), {2, {1, 160, 57, 22}, "0", {}}, {0, 0, 100});
  // Any text that is not a whole number, including one past the int range, reads as the minimum, 0
  // here.
  for (const char* text : {"abc", "1.5", "", "-", "99999999999"}) {
    SetWindowTextW(bounded.handle(), win32::Utf8ToWide(text).c_str());
    SetWindowTextW(free.handle(), win32::Utf8ToWide(text).c_str());
    EXPECT_EQ(bounded.Value(), 0) << text;
    EXPECT_EQ(free.Value(), 0) << text;
  }
  SetWindowTextW(free.handle(), L"-1500");
  EXPECT_EQ(free.Value(), -1500);
  SetWindowTextW(bounded.handle(), L"20000");
  // A whole number above the limit reads as the maximum: 20000 gives 10000.
  EXPECT_EQ(bounded.Value(), 10000);
}

TEST_F(ControlsTest, SpinEditAcceptsOnlyNumberCharactersWhenTyped) {
  win32::Win32SpinEdit spin(window_.root(), {1, {1, 129, 57, 22}, "0", {}}, {0, 0, 1});
  SetWindowTextW(spin.handle(), L"");
  int changes = 0;
  spin.OnChange = [&] { ++changes; };
  // Of "-1a2x+３", only '-', '1', '2' and '+' are accepted. The letters and the full-width digit
  // are dropped, giving "-12+" and one OnChange per accepted character, 4 in all.
  for (wchar_t c : std::wstring(L"-1a2x+３"))
    SendMessageW(spin.handle(), WM_CHAR, c, 0);
  EXPECT_EQ(spin.Text(), "-12+");
  EXPECT_EQ(changes, 4);
  spin.SetValue(5);
  EXPECT_EQ(changes, 4);  // the program's change is not the user's
}

TEST_F(ControlsTest, SpinEditStepsByItsIncrementWithinItsLimits) {
  win32::Win32SpinEdit spin(window_.root(), {1, {1, 129, 57, 22}, "9800", {}}, {0, 10000, 100});
  int changes = 0;
  spin.OnChange = [&] { ++changes; };
  SendMessageW(spin.handle(), WM_KEYDOWN, VK_UP, 0);
  // The up arrow adds the step: 9800 + 100 = 9900. The next two stop at the maximum 10000 instead
  // of reaching 10100.
  EXPECT_EQ(spin.Value(), 9900);
  SendMessageW(spin.handle(), WM_KEYDOWN, VK_UP, 0);
  SendMessageW(spin.handle(), WM_KEYDOWN, VK_UP, 0);
  EXPECT_EQ(spin.Value(), 10000);
  SendMessageW(spin.handle(), WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(spin.Value(), 9900);
  // At least three changes: the steps to 9900, to 10000 and back down. The step that hit the limit
  // is not counted on.
  EXPECT_GE(changes, 3);

  // Leaving the field puts an out-of-range text back inside the limits.
  SetWindowTextW(spin.handle(), L"123456");
  // EN_KILLFOCUS reaches the field as its parent window's WM_COMMAND, through the host. Leaving
  // turns 123456 into the maximum, 10000.
  SendMessageW(window_.handle(), WM_COMMAND, MAKEWPARAM(1, EN_KILLFOCUS),
               reinterpret_cast<LPARAM>(spin.handle()));
  EXPECT_EQ(spin.Text(), "10000");
}

// A field shows what the program reads from it once the user leaves it, or presses Enter in it
// (Enter runs 接続, which reads the tolerance, without the field losing the focus).
TEST_F(ControlsTest, SpinEditShowsTheValueThatCountsOnLeavingAndOnEnter) {
  win32::Win32SpinEdit bounded(window_.root(), {1, {1, 129, 65, 22}, "200", {}}, {0, 10000, 100});
  win32::Win32SpinEdit free(window_.root(), {2, {1, 160, 57, 22}, "0", {}}, {0, 0, 100});
  const struct {
    const wchar_t* typed;
    const char* bounded_shows;
    const char* free_shows;
  } cases[] = {
      {L"500.5", "0", "0"},       {L"1.5", "0", "0"},   {L"12-3", "0", "0"},
      {L"--", "0", "0"},          {L"-", "0", "0"},     {L"", "0", "0"},
      {L"+700", "700", "700"},    {L"-25", "0", "-25"}, {L"123456", "10000", "123456"},
      {L"99999999999", "0", "0"}, {L"42", "42", "42"},
  };
  int changes = 0;
  bounded.OnChange = [&] { ++changes; };
  free.OnChange = [&] { ++changes; };
  // Only the bounded field is left and only the free field gets Enter, so each path is checked on
  // one kind of range.
  const auto leave = [&](win32::Win32SpinEdit& field) {
    SendMessageW(window_.handle(), WM_COMMAND, MAKEWPARAM(1, EN_KILLFOCUS),
                 reinterpret_cast<LPARAM>(field.handle()));
  };
  // WM_GETDLGCODE carries the pending key message in lparam, as the dialog manager sends it. The
  // field rewrites its text when that key is Enter.
  const auto enter = [](win32::Win32SpinEdit& field) {
    // As the dialog manager asks before it presses the default button.
    MSG key{field.handle(), WM_KEYDOWN, VK_RETURN, 1, 0, {}};
    SendMessageW(field.handle(), WM_GETDLGCODE, VK_RETURN, reinterpret_cast<LPARAM>(&key));
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(win32::WideToUtf8(c.typed));
    SetWindowTextW(bounded.handle(), c.typed);
    SetWindowTextW(free.handle(), c.typed);
    // The values are read before the rewrite. Afterwards they must be the same, and the rewrite
    // must raise no OnChange.
    const int bounded_value = bounded.Value();
    const int free_value = free.Value();
    changes = 0;
    leave(bounded);
    enter(free);
    EXPECT_EQ(bounded.Text(), c.bounded_shows);
    EXPECT_EQ(free.Text(), c.free_shows);
    EXPECT_EQ(bounded.Value(), bounded_value);  // what it reads is what it read before
    EXPECT_EQ(free.Value(), free_value);
    EXPECT_EQ(changes, 0);
  }
  // Keys other than Enter leave the text as typed.
  SetWindowTextW(free.handle(), L"1.");
  // For Tab the field rewrites nothing: "1." stays as typed, though it reads as 0.
  MSG tab{free.handle(), WM_KEYDOWN, VK_TAB, 1, 0, {}};
  SendMessageW(free.handle(), WM_GETDLGCODE, VK_TAB, reinterpret_cast<LPARAM>(&tab));
  EXPECT_EQ(free.Text(), "1.");
}

TEST_F(ControlsTest, SpinEditArrowsStepAndRepeatWhileHeld) {
  win32::Win32SpinEdit spin(window_.root(), {1, {1, 129, 57, 22}, "0", {}}, {0, 0, 1});
  RECT arrows{};
  GetClientRect(spin.arrows(), &arrows);
  // Points near the top and bottom edges of the arrows' client area, at their horizontal middle,
  // hit the upper and lower arrow.
  const LPARAM upper = MAKELPARAM(arrows.right / 2, 2);
  const LPARAM lower = MAKELPARAM(arrows.right / 2, arrows.bottom - 2);

  // One press of the lower arrow steps down at once, from 0 to -1, and the release adds nothing
  // more.
  SendMessageW(spin.arrows(), WM_LBUTTONDOWN, MK_LBUTTON, lower);
  EXPECT_EQ(spin.Value(), -1);  // at once
  SendMessageW(spin.arrows(), WM_LBUTTONUP, 0, lower);
  EXPECT_EQ(spin.Value(), -1);

  SendMessageW(spin.arrows(), WM_LBUTTONDOWN, MK_LBUTTON, upper);
  EXPECT_EQ(spin.Value(), 0);
  // Holding the upper arrow, messages are pumped (so the arrows' repeat can run) until the value
  // reaches 3 or the limit passes.
  EXPECT_TRUE(test::PumpMessagesUntil([&] { return spin.Value() >= 3; }, 3000));
  SendMessageW(spin.arrows(), WM_LBUTTONUP, 0, upper);
  const int released = spin.Value();
  // This condition is never true, so the call only pumps messages for the whole limit. A repeat
  // still running after the release would change the value.
  test::PumpMessagesUntil([] { return false; }, 300);
  EXPECT_EQ(spin.Value(), released);
}

TEST_F(ControlsTest, CheckBoxTogglesAndReportsOnlyTheUsersClicks) {
  win32::Win32CheckBox check(window_.root(), {1, {1, 154, 130, 17}, "代理サーバとして利用", {}});
  int clicks = 0;
  check.OnClick = [&] { ++clicks; };
  EXPECT_FALSE(check.Checked());
  // SetChecked is the program's change and reports no click; BM_CLICK toggles the box and reports
  // one.
  check.SetChecked(true);
  EXPECT_TRUE(check.Checked());
  EXPECT_EQ(clicks, 0);
  SendMessageW(check.handle(), BM_CLICK, 0, 0);
  EXPECT_FALSE(check.Checked());
  EXPECT_EQ(clicks, 1);
}

TEST_F(ControlsTest, RadioGroupIndexAgreesWithTheInMemoryOne) {
  win32::Win32RadioGroup real(window_.root(), {10, {142, 64, 115, 57}, "起動時オプション", {}},
                              {"NTPｻｰﾊﾞに接続", "簡易補正"}, 11);
  // The in-memory group is made with 2 items. The loop feeds both groups the same indexes,
  // including -1 and out-of-range ones, and they must agree after each.
  ui::MemoryRadioGroup memory(2, 0);
  real.SetItemIndex(0);
  for (int index : {1, 0, -1, 5, -7, 1}) {
    real.SetItemIndex(index);
    memory.SetItemIndex(index);
    EXPECT_EQ(real.ItemIndex(), memory.ItemIndex()) << index;
  }
  int clicks = 0;
  real.OnClick = [&] { ++clicks; };
  SendMessageW(real.Button(0), BM_CLICK, 0, 0);
  EXPECT_EQ(real.ItemIndex(), 0);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(TextOf(real.Button(1)), "簡易補正");
  // Button ids follow from the group's first id 11, so the second button, index 1, gets 12.
  EXPECT_EQ(GetDlgCtrlID(real.Button(1)), 12);
}

TEST_F(ControlsTest, PageControlShowsOnePageAndRoutesItsControls) {
  win32::Win32PageControl pages(window_.root(), {1, {304, 0, 265, 182}, {}, {}});
  // Page(1) is the parent for controls placed on the second page, and PageWindow(1) is that page's
  // window.
  win32::Win32Button on_options(pages.Page(1), {2, {0, 3, 57, 25}, "登録", {}});
  win32::Win32Memo on_log(pages.Page(0), {3, {0, 0, 265, 182}, {}, {}});
  EXPECT_EQ(GetParent(on_options.handle()), pages.PageWindow(1));
  pages.SetActivePage(1);
  EXPECT_EQ(pages.ActivePage(), 1);
  // The test window is never shown, so IsWindowVisible is false for every child. The WS_VISIBLE
  // style bits below are checked instead.
  EXPECT_TRUE(IsWindowVisible(pages.PageWindow(1)) || !IsWindowVisible(window_.handle()));
  EXPECT_FALSE(GetWindowLongW(pages.PageWindow(0), GWL_STYLE) & WS_VISIBLE);
  EXPECT_TRUE(GetWindowLongW(pages.PageWindow(1), GWL_STYLE) & WS_VISIBLE);
  EXPECT_TRUE(on_log.Visible());  // its own flag, though its page is hidden

  int clicks = 0;
  on_options.OnClick = [&] { ++clicks; };
  // The button's parent is the page window, not the top-level window. The click reaches OnClick
  // only if the page passes its WM_COMMAND on.
  SendMessageW(on_options.handle(), BM_CLICK, 0, 0);  // the page passes it on
  EXPECT_EQ(clicks, 1);
  pages.SetVisible(false);
  EXPECT_FALSE(pages.Visible());
}

// What the controls on them send their parents never ends a page: a multi-line edit sends
// WM_CLOSE on Esc, as if its parent were a dialog.
TEST_F(ControlsTest, PagesAndPanelsOutliveAClose) {
  win32::Win32PageControl pages(window_.root(), {1, {304, 0, 265, 182}, {}, {}});
  win32::Win32Memo on_log(pages.Page(0), {3, {0, 0, 265, 182}, {}, {}});
  // WM_CLOSE goes to both page windows and to the page control itself. With DefWindowProcW's
  // handling, each would be destroyed.
  for (HWND panel : {pages.PageWindow(0), pages.PageWindow(1), pages.handle()})
    SendMessageW(panel, WM_CLOSE, 0, 0);
  EXPECT_TRUE(IsWindow(pages.handle()));
  EXPECT_TRUE(IsWindow(pages.PageWindow(0)));
  EXPECT_TRUE(IsWindow(pages.PageWindow(1)));
  EXPECT_TRUE(IsWindow(on_log.handle()));
}

// The keys the log leaves to the window's dialog manager (Tab, Shift+Tab, Esc) and those it keeps.
TEST_F(ControlsTest, LogKeepsItsOwnKeysAndLeavesTabAndEscToTheWindow) {
  win32::Win32PageControl pages(window_.root(), {1, {304, 0, 265, 182}, {}, {}});
  win32::Win32Memo log(pages.Page(0), {3, {0, 0, 265, 182}, {}, {}});
  struct Case {
    const char* key;
    UINT message;
    WPARAM code;
    bool kept;  // the log takes the key itself (DLGC_WANTMESSAGE)
  };
  const Case cases[] = {
      {"Tab", WM_KEYDOWN, VK_TAB, false},
      {"Esc", WM_KEYDOWN, VK_ESCAPE, false},
      {"Enter", WM_KEYDOWN, VK_RETURN, true},
      {"Ctrl+C", WM_CHAR, 0x03, false},
  };
  for (const Case& c : cases) {
    // The MSG in lparam is the pending key. The log's answer may depend on it, as DLGC_WANTMESSAGE
    // does here, set for Enter only.
    MSG key{log.handle(), c.message, c.code, 0, 0, {}};
    const auto code =
        SendMessageW(log.handle(), WM_GETDLGCODE, c.code, reinterpret_cast<LPARAM>(&key));
    // Ctrl+C arrives as the character 0x03. It is not kept as a message, but DLGC_WANTCHARS still
    // lets the edit receive it.
    EXPECT_EQ((code & DLGC_WANTMESSAGE) != 0, c.kept) << c.key;
    EXPECT_FALSE(code & DLGC_WANTTAB) << c.key;
    EXPECT_TRUE(code & DLGC_WANTARROWS) << c.key;  // the caret and the selection move
    EXPECT_TRUE(code & DLGC_WANTCHARS) << c.key;   // Ctrl+C copies
  }
}

TEST_F(ControlsTest, PictureShowsAnIconAtItsSize) {
  // The resource id is not found in the module, and the picture must still end up with an icon,
  // which it shows through STM_GETICON at the given 33 x 33.
  win32::Win32Picture picture(window_.root(), {1, {8, 32, 33, 33}, {}, {}},
                              GetModuleHandleW(nullptr), 9999);  // no such resource here
  EXPECT_NE(picture.icon(), nullptr);
  EXPECT_EQ(reinterpret_cast<HICON>(SendMessageW(picture.handle(), STM_GETICON, 0, 0)),
            picture.icon());
  const RECT place = ClientRectIn(picture.handle(), window_.handle());
  EXPECT_EQ(place.right - place.left, 33);
  EXPECT_EQ(place.bottom - place.top, 33);
}

TEST_F(ControlsTest, ControlsOfAGroupArePlacedInsideIt) {
  win32::Win32GroupBox group(window_.root(), {1, {0, 96, 233, 57}, "マイコンピュータ", {}});
  // Inside() places children relative to the group. The caption's 16 below the group's top at 96
  // gives 112 in window coordinates, and its left 48 stays 48 because the group starts at 0.
  win32::Win32Label caption(group.Inside(), {2, {48, 16, 0, 0}, "現在時刻", {}});
  const RECT place = ClientRectIn(caption.handle(), window_.handle());
  EXPECT_EQ(place.left, 48);
  EXPECT_EQ(place.top, 112);
}

TEST_F(ControlsTest, AHigherDpiScalesPlacesSizesAndFonts) {
  win32::Win32Button button(window_.root(), {1, {240, 35, 57, 25}, "終了", {}});
  win32::Win32Label label(window_.root(), {2, {48, 64, 177, 17}, "±0", {L"ＭＳ Ｐゴシック", 13}});
  // Doubling the host's DPI must rescale existing controls. At 96 dpi the button's left 240
  // becomes MulDiv(240, 192, 96) = 480 and its width 57 becomes 114.
  const UINT dpi = window_.host().dpi();
  window_.host().SetDpi(dpi * 2);
  const RECT place = ClientRectIn(button.handle(), window_.handle());
  EXPECT_EQ(place.left, MulDiv(240, static_cast<int>(dpi) * 2, 96));
  EXPECT_EQ(place.right - place.left, MulDiv(57, static_cast<int>(dpi) * 2, 96));
  LOGFONTW font{};
  GetObjectW(reinterpret_cast<HFONT>(SendMessageW(label.handle(), WM_GETFONT, 0, 0)), sizeof(font),
             &font);
  // The font height is negative, a character height, and scales the same way: 13 at 192 dpi gives
  // -26.
  EXPECT_EQ(font.lfHeight, -MulDiv(13, static_cast<int>(dpi) * 2, 96));
  EXPECT_EQ(font.lfCharSet, SHIFTJIS_CHARSET);
}

TEST_F(ControlsTest, PatternDialogReturnsTheEditedTextOnOk) {
  std::string caption;
  std::string prompt;
  std::string initial;
  // The script runs once the dialog waits for input. It reads the caption, the prompt and the
  // starting text, replaces the text, and presses OK.
  window_.WhenDialogIdle([&](HWND dialog) {
    caption = TextOf(dialog);
    prompt = TextOf(GetDlgItem(dialog, win32::kInputPromptId));
    initial = TextOf(GetDlgItem(dialog, win32::kInputEditId));
    SetDlgItemTextW(dialog, win32::kInputEditId, L"yyyy'年'm'月'd'日' hh:nn:ss.zzz");
    SendMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
  });
  // The call blocks in the dialog's modal loop until the script's OK ends it, then returns the
  // text that was in the edit field.
  const auto answer = win32::AskDateTimePattern(window_.handle(), "yyyy/mm/dd AMPM hh:nn:ss");
  EXPECT_EQ(caption, "日時フォーマット");
  EXPECT_EQ(prompt, "詳細はヘルプを見て下さい");
  EXPECT_EQ(initial, "yyyy/mm/dd AMPM hh:nn:ss");
  EXPECT_EQ(answer, "yyyy'年'm'月'd'日' hh:nn:ss.zzz");
}

TEST_F(ControlsTest, PatternDialogReturnsNothingOnCancelAndAnEmptyTextOnOk) {
  std::string cancel_caption;
  // Cancel returns no value even though the text was changed first.
  window_.WhenDialogIdle([&](HWND dialog) {
    SetDlgItemTextW(dialog, win32::kInputEditId, L"changed");
    cancel_caption = TextOf(GetDlgItem(dialog, IDCANCEL));
    SendMessageW(GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
  });
  EXPECT_EQ(win32::AskDateTimePattern(window_.handle(), "c"), std::nullopt);
  EXPECT_EQ(cancel_caption, "キャンセル");

  // Each WhenDialogIdle arms one run only, so the second dialog needs its own script.
  window_.WhenDialogIdle([&](HWND dialog) {
    SetDlgItemTextW(dialog, win32::kInputEditId, L"");
    // WM_COMMAND with IDOK is what Enter sends. An emptied field then returns an empty string,
    // which is distinct from the nullopt of Cancel.
    SendMessageW(dialog, WM_COMMAND, IDOK, 0);  // Enter
  });
  EXPECT_EQ(win32::AskDateTimePattern(window_.handle(), "c"), std::string());
}

// The text of a message box: its one static text that says something.
std::string MessageBoxText(HWND box) {
  // EnumChildWindows visits every descendant. The last Static child with a non-empty text wins, so
  // a textless icon static is skipped. A class name longer than the 16-character buffer is cut off
  // and does not match.
  std::string found;
  EnumChildWindows(
      box,
      [](HWND child, LPARAM text) -> BOOL {
        wchar_t name[16] = {};
        GetClassNameW(child, name, 16);
        if (lstrcmpiW(name, L"Static") == 0 && GetWindowTextLengthW(child) > 0)
          *reinterpret_cast<std::string*>(text) = TextOf(child);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

TEST_F(ControlsTest, PatternDialogRefusesATextWithItsReasonAndStaysOpen) {
  std::vector<std::string> refused_texts;
  // The check returns an empty string to accept a text and a reason to refuse it. Only texts
  // containing "€" are refused and recorded.
  const auto refusal = [&](const std::string& text) -> std::string {
    if (text.find("€") == std::string::npos)
      return {};
    refused_texts.push_back(text);
    return "保存できません";
  };
  std::string box_caption;
  std::string box_text;
  bool still_open = false;
  std::string kept;
  window_.WhenDialogIdle([&](HWND dialog) {
    SetDlgItemTextW(dialog, win32::kInputEditId, L"yyyy €");
    // The reason comes in a message box of the dialog's thread: read and closed from a timer
    // that runs inside its modal loop.
    static std::function<void()> on_timer;
    // The timer callback has to be a captureless lambda, a TIMERPROC, so it reaches this state
    // through a static. It captures the idle script's `dialog` by reference, which is valid only
    // because the timer is killed before the script returns.
    on_timer = [&] {
      HWND box = FindWindowW(L"#32770", L"日時フォーマット");
      // The message box has the dialog's class and caption. FindWindowExW steps past the dialog
      // itself, and if no box is up yet, the next tick tries again.
      while (box == dialog)
        box = FindWindowExW(nullptr, box, L"#32770", L"日時フォーマット");
      if (!box)
        return;
      box_caption = TextOf(box);
      box_text = MessageBoxText(box);
      SendMessageW(box, WM_COMMAND, IDOK, 0);
    };
    const UINT_PTR timer =
        SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR, DWORD) { on_timer(); });
    // The click blocks until the refusal box is closed, so the timer is killed only after the
    // timer has closed it.
    SendMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    KillTimer(nullptr, timer);
    still_open = IsWindow(dialog) && IsWindowVisible(dialog);
    kept = TextOf(GetDlgItem(dialog, win32::kInputEditId));
    SetDlgItemTextW(dialog, win32::kInputEditId, L"yyyy");
    // "yyyy" passes the check, so this OK closes the dialog. The check sees it too but does not
    // record it.
    SendMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
  });
  const auto answer = win32::AskDateTimePattern(window_.handle(), "c", refusal);
  EXPECT_EQ(refused_texts, std::vector<std::string>{"yyyy €"});
  EXPECT_EQ(box_caption, "日時フォーマット");
  EXPECT_EQ(box_text, "保存できません");
  EXPECT_TRUE(still_open);
  EXPECT_EQ(kept, "yyyy €");
  EXPECT_EQ(answer, "yyyy");
}

class ControlsAboutBoxTest : public ControlsTest {
 protected:
  // Shows a fresh box and runs `inspect` on it while it is up; then presses OK.
  INT_PTR ShowAndInspect(const std::function<void(HWND dialog, HWND panel)>& inspect) {
    // Each call shows a fresh box. The link opener records the links instead of opening them.
    win32::AboutBox box(GetModuleHandleW(nullptr), IDI_TEMPIKO);
    box.SetLinkOpener(
        [this](HWND, const std::wstring& link) { opened_.push_back(win32::WideToUtf8(link)); });
    window_.WhenDialogIdle([&](HWND dialog) {
      inspect(dialog, GetDlgItem(dialog, win32::kAboutPanelId));
      SendMessageW(GetDlgItem(dialog, win32::kAboutOkId), BM_CLICK, 0, 0);
    });
    // ShowModal returns once the script has pressed OK, and the test below expects IDOK.
    return box.ShowModal(window_.handle());
  }

  std::vector<std::string> opened_;
};

TEST_F(ControlsAboutBoxTest, ShowsTheProgramItsVersionAndTheLinksInBlue) {
  bool inspected = false;
  const INT_PTR result = ShowAndInspect([&](HWND dialog, HWND panel) {
    inspected = true;
    EXPECT_EQ(TextOf(dialog), "バージョン情報");
    RECT client{};
    GetClientRect(dialog, &client);
    const int dpi = static_cast<int>(win32::WindowDpi(dialog));
    // Dialog sizes are given at 96 dpi and scaled by the dialog's own DPI. At 144 dpi, 233 becomes
    // MulDiv(233, 144, 96) = 350 and 117 becomes 176, because MulDiv rounds halves up.
    EXPECT_EQ(client.right, MulDiv(233, dpi, 96));
    EXPECT_EQ(client.bottom, MulDiv(117, dpi, 96));
    ASSERT_NE(panel, nullptr);
    EXPECT_NE(SendMessageW(GetDlgItem(panel, win32::kAboutProgramIconId), STM_GETICON, 0, 0), 0);
    EXPECT_EQ(TextOf(GetDlgItem(panel, win32::kAboutProductNameId)), "Tempiko！ Version 1.4");
    EXPECT_EQ(TextOf(GetDlgItem(panel, win32::kAboutHomePageId)), "https://tempiko.example.org/");
    EXPECT_EQ(TextOf(GetDlgItem(panel, win32::kAboutMailId)), "mailto:tempiko@example.org");
    HWND ok = GetDlgItem(dialog, win32::kAboutOkId);
    EXPECT_EQ(TextOf(ok), "OK");
    // OK is the default push button, so Enter presses it.
    EXPECT_TRUE(GetWindowLongW(ok, GWL_STYLE) & BS_DEFPUSHBUTTON);
    const RECT place = ClientRectIn(ok, dialog);
    EXPECT_EQ(place.left, MulDiv(79, dpi, 96));
    EXPECT_EQ(place.top, MulDiv(92, dpi, 96));
    for (int link : {win32::kAboutHomePageId, win32::kAboutMailId})
      EXPECT_EQ(ColorsOf(GetDlgItem(panel, link)).text, win32::kLinkColor);
  });
  EXPECT_TRUE(inspected);
  EXPECT_EQ(result, IDOK);
}

TEST_F(ControlsAboutBoxTest, LinksTurnRedUnderTheMouseBlueOverThePanelAndOpenTheirText) {
  ShowAndInspect([&](HWND dialog, HWND panel) {
    HWND home = GetDlgItem(panel, win32::kAboutHomePageId);
    HWND mail = GetDlgItem(panel, win32::kAboutMailId);
    // A move over a link turns it to the hover colour. No leave event is sent, so moving to the
    // other link leaves both red until the mouse moves over the panel or the dialog's background.
    SendMessageW(home, WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));
    EXPECT_EQ(ColorsOf(home).text, win32::kHoverColor);
    SendMessageW(mail, WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));
    EXPECT_EQ(ColorsOf(home).text, win32::kHoverColor);  // no leave event: it stays red
    EXPECT_EQ(ColorsOf(mail).text, win32::kHoverColor);
    SendMessageW(panel, WM_MOUSEMOVE, 0, MAKELPARAM(200, 5));
    EXPECT_EQ(ColorsOf(home).text, win32::kLinkColor);
    EXPECT_EQ(ColorsOf(mail).text, win32::kLinkColor);
    SendMessageW(mail, WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));
    SendMessageW(dialog, WM_MOUSEMOVE, 0, MAKELPARAM(5, 100));  // the background
    EXPECT_EQ(ColorsOf(mail).text, win32::kLinkColor);

    // A down and up on each link run the opener with the link's own text, home page first, then
    // mail.
    for (HWND link : {home, mail}) {
      SendMessageW(link, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
      SendMessageW(link, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    }
    // A red link of this box must not carry over into the next one.
    SendMessageW(home, WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));
  });
  EXPECT_THAT(opened_,
              ::testing::ElementsAre("https://tempiko.example.org/", "mailto:tempiko@example.org"));
  // A second, fresh box must start with every link in the plain link colour, although the last box
  // closed with one red.
  ShowAndInspect([&](HWND, HWND panel) {
    EXPECT_EQ(ColorsOf(GetDlgItem(panel, win32::kAboutHomePageId)).text, win32::kLinkColor);
  });
}

TEST_F(ControlsAboutBoxTest, TheCloseBoxClosesIt) {
  win32::AboutBox box(GetModuleHandleW(nullptr), IDI_TEMPIKO);
  HWND shown = nullptr;
  window_.WhenDialogIdle([&](HWND dialog) {
    shown = dialog;
    // SC_CLOSE through WM_SYSCOMMAND is what the caption's close box sends.
    SendMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
  });
  // Closing from the close box ends the box with IDCANCEL and destroys its window.
  EXPECT_EQ(box.ShowModal(window_.handle()), IDCANCEL);
  EXPECT_FALSE(IsWindow(shown));
  // The modal box disabled its owner while up, and must enable it again on closing.
  EXPECT_TRUE(IsWindowEnabled(window_.handle()));  // the owner responds again
}

}  // namespace
}  // namespace tempiko
