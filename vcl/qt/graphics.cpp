// SPDX-License-Identifier: MIT
#include "graphics.h"

#include <QApplication>
#include <QPalette>

namespace vcl {

QColor ToQColor(TColor color) {
  const QPalette palette = QApplication::palette();
  switch (color) {
    case TColor::clBtnFace:
      return palette.color(QPalette::Button);
    case TColor::clScrollBar:
      // Qt has no role for it: Windows' own default COLOR_SCROLLBAR
      // (200, 200, 200 since XP), so the memo keeps its grey from there.
      return QColor(0xC8, 0xC8, 0xC8);
    case TColor::clWindowText:
      return palette.color(QPalette::WindowText);
    case TColor::clBlack:
      break;
  }
  return QColor(Qt::black);
}

QFont ToQFont(const TFontDescription& font) {
  QFont result(QString::fromLatin1(font.Name));
  result.setPixelSize(font.Height);
  result.setBold(font.Bold);
  return result;
}

void InstallFontSubstitutes() {
  QFont::insertSubstitution(QStringLiteral("Arial"),
                            QStringLiteral("Liberation Sans"));
  QFont::insertSubstitution(QStringLiteral("MS Sans Serif"),
                            QStringLiteral("Liberation Sans"));
}

}  // namespace vcl
