// A status bar docked to the bottom of its form, with text panels.
#pragma once

#include <QLabel>
#include <memory>
#include <vector>

#include "vcl_qt/control.h"

namespace vcl {

// Lets a form reach a panel as Panels->Items[i]->Text, where reading or assigning Text goes
// straight to the panel's QLabel, so no second copy of the text is kept.
class TStatusPanel {
 public:
  explicit TStatusPanel(QLabel* label);

  TTextProperty Text;
  QLabel* Label() const { return label_; }

 private:
  QLabel* label_;
};

class TStatusPanels {
  std::vector<std::unique_ptr<TStatusPanel>> panels_;  // before Items

 public:
  class TItems {
   public:
    explicit TItems(const std::vector<std::unique_ptr<TStatusPanel>>& panels)
        : panels_(panels) {}
    TStatusPanel* operator[](int index) const;

   private:
    // Refers to the vector of the enclosing TStatusPanels, so a panel added later is found at
    // once, and that vector must outlive this object.
    const std::vector<std::unique_ptr<TStatusPanel>>& panels_;
  };

  TStatusPanels() : Items(panels_) {}
  int Count() const { return static_cast<int>(panels_.size()); }
  void Add(std::unique_ptr<TStatusPanel> panel);

  const TItems Items;
};

class TStatusBar : public TControl {
 public:
  TStatusBar(QWidget* parent, const TControlDescription& description);

  TStatusPanels* const Panels;

 private:
  TStatusPanels panels_;
};

}  // namespace vcl
