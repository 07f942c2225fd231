// SPDX-License-Identifier: MIT
// The control a description asks for, with its click handler bound. Each
// toolkit names its own control classes and what they are built on (Site).
#pragma once

#include <memory>

#include "form_description.h"
#include "handler_table.h"

namespace vcl {

template <typename Control, typename StatusBar, typename BitBtn, typename Memo,
          typename Site>
std::unique_ptr<Control> MakeControl(const Site& site,
                                     const TControlDescription& control,
                                     const THandlerTable& handlers) {
  switch (control.Kind) {
    case TControlKind::StatusBar:
      return std::make_unique<StatusBar>(site, control);
    case TControlKind::BitBtn: {
      auto button = std::make_unique<BitBtn>(site, control);
      button->OnClick = HandlerNamed(control.OnClick, handlers);
      return button;
    }
    case TControlKind::Memo:
      return std::make_unique<Memo>(site, control);
  }
  return nullptr;
}

}  // namespace vcl
