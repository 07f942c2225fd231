// SPDX-License-Identifier: MIT
// The window contract's adapter over the Win32 toolkit: the program's form
// driven and read through the Windows API, as any program could.
#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <memory>
#include <string>
#include <vector>

#include "keyboard.h"
#include "main.h"
#include "window_adapter.h"
#include "window_facts.h"

namespace toolkit_test {
namespace {

HWND Bar() { return SDIAppForm->StatusBar->Handle(); }
HWND Button() { return SDIAppForm->ProgramBitBtn->Handle(); }

class Win32WindowAdapter : public window_contract::WindowAdapter {
 public:
  void Show() override {
    vcl::Application->ShowMainForm();
    vcl::Application->ProcessMessages();
  }

  // The first part's text, where other programs read it (WM_GETTEXT).
  std::string PanelText() override { return TextOf(Bar()); }
  std::string MemoText() override {
    return TextOf(SDIAppForm->Memo1->Handle());
  }
  std::vector<std::string> MemoLines() override {
    const std::string text = MemoText();
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != text.npos;
         start = end + 2) {
      lines.push_back(text.substr(start, end - start));
    }
    lines.push_back(text.substr(start));
    return lines;
  }

  // What the button itself turns into BN_CLICKED: sent, it is handled now;
  // posted, it waits in the queue.
  void Click() override { SendMessageA(Button(), BM_CLICK, 0, 0); }
  void PostClick() override { PostMessageA(Button(), BM_CLICK, 0, 0); }

  void PressKey(window_contract::Key key) override {
    PostKey(key);
    vcl::Application->ProcessMessages();
  }

  // Typed into the system's input queue, where it waits for the loop.
  void PostKey(window_contract::Key key) override {
    using window_contract::Key;
    switch (key) {
      case Key::kTab:
        return PressKeys({VK_TAB});
      case Key::kShiftTab:
        return PressKeys({VK_SHIFT, VK_TAB});
      case Key::kEnter:
        return PressKeys({VK_RETURN});
      case Key::kKeypadEnter:
        return PressKeys({{VK_RETURN, true}});
      case Key::kSpace:
        return PressKeys({VK_SPACE});
    }
  }

  bool Focused(const vcl::TControl& control) override {
    return GetFocus() == control.Handle();
  }

  bool Visible(const vcl::TControl& control) override {
    return IsWindowVisible(control.Handle());
  }

  Box Place(const vcl::TControl& control) override {
    return BoxInParent(control.Handle());
  }

  window_contract::StatusBarLook StatusBar() override {
    int right_edge = 0;
    const auto parts = static_cast<int>(SendMessageA(
        Bar(), SB_GETPARTS, 1, reinterpret_cast<LPARAM>(&right_edge)));
    const LRESULT length = SendMessageA(Bar(), SB_GETTEXTLENGTHA, 0, 0);
    return {
        .panels = parts,
        // Drawing type 0: lowered, neither popped out nor without borders.
        .lowered = HIWORD(length) == 0,
        .spans_the_bar = right_edge == -1,  // to the bar's right end
        .size_grip = HasStyle(Bar(), SBARS_SIZEGRIP),
        .takes_focus = HasStyle(Bar(), WS_TABSTOP),
    };
  }
};

}  // namespace
}  // namespace toolkit_test

std::unique_ptr<window_contract::WindowAdapter>
window_contract::MakeWindowAdapter() {
  return std::make_unique<toolkit_test::Win32WindowAdapter>();
}
