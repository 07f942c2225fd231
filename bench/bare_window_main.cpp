// SPDX-License-Identifier: MIT
// The yardstick: a bare Qt window of the same client size, built the same
// way as the program.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("Bare window"));
  window.setFixedSize(362, 290);
  window.show();
  return QApplication::exec();
}
