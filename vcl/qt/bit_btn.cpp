// SPDX-License-Identifier: MIT
#include "bit_btn.h"

#include <QPushButton>

namespace vcl {

TBitBtn::TBitBtn(QWidget* parent, const TControlDescription& description)
    : TControl(
          new QPushButton(QString::fromLatin1(description.Caption), parent),
          description) {
  QObject::connect(static_cast<QPushButton*>(Widget()), &QPushButton::clicked,
                   [this] {
                     // Copied first: the handler may change OnClick.
                     const TNotifyEvent handler = OnClick;
                     if (handler) handler(this);
                   });
}

}  // namespace vcl
