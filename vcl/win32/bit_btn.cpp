// SPDX-License-Identifier: MIT
#include "bit_btn.h"

namespace vcl {

TBitBtn::TBitBtn(const TControlSite& site,
                 const TControlDescription& description)
    : TControl(site, description, "BUTTON", BS_PUSHBUTTON, 0,
               description.Caption) {}

void TBitBtn::Notified(WORD code) {
  if (code != BN_CLICKED) return;
  // Copied first: the handler may change OnClick.
  const TNotifyEvent handler = OnClick;
  if (handler) handler(this);
}

}  // namespace vcl
