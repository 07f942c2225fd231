// SPDX-License-Identifier: MIT
// A form: a top-level window built from its description, whose controls and
// event handlers are found by the names the description gives them.
#pragma once

#include <windows.h>

#include <memory>

#include "control.h"
#include "form_controls.h"
#include "icons.h"

namespace vcl {

class TForm : public TFormControls<TControl> {
 public:
  TForm(const TFormDescription& description, const THandlerTable& handlers);
  ~TForm() override;

  // Repaints the whole window before it returns.
  void Refresh();

  // The form's window; null once it has been destroyed.
  HWND Handle() const { return handle_; }

  // Shows the window where its description places it, and activates it.
  void Show();

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam,
                                     LPARAM lparam);
  LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam);

  void BuildControl(const TControlDescription& control, int index,
                    const THandlerTable& handlers);
  void OrderTabStops();
  void SizeWindow(UINT dpi);
  void SetIcons();
  void LayOut(UINT dpi);
  void CentreOnScreen();
  void Activated();
  void RememberFocus();
  TControl* ControlOf(HWND window) const;
  LRESULT FocusedButtonAsDefault() const;

  const TFormDescription& description_;
  HWND handle_ = nullptr;
  IconHandle big_icon_;
  IconHandle small_icon_;
  bool shown_ = false;
  HWND focus_ = nullptr;  // the control that gets the focus on activation
};

}  // namespace vcl
