// SPDX-License-Identifier: MIT
#include "memo.h"

#include <commctrl.h>

#include <string>

namespace vcl {
namespace {

std::string JoinedLines(const std::vector<const char*>& lines) {
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += "\r\n";
    text += lines[i];
  }
  return text;
}

DWORD MemoStyle(const TControlDescription& description) {
  // Enter types a new line; without word wrap, long lines scroll sideways.
  // ssNone, the only scroll style, adds no scroll bar.
  return ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL |
         (description.WordWrap ? 0 : ES_AUTOHSCROLL);
}

// Keys the memo leaves to the form's dialog manager although a multi-line
// edit asks for every key: Tab, which moves the focus on, and Escape, which
// the edit would turn into closing the form.
bool LeftToTheForm(LPARAM message) {
  const MSG* key = reinterpret_cast<const MSG*>(message);
  return key && key->message == WM_KEYDOWN &&
         (key->wParam == VK_TAB || key->wParam == VK_ESCAPE);
}

LRESULT CALLBACK MemoProc(HWND window, UINT message, WPARAM wparam,
                          LPARAM lparam, UINT_PTR, DWORD_PTR) {
  LRESULT result = DefSubclassProc(window, message, wparam, lparam);
  if (message == WM_GETDLGCODE && LeftToTheForm(lparam)) {
    result &= ~(DLGC_WANTALLKEYS | DLGC_WANTTAB | DLGC_WANTMESSAGE);
  } else if (message == WM_NCDESTROY) {
    RemoveWindowSubclass(window, MemoProc, 0);
  }
  return result;
}

}  // namespace

TMemo::TMemo(const TControlSite& site, const TControlDescription& description)
    : TControl(site, description, "EDIT", MemoStyle(description),
               WS_EX_CLIENTEDGE, JoinedLines(description.Lines).c_str()) {
  SetWindowSubclass(Handle(), MemoProc, 0, 0);
}

HBRUSH TMemo::Colours(HDC dc) {
  SetTextColor(dc, ColorRef(Description().Font.Color));
  SetBkColor(dc, ColorRef(Description().Color));
  return SolidBrush(Description().Color);
}

}  // namespace vcl
