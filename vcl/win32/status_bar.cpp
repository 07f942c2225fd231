// SPDX-License-Identifier: MIT
#include "status_bar.h"

#include <commctrl.h>

#include <vector>

namespace vcl {
namespace {

DWORD BarStyle(const TControlDescription& description) {
  // The form places and sizes the bar itself (alBottom), at the height the
  // description gives, not the one the bar would pick for its font.
  return CCS_NORESIZE | CCS_NOPARENTALIGN |
         (description.SizeGrip ? SBARS_SIZEGRIP : 0);
}

}  // namespace

// Every panel is drawn lowered with left-justified text, the part's default
// drawing (drawing type 0), so only the index goes with its text.
TStatusPanel::TStatusPanel(HWND bar, int index)
    : Text(
          [bar, index] {
            const std::size_t length =
                LOWORD(SendMessageA(bar, SB_GETTEXTLENGTHA, index, 0));
            std::string text(length + 1, '\0');
            SendMessageA(bar, SB_GETTEXTA, index,
                         reinterpret_cast<LPARAM>(text.data()));
            text.resize(length);
            return text;
          },
          [bar, index](const std::string& text) {
            SendMessageA(bar, SB_SETTEXTA, index,
                         reinterpret_cast<LPARAM>(text.c_str()));
          }) {}

TStatusBar::TStatusBar(const TControlSite& site,
                       const TControlDescription& description)
    : TControl(site, description, STATUSCLASSNAMEA, BarStyle(description), 0,
               ""),
      Panels(&panels_) {
  const int count = static_cast<int>(description.Panels.size());
  DivideAmong(count, 0);  // the parts must exist before their texts
  for (int i = 0; i < count; ++i) {
    panels_.Add(std::make_unique<TStatusPanel>(Handle(), i));
    panels_.Items[i]->Text = description.Panels[i].Text;
  }
}

void TStatusBar::Place(const RECT& bounds, UINT dpi) {
  TControl::Place(bounds, dpi);
  DivideAmong(Panels->Count(), bounds.right - bounds.left);
}

void TStatusBar::DivideAmong(int count, int width) {
  // Equal shares, side by side; the last part runs to the bar's right end.
  // Setting the parts keeps their texts.
  if (count == 0) return;
  std::vector<int> right_edges(count);
  for (int i = 0; i < count; ++i) right_edges[i] = width * (i + 1) / count;
  right_edges.back() = -1;
  SendMessageA(Handle(), SB_SETPARTS, count,
               reinterpret_cast<LPARAM>(right_edges.data()));
}

}  // namespace vcl
