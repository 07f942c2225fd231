#include "vcl_qt/status_bar.h"

#include <QFrame>
#include <QHBoxLayout>
#include <cstdio>
#include <cstdlib>

namespace vcl {

TStatusPanel::TStatusPanel(QLabel* label)
    : Text([label] { return label->text().toStdString(); },
           [label](const std::string& text) {
             label->setText(QString::fromLatin1(text.c_str()));
           }),
      label_(label) {}

TStatusPanel* TStatusPanels::TItems::operator[](int index) const {
  if (index < 0 || index >= static_cast<int>(panels_.size())) {
    // A form asks only for panels its description has.
    std::fprintf(stderr, "status bar has no panel %d\n", index);
    std::abort();
  }
  return panels_[index].get();
}

void TStatusPanels::Add(std::unique_ptr<TStatusPanel> panel) {
  panels_.push_back(std::move(panel));
}

TStatusBar::TStatusBar(QWidget* parent,
                       const TControlDescription& description)
    : TControl(new QFrame(parent), description), Panels(&panels_) {
  // Panels share the bar side by side; the one panel of a single-panel bar
  // spans it. No size grip is drawn: the form has a fixed size.
  auto* layout = new QHBoxLayout(Widget());
  layout->setContentsMargins(0, 2, 0, 0);
  layout->setSpacing(2);
  for (const TStatusPanelDescription& panel : description.Panels) {
    auto* label = new QLabel(QString::fromLatin1(panel.Text), Widget());
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);  // lowered bevel
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setIndent(2);
    layout->addWidget(label, 1);
    panels_.Add(std::make_unique<TStatusPanel>(label));
  }
}

}  // namespace vcl
