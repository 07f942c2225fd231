// SPDX-License-Identifier: MIT
#include "control.h"

namespace vcl {

// Creates the child window with zero size; Place then gives it bounds and a font, and can be
// repeated for a new DPI. Place rereads the description through a reference, so that must outlive
// the control.
TControl::TControl(const TControlSite& site,
                   const TControlDescription& description,
                   const char* window_class, DWORD style, DWORD ex_style,
                   const char* text)
    : Name(description.Name),
      description_(description),
      handle_(CreateWindowExA(
          ex_style, window_class, text,
          WS_CHILD | WS_VISIBLE | style |
              (description.TabOrder >= 0 ? WS_TABSTOP : 0),
          0, 0, 0, 0, site.Parent,
          reinterpret_cast<HMENU>(static_cast<INT_PTR>(site.Id)),
          GetModuleHandleA(nullptr), nullptr)) {}

void TControl::Place(const RECT& bounds, UINT dpi) {
  MoveWindow(handle_, bounds.left, bounds.top, bounds.right - bounds.left,
             bounds.bottom - bounds.top, TRUE);
  // The new font is in use before the old one goes.
  FontHandle font = CreateFontAt(description_.Font, dpi);
  // The window borrows the font without owning it, so font_ must keep it alive.
  SendMessageA(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), TRUE);
  font_ = std::move(font);
}

}  // namespace vcl
