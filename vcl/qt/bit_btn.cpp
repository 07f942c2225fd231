// SPDX-License-Identifier: MIT
#include "bit_btn.h"

#include <QKeyEvent>
#include <QPushButton>

namespace vcl {
namespace {

// Enter clicks the focused button as Space does, as on Windows; a plain
// QPushButton takes Enter only as a dialog's default button.
class PushButton : public QPushButton {
 public:
  using QPushButton::QPushButton;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
      QPushButton::keyPressEvent(event);
      return;
    }
    // A held key repeats its press; only the first one clicks.
    if (!event->isAutoRepeat()) click();
    event->accept();
  }
};

}  // namespace

TBitBtn::TBitBtn(QWidget* parent, const TControlDescription& description)
    : TControl(new PushButton(QString::fromLatin1(description.Caption), parent),
               description) {
  QObject::connect(static_cast<QPushButton*>(Widget()), &QPushButton::clicked,
                   [this] {
                     // Copied first: the handler may change OnClick.
                     const TNotifyEvent handler = OnClick;
                     if (handler) handler(this);
                   });
}

}  // namespace vcl
