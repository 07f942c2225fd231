// SPDX-License-Identifier: MIT
// The window contract's adapter over the Win32 toolkit: the program's form
// driven and read through the Windows API, as any program could.
#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <memory>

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

  // What the button itself turns into BN_CLICKED: sent, it is handled now;
  // posted, it waits in the queue.
  void Click() override { SendMessageA(Button(), BM_CLICK, 0, 0); }
  void PostClick() override { PostMessageA(Button(), BM_CLICK, 0, 0); }

  void PressTab(bool shift) override {
    if (shift) {
      PressKeys({VK_SHIFT, VK_TAB});
    } else {
      PressKeys({VK_TAB});
    }
    vcl::Application->ProcessMessages();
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
