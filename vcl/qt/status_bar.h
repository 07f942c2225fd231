// SPDX-License-Identifier: MIT
// A status bar docked to the bottom of its form, with text panels.
#pragma once

#include <QLabel>
#include <memory>

#include "control.h"
#include "status_panels.h"

namespace vcl {

class TStatusPanel {
 public:
  explicit TStatusPanel(QLabel* label);

  TTextProperty Text;
  QLabel* Label() const { return label_; }

 private:
  QLabel* label_;
};

using TStatusPanels = TStatusPanelList<TStatusPanel>;

class TStatusBar : public TControl {
 public:
  TStatusBar(QWidget* parent, const TControlDescription& description);

  TStatusPanels* const Panels;

 private:
  TStatusPanels panels_;
};

}  // namespace vcl
