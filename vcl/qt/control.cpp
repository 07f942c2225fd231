// SPDX-License-Identifier: MIT
#include "control.h"

#include <QPalette>

#include "graphics.h"

namespace vcl {

// Gives any widget the settings every kind of control shares: name, place, font, text colour and
// focus. A derived control passes in its new widget.
TControl::TControl(QWidget* widget, const TControlDescription& description)
    : Name(description.Name), widget_(widget) {
  widget_->setObjectName(QString::fromLatin1(description.Name));
  widget_->setGeometry(description.Left, description.Top, description.Width,
                       description.Height);
  widget_->setFont(ToQFont(description.Font));
  QPalette palette = widget_->palette();
  const QColor text = ToQColor(description.Font.Color);
  // Widgets draw text with different roles, buttons with ButtonText for one, so all three get the
  // colour.
  palette.setColor(QPalette::WindowText, text);
  palette.setColor(QPalette::Text, text);
  palette.setColor(QPalette::ButtonText, text);
  widget_->setPalette(palette);
  widget_->setFocusPolicy(description.TabOrder < 0 ? Qt::NoFocus
                                                   : Qt::StrongFocus);
}

}  // namespace vcl
