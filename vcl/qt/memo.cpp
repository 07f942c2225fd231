// SPDX-License-Identifier: MIT
#include "memo.h"

#include <QStringList>

#include "graphics.h"

namespace vcl {

// Fills a new plain-text edit from its description: the base class takes the widget first, and
// Edit() then reaches it to set text, wrapping, scroll bars and background.
TMemo::TMemo(QWidget* parent, const TControlDescription& description)
    : TControl(new QPlainTextEdit(parent), description) {
  QPlainTextEdit* edit = Edit();
  QStringList lines;
  for (const char* line : description.Lines) lines << QString::fromLatin1(line);
  // Breaks go only between lines: two lines give one break, no lines give empty text.
  edit->setPlainText(lines.join(QLatin1Char('\n')));
  edit->setLineWrapMode(description.WordWrap ? QPlainTextEdit::WidgetWidth
                                             : QPlainTextEdit::NoWrap);
  if (description.ScrollBars == TScrollStyle::ssNone) {
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  }
  edit->setTabChangesFocus(true);
  // This is a copy, so it must be set back.
  QPalette palette = edit->palette();
  palette.setColor(QPalette::Base, ToQColor(description.Color));
  edit->setPalette(palette);
}

}  // namespace vcl
