// SPDX-License-Identifier: MIT
// A status bar docked to the bottom of its form, with text panels: the
// parts of a common controls status bar.
#pragma once

#include <memory>

#include "control.h"
#include "status_panels.h"

namespace vcl {

class TStatusPanel {
 public:
  // Part `index` of the status bar `bar`.
  TStatusPanel(HWND bar, int index);

  TTextProperty Text;
};

using TStatusPanels = TStatusPanelList<TStatusPanel>;

class TStatusBar : public TControl {
 public:
  TStatusBar(const TControlSite& site, const TControlDescription& description);

  TStatusPanels* const Panels;

  // Divides the bar's new width among the panels.
  void Place(const RECT& bounds, UINT dpi) override;

 private:
  // Gives the bar `count` parts that share its `width` pixels.
  void DivideAmong(int count, int width);

  TStatusPanels panels_;
};

}  // namespace vcl
