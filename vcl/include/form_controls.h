// SPDX-License-Identifier: MIT
// What either toolkit's form keeps of its description: its controls, found
// by name, and the handler of its activation. Each toolkit's TForm adds the
// window.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "classes.h"
#include "form_description.h"
#include "handler_table.h"

namespace vcl {

template <typename Control>
class TFormControls : public TObject {
 public:
  TFormControls(const TFormControls&) = delete;
  TFormControls& operator=(const TFormControls&) = delete;

  // Raised when the form becomes the application's active form.
  TNotifyEvent OnActivate;

  // The control named `name`, or null.
  Control* FindComponent(const std::string& name) const {
    for (const auto& control : controls_) {
      if (control->Name == name) return control.get();
    }
    return nullptr;
  }

 protected:
  TFormControls(const TFormDescription& description,
                const THandlerTable& handlers)
      : OnActivate(HandlerNamed(description.OnActivate, handlers)) {}

  std::vector<std::unique_ptr<Control>> controls_;
};

}  // namespace vcl
