// SPDX-License-Identifier: MIT
// A push button, clicked by the mouse or, when focused, by Space or Enter,
// whose click event is read at every click: while OnClick is empty, a click
// calls nothing.
#pragma once

#include "control.h"

namespace vcl {

class TBitBtn : public TControl {
 public:
  TBitBtn(QWidget* parent, const TControlDescription& description);

  TNotifyEvent OnClick;
};

}  // namespace vcl
