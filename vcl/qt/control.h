// SPDX-License-Identifier: MIT
// A control of a form: a named widget placed as its description says.
#pragma once

#include <QWidget>
#include <string>

#include "classes.h"
#include "form_description.h"

namespace vcl {

class TControl : public TObject {
 public:
  // The widget belongs to `parent` (the form's window).
  TControl(QWidget* widget, const TControlDescription& description);

  const std::string Name;
  QWidget* Widget() const { return widget_; }

 private:
  QWidget* widget_;
};

}  // namespace vcl
