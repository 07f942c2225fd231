// SPDX-License-Identifier: MIT
// A key held down on the focused button repeats its press; the button
// clicks once for it (the window contract presses each key once).
#include <QKeyEvent>
#include <utility>

#include "main_window_fixture.h"

namespace {

TEST_F(MainWindowTest, HeldEnterClicksTheFocusedButtonOnce) {
  StartProgram();
  Button()->setFocus();
  int clicks = 0;
  SDIAppForm->ProgramBitBtn->OnClick = [&clicks](vcl::TObject*) { ++clicks; };
  for (const auto& [key, modifiers] :
       {std::pair{Qt::Key_Return, Qt::NoModifier},
        std::pair{Qt::Key_Enter, Qt::KeypadModifier}}) {
    SCOPED_TRACE(key);
    clicks = 0;
    for (const bool repeated : {false, true, true}) {
      QKeyEvent press(QEvent::KeyPress, key, modifiers, "\r", repeated);
      QApplication::sendEvent(Button(), &press);
    }
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, "\r");
    QApplication::sendEvent(Button(), &release);
    QApplication::processEvents();
    EXPECT_EQ(clicks, 1);
  }
}

}  // namespace
