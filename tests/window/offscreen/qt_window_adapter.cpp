// SPDX-License-Identifier: MIT
#include "qt_window_adapter.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSizeGrip>
#include <QTest>
#include <vector>

#include "main.h"

namespace {

// Drives the program's form through its Qt widgets and reads its state back as plain strings,
// numbers and flags. The form is reached through the global SDIAppForm, so it must exist before
// the calls that use it; the adapter keeps no state of its own. Show comes before key input, which
// goes to whichever widget has the focus. Click and PressKey deliver their events before they
// return, while PostClick and PostKey only queue them for the event loop.
QLabel* FirstPanel() {
  return SDIAppForm->StatusBar->Panels->Items[0]->Label();
}

QPlainTextEdit* MemoEdit() {
  return static_cast<QPlainTextEdit*>(SDIAppForm->Memo1->Widget());
}

// A key as the platform reports it to the toolkit.
struct QtKey {
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
  const char* text;
};

QtKey ToQtKey(window_contract::Key key) {
  using window_contract::Key;
  // Shift+Tab becomes Key_Backtab with Shift still set, as Qt itself reports it. kSpace leaves the
  // switch for the final return.
  switch (key) {
    case Key::kTab:
      return {Qt::Key_Tab, Qt::NoModifier, "\t"};
    case Key::kShiftTab:
      return {Qt::Key_Backtab, Qt::ShiftModifier, ""};
    case Key::kEnter:
      return {Qt::Key_Return, Qt::NoModifier, "\r"};
    case Key::kKeypadEnter:
      return {Qt::Key_Enter, Qt::KeypadModifier, "\r"};
    case Key::kSpace:
      break;
  }
  return {Qt::Key_Space, Qt::NoModifier, " "};
}

}  // namespace

QPushButton* ProgramButton() {
  return static_cast<QPushButton*>(SDIAppForm->ProgramBitBtn->Widget());
}

void QtWindowAdapter::Show() {
  vcl::Application->ShowMainForm();
  // Qt has no focus widget until one of its windows is active, so later key calls depend on this
  // wait.
  ASSERT_TRUE(QTest::qWaitForWindowActive(SDIAppForm->Window()));
}

std::string QtWindowAdapter::PanelText() {
  return FirstPanel()->text().toStdString();
}

std::string QtWindowAdapter::MemoText() {
  return MemoEdit()->toPlainText().toStdString();
}

std::vector<std::string> QtWindowAdapter::MemoLines() {
  std::vector<std::string> lines;
  // Empty parts are kept: "a\n" gives "a" and "", and an empty memo gives one empty line.
  for (const QString& line : MemoEdit()->toPlainText().split('\n')) {
    lines.push_back(line.toStdString());
  }
  return lines;
}

void QtWindowAdapter::Click() {
  QTest::mouseClick(ProgramButton(), Qt::LeftButton);
}

void QtWindowAdapter::PostClick() {
  QPushButton* button = ProgramButton();
  const QPointF centre = QRectF(button->rect()).center();
  for (const QEvent::Type type :
       {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    // The queue owns each event and deletes it after delivery.
    QCoreApplication::postEvent(
        button,
        new QMouseEvent(type, centre, button->mapToGlobal(centre),
                        Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
  }
}

void QtWindowAdapter::PressKey(window_contract::Key key) {
  const QtKey typed = ToQtKey(key);
  QTest::keyClick(QApplication::focusWidget(), typed.key, typed.modifiers);
}

void QtWindowAdapter::PostKey(window_contract::Key key) {
  const QtKey typed = ToQtKey(key);
  // The receiver is fixed at posting, so a focus change before delivery does not redirect the key.
  QWidget* focused = QApplication::focusWidget();
  for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
    QCoreApplication::postEvent(focused,
                                new QKeyEvent(type, typed.key, typed.modifiers,
                                              QString::fromLatin1(typed.text)));
  }
}

bool QtWindowAdapter::Focused(const vcl::TControl& control) {
  return QApplication::focusWidget() == control.Widget();
}

bool QtWindowAdapter::Visible(const vcl::TControl& control) {
  return control.Widget()->isVisible();
}

window_contract::Box QtWindowAdapter::Place(const vcl::TControl& control) {
  const QRect place = control.Widget()->geometry();
  return {place.x(), place.y(), place.width(), place.height()};
}

window_contract::StatusBarLook QtWindowAdapter::StatusBar() {
  const QWidget* bar = SDIAppForm->StatusBar->Widget();
  const QLabel* panel = FirstPanel();
  // The label count includes nested ones. With a bar 400 wide, a panel of 396 spans it and one of
  // 395 does not.
  return {
      .panels = static_cast<int>(bar->findChildren<QLabel*>().size()),
      .lowered = panel->frameShadow() == QFrame::Sunken,
      .spans_the_bar = panel->width() >= bar->width() - 4,  // but a margin
      .size_grip = !bar->findChildren<QSizeGrip*>().isEmpty(),
      .takes_focus = bar->focusPolicy() != Qt::NoFocus,
  };
}

std::unique_ptr<window_contract::WindowAdapter>
window_contract::MakeWindowAdapter() {
  return std::make_unique<QtWindowAdapter>();
}
