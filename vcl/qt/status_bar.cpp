// SPDX-License-Identifier: MIT
#include "status_bar.h"

#include <QFrame>
#include <QHBoxLayout>

namespace vcl {

TStatusPanel::TStatusPanel(QLabel* label)
    : Text([label] { return label->text().toStdString(); },
           [label](const std::string& text) {
             label->setText(QString::fromLatin1(text.c_str()));
           }),
      label_(label) {}

TStatusBar::TStatusBar(QWidget* parent, const TControlDescription& description)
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
