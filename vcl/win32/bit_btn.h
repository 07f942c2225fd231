// SPDX-License-Identifier: MIT
// A push button whose click event is read at every click: while OnClick is
// empty, a click calls nothing.
#pragma once

#include "control.h"

namespace vcl {

class TBitBtn : public TControl {
 public:
  TBitBtn(const TControlSite& site, const TControlDescription& description);

  TNotifyEvent OnClick;

  void Notified(WORD code) override;
};

}  // namespace vcl
