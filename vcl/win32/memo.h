// SPDX-License-Identifier: MIT
// A multi-line edit with a fixed starting text. Tab leaves it, as in a
// dialog, instead of typing a tab.
#pragma once

#include "control.h"

namespace vcl {

class TMemo : public TControl {
 public:
  TMemo(const TControlSite& site, const TControlDescription& description);

  HBRUSH Colours(HDC dc) override;
};

}  // namespace vcl
