// SPDX-License-Identifier: MIT
#include "qt_window_adapter.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSizeGrip>
#include <QTest>

#include "main.h"

namespace {

QLabel* FirstPanel() {
  return SDIAppForm->StatusBar->Panels->Items[0]->Label();
}

}  // namespace

QPushButton* ProgramButton() {
  return static_cast<QPushButton*>(SDIAppForm->ProgramBitBtn->Widget());
}

void QtWindowAdapter::Show() {
  vcl::Application->ShowMainForm();
  ASSERT_TRUE(QTest::qWaitForWindowActive(SDIAppForm->Window()));
}

std::string QtWindowAdapter::PanelText() {
  return FirstPanel()->text().toStdString();
}

std::string QtWindowAdapter::MemoText() {
  return static_cast<QPlainTextEdit*>(SDIAppForm->Memo1->Widget())
      ->toPlainText()
      .toStdString();
}

void QtWindowAdapter::Click() {
  QTest::mouseClick(ProgramButton(), Qt::LeftButton);
}

void QtWindowAdapter::PostClick() {
  QPushButton* button = ProgramButton();
  const QPointF centre = QRectF(button->rect()).center();
  for (const QEvent::Type type :
       {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QCoreApplication::postEvent(
        button,
        new QMouseEvent(type, centre, button->mapToGlobal(centre),
                        Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
  }
}

void QtWindowAdapter::PressTab(bool shift) {
  QTest::keyClick(QApplication::focusWidget(),
                  shift ? Qt::Key_Backtab : Qt::Key_Tab);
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
