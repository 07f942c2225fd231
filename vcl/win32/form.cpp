// SPDX-License-Identifier: MIT
#include "form.h"

#include <algorithm>

#include "application.h"
#include "bit_btn.h"
#include "control_factory.h"
#include "dpi.h"
#include "form_window_class.h"
#include "graphics.h"
#include "icons.h"
#include "memo.h"
#include "status_bar.h"

namespace vcl {
namespace {

// Child window IDs start clear of IDOK and IDCANCEL, which the dialog
// manager sends for Enter and Escape.
constexpr int kFirstControlId = 100;

// bsSingle, the only border style: a fixed size, so no thick frame.
DWORD FormStyle(const TFormDescription& description) {
  return WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN |
         (description.SystemMenuOnly ? 0 : WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
}

int Width(const RECT& rect) { return rect.right - rect.left; }
int Height(const RECT& rect) { return rect.bottom - rect.top; }

// Where `control` goes in a client area of `client` pixels at `dpi`.
// Aligned controls follow the real client area, so that rounding leaves no
// gap at the edge they are docked to.
RECT BoundsOf(const TControlDescription& control, const RECT& client,
              UINT dpi) {
  const int height = Scaled(control.Height, dpi);
  if (control.Align == TAlign::alBottom) {
    return {0, client.bottom - height, client.right, client.bottom};
  }
  const int left = Scaled(control.Left, dpi);
  const int top = Scaled(control.Top, dpi);
  return {left, top, left + Scaled(control.Width, dpi), top + height};
}

}  // namespace

TForm::TForm(const TFormDescription& description, const THandlerTable& handlers)
    : TFormControls(description, handlers), description_(description) {
  const std::string window_class =
      RegisterFormClass(description.Name, WindowProc);
  // WM_NCCREATE ties the window to this form; see WindowProc.
  CreateWindowExA(0, window_class.c_str(), description.Caption,
                  FormStyle(description), CW_USEDEFAULT, CW_USEDEFAULT,
                  CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                  GetModuleHandleA(nullptr), this);
  const UINT dpi = DpiOf(handle_);
  SizeWindow(dpi);
  SetIcons();
  for (std::size_t i = 0; i < description.Controls.size(); ++i) {
    BuildControl(description.Controls[i], static_cast<int>(i), handlers);
  }
  OrderTabStops();
  LayOut(dpi);
}

TForm::~TForm() {
  // Forgotten first, so that the window going away ends no message loop.
  Application->FormDestroyed(this);
  if (handle_) DestroyWindow(handle_);
}

void TForm::BuildControl(const TControlDescription& control, int index,
                         const THandlerTable& handlers) {
  const TControlSite site = {handle_, kFirstControlId + index};
  std::unique_ptr<TControl> built =
      MakeControl<TControl, TStatusBar, TBitBtn, TMemo>(site, control,
                                                        handlers);
  controls_.push_back(std::move(built));
}

void TForm::OrderTabStops() {
  // The dialog manager tabs through the children in Z order; each control
  // that takes the focus goes to the bottom in turn, by its TabOrder.
  std::vector<std::pair<int, HWND>> focusable;
  for (const auto& control : controls_) {
    const int order = control->Description().TabOrder;
    if (order >= 0) focusable.emplace_back(order, control->Handle());
  }
  std::sort(focusable.begin(), focusable.end());
  for (const auto& [order, window] : focusable) {
    SetWindowPos(window, HWND_BOTTOM, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  if (!focusable.empty()) focus_ = focusable.front().second;
}

void TForm::SizeWindow(UINT dpi) {
  const SIZE size = WindowSizeFor(Scaled(description_.ClientWidth, dpi),
                                  Scaled(description_.ClientHeight, dpi),
                                  GetWindowLongA(handle_, GWL_STYLE),
                                  GetWindowLongA(handle_, GWL_EXSTYLE), dpi);
  SetWindowPos(handle_, nullptr, 0, 0, size.cx, size.cy,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm::SetIcons() {
  // The description's Icon is the picture of the resource MAINICON, which
  // the Windows build carries in the executable.
  const HINSTANCE module = GetModuleHandleA(nullptr);
  big_icon_ = LoadMainIcon(module, GetSystemMetrics(SM_CXICON));
  small_icon_ = LoadMainIcon(module, GetSystemMetrics(SM_CXSMICON));
  SendMessageA(handle_, WM_SETICON, ICON_BIG,
               reinterpret_cast<LPARAM>(big_icon_.get()));
  SendMessageA(handle_, WM_SETICON, ICON_SMALL,
               reinterpret_cast<LPARAM>(small_icon_.get()));
}

void TForm::LayOut(UINT dpi) {
  RECT client;
  GetClientRect(handle_, &client);
  for (const auto& control : controls_) {
    control->Place(BoundsOf(control->Description(), client, dpi), dpi);
  }
}

TControl* TForm::ControlOf(HWND window) const {
  if (!window) return nullptr;
  for (const auto& control : controls_) {
    if (control->Handle() == window) return control.get();
  }
  return nullptr;
}

void TForm::Refresh() {
  RedrawWindow(handle_, nullptr, nullptr,
               RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

void TForm::Show() {
  if (!shown_ && description_.Position == TPosition::poScreenCenter) {
    CentreOnScreen();
  }
  shown_ = true;
  ShowWindow(handle_, SW_SHOWNORMAL);
  SetForegroundWindow(handle_);
}

void TForm::CentreOnScreen() {
  MONITORINFO monitor = {};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoA(MonitorFromWindow(handle_, MONITOR_DEFAULTTOPRIMARY),
                  &monitor);
  const RECT& work = monitor.rcWork;
  RECT window;
  GetWindowRect(handle_, &window);
  SetWindowPos(handle_, nullptr, work.left + (Width(work) - Width(window)) / 2,
               work.top + (Height(work) - Height(window)) / 2, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm::Activated() {
  if (!Application->FormActivated(this)) return;
  const TNotifyEvent handler = OnActivate;
  if (handler) handler(this);
}

void TForm::RememberFocus() {
  const HWND focus = GetFocus();
  if (focus && IsChild(handle_, focus)) focus_ = focus;
}

LRESULT TForm::FocusedButtonAsDefault() const {
  // Enter clicks the focused button, as in VCL: the dialog manager clicks
  // the button that the form names as its default.
  const HWND focus = GetFocus();
  if (focus && IsChild(handle_, focus) &&
      (SendMessageA(focus, WM_GETDLGCODE, 0, 0) & DLGC_UNDEFPUSHBUTTON)) {
    return MAKELRESULT(GetDlgCtrlID(focus), DC_HASDEFID);
  }
  return 0;
}

LRESULT CALLBACK TForm::WindowProc(HWND window, UINT message, WPARAM wparam,
                                   LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* form = static_cast<TForm*>(
        reinterpret_cast<const CREATESTRUCTA*>(lparam)->lpCreateParams);
    form->handle_ = window;
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
  }
  auto* form =
      reinterpret_cast<TForm*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  if (!form) return DefWindowProcA(window, message, wparam, lparam);
  return form->HandleMessage(message, wparam, lparam);
}

LRESULT TForm::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  const HWND window = handle_;
  switch (message) {
    case WM_ACTIVATE: {
      if (LOWORD(wparam) == WA_INACTIVE) RememberFocus();
      // Being activated, the form gets the focus and passes it on
      // (WM_SETFOCUS) before OnActivate runs.
      const LRESULT result = DefWindowProcA(window, message, wparam, lparam);
      if (LOWORD(wparam) != WA_INACTIVE && !HIWORD(wparam)) Activated();
      return result;
    }
    case WM_SETFOCUS:
      // Back to the control that had the focus, or at first to the first
      // control in tab order.
      if (focus_) SetFocus(focus_);
      return 0;
    case WM_COMMAND:
      if (TControl* control = ControlOf(reinterpret_cast<HWND>(lparam))) {
        control->Notified(HIWORD(wparam));
        return 0;
      }
      break;
    case WM_CTLCOLOREDIT:
      if (TControl* control = ControlOf(reinterpret_cast<HWND>(lparam))) {
        if (HBRUSH brush = control->Colours(reinterpret_cast<HDC>(wparam))) {
          return reinterpret_cast<LRESULT>(brush);
        }
      }
      break;
    case WM_ERASEBKGND: {
      RECT client;
      GetClientRect(window, &client);
      FillRect(reinterpret_cast<HDC>(wparam), &client,
               SolidBrush(description_.Color));
      return 1;
    }
    case DM_GETDEFID:
      return FocusedButtonAsDefault();
    case WM_DPICHANGED: {
      const RECT& suggested = *reinterpret_cast<const RECT*>(lparam);
      SetWindowPos(window, nullptr, suggested.left, suggested.top,
                   Width(suggested), Height(suggested),
                   SWP_NOZORDER | SWP_NOACTIVATE);
      LayOut(HIWORD(wparam));  // the new DPI; both halves agree
      return 0;
    }
    case WM_DESTROY:
      Application->FormWindowDestroyed(this);
      break;
    case WM_NCDESTROY:
      SetWindowLongPtrA(window, GWLP_USERDATA, 0);
      handle_ = nullptr;
      break;
  }
  return DefWindowProcA(window, message, wparam, lparam);
}

}  // namespace vcl
