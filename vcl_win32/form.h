// A form: a top-level window built from its description, whose controls and
// event handlers are found by the names the description gives them.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "vcl/classes.h"
#include "vcl/form_description.h"
#include "vcl/handler_table.h"
#include "vcl_win32/control.h"
#include "vcl_win32/icons.h"

namespace vcl {

class TForm : public TObject {
 public:
  TForm(const TFormDescription& description, const THandlerTable& handlers);
  ~TForm() override;
  TForm(const TForm&) = delete;
  TForm& operator=(const TForm&) = delete;

  // Repaints the whole window before it returns.
  void Refresh();

  // Raised when the form becomes the application's active form.
  TNotifyEvent OnActivate;

  // The control named `name`, or null.
  TControl* FindComponent(const std::string& name) const;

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
  std::vector<std::unique_ptr<TControl>> controls_;
  IconHandle big_icon_;
  IconHandle small_icon_;
  bool shown_ = false;
  HWND focus_ = nullptr;  // the control that gets the focus on activation
};

}  // namespace vcl
