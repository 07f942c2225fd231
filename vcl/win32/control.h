// SPDX-License-Identifier: MIT
// A control of a form: a named child window created as its description says.
#pragma once

#include <windows.h>

#include <string>

#include "classes.h"
#include "form_description.h"
#include "graphics.h"

namespace vcl {

// Where a control is made: its form's window and its child window ID.
struct TControlSite {
  HWND Parent;
  int Id;
};

class TControl : public TObject {
 public:
  // Creates the child window of system class `window_class` with `style`
  // (and WS_TABSTOP when the description gives a tab order).
  TControl(const TControlSite& site, const TControlDescription& description,
           const char* window_class, DWORD style, DWORD ex_style,
           const char* text);
  TControl(const TControl&) = delete;
  TControl& operator=(const TControl&) = delete;

  const std::string Name;

  HWND Handle() const { return handle_; }
  const TControlDescription& Description() const { return description_; }

  // Moves the control to `bounds` (pixels of the form's client area) and
  // gives it its font at `dpi`.
  virtual void Place(const RECT& bounds, UINT dpi);

  // A notification code that the control sent its form in WM_COMMAND.
  virtual void Notified(WORD) {}

  // Answers WM_CTLCOLOR*: sets `dc`'s colours and returns the background
  // brush, or null to leave the system's colours.
  virtual HBRUSH Colours(HDC) { return nullptr; }

 private:
  const TControlDescription& description_;
  HWND handle_;
  FontHandle font_;  // deleted after the window that uses it
};

}  // namespace vcl
