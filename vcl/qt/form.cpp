// SPDX-License-Identifier: MIT
#include "form.h"

#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QPixmap>
#include <QScreen>

#include "application.h"
#include "bit_btn.h"
#include "control_factory.h"
#include "graphics.h"
#include "memo.h"
#include "status_bar.h"

namespace vcl {

// The form's top-level window; it tells the form when it becomes active.
class TForm::FormWindow : public QWidget {
 public:
  explicit FormWindow(TForm* form) : form_(form) {}

 protected:
  bool event(QEvent* event) override {
    // Runs before QWidget's own handling, each time the window system activates the window.
    if (event->type() == QEvent::WindowActivate) form_->Activated();
    return QWidget::event(event);
  }

 private:
  TForm* form_;
};

// Keeps a reference to the description, which must outlive the form: Show still reads its size and
// position.
TForm::TForm(const TFormDescription& description, const THandlerTable& handlers)
    : TFormControls(description, handlers),
      description_(description),
      window_(std::make_unique<FormWindow>(this)) {
  QWidget* window = window_.get();
  window->setObjectName(QString::fromLatin1(description.Name));
  window->setWindowTitle(QString::fromLatin1(description.Caption));
  Qt::WindowFlags flags = Qt::Window;
  if (description.SystemMenuOnly) {
    // CustomizeWindowHint drops the default title bar buttons, so only those named here appear.
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint |
             Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  }
  window->setWindowFlags(flags);
  // bsSingle: the user cannot resize the window.
  window->setFixedSize(description.ClientWidth, description.ClientHeight);
  QPalette palette = window->palette();
  palette.setColor(QPalette::Window, ToQColor(description.Color));
  window->setPalette(palette);
  window->setAutoFillBackground(true);
  if (description.Icon) {
    const QIcon icon(QPixmap(description.Icon));
    window->setWindowIcon(icon);
    // The first form with an icon also sets the application's; later forms leave it alone.
    if (QApplication::windowIcon().isNull()) QApplication::setWindowIcon(icon);
  }

  for (const TControlDescription& control : description.Controls) {
    BuildControl(control, handlers);
  }
  // Tab order: by each control's TabOrder; controls without one take none.
  std::vector<std::pair<int, QWidget*>> focusable;
  // BuildControl appends one control per description in order, so index i means the same control
  // in both lists.
  for (std::size_t i = 0; i < controls_.size(); ++i) {
    const int order = description.Controls[i].TabOrder;
    if (order >= 0) focusable.emplace_back(order, controls_[i]->Widget());
  }
  // Pairs compare by TabOrder first: orders 2, 0, 1 become the chain 0 to 1, then 1 to 2.
  std::sort(focusable.begin(), focusable.end());
  for (std::size_t i = 1; i < focusable.size(); ++i) {
    QWidget::setTabOrder(focusable[i - 1].second, focusable[i].second);
  }
  if (!focusable.empty()) first_in_tab_order_ = focusable.front().second;
}

// Makes the application give up its pointers to this form, including the owning one, so it is not
// deleted twice.
TForm::~TForm() { Application->FormDestroyed(this); }

void TForm::BuildControl(const TControlDescription& control,
                         const THandlerTable& handlers) {
  QWidget* window = window_.get();
  std::unique_ptr<TControl> built =
      MakeControl<TControl, TStatusBar, TBitBtn, TMemo>(window, control,
                                                        handlers);
  // Replaces the geometry the control's constructor set: Left, Top and Width are ignored. With
  // ClientHeight 300 and Height 20, the top is 280.
  if (control.Align == TAlign::alBottom) {
    built->Widget()->setGeometry(0, description_.ClientHeight - control.Height,
                                 description_.ClientWidth, control.Height);
  }
  controls_.push_back(std::move(built));
}

void TForm::Refresh() { window_->repaint(); }

void TForm::Show() {
  QWidget* window = window_.get();
  // Centres only at the first show, so a window the user has moved stays there. On a free area of
  // 1920 by 1040 at the origin, a 400 by 300 client area lands at 760, 370.
  if (!shown_ && description_.Position == TPosition::poScreenCenter) {
    const QRect screen = window->screen()->availableGeometry();
    QRect client(0, 0, description_.ClientWidth, description_.ClientHeight);
    client.moveCenter(screen.center());
    window->setGeometry(client);
  }
  shown_ = true;
  window->show();
  window->raise();
  window->activateWindow();
}

void TForm::Activated() {
  const bool first = !activated_before_;
  activated_before_ = true;
  // False when this form already was the active one, as when the user returns from another
  // program; then neither focus nor OnActivate follows.
  if (!Application->FormActivated(this)) return;
  // The first control in tab order takes the focus when the form first
  // becomes active.
  if (first && first_in_tab_order_) {
    first_in_tab_order_->setFocus(Qt::ActiveWindowFocusReason);
  }
  if (OnActivate) OnActivate(this);
}

}  // namespace vcl
