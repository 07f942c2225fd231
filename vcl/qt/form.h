// SPDX-License-Identifier: MIT
// A form: a top-level window built from its description, whose controls and
// event handlers are found by the names the description gives them.
#pragma once

#include <QWidget>
#include <algorithm>
#include <memory>

#include "control.h"
#include "form_controls.h"

namespace vcl {

class TForm : public TFormControls<TControl> {
 public:
  TForm(const TFormDescription& description, const THandlerTable& handlers);
  ~TForm() override;

  // Repaints the whole window before it returns.
  void Refresh();

  QWidget* Window() const { return window_.get(); }

  // Shows the window where its description places it.
  void Show();

 private:
  class FormWindow;

  void BuildControl(const TControlDescription& control,
                    const THandlerTable& handlers);
  void Activated();

  const TFormDescription& description_;
  std::unique_ptr<QWidget> window_;
  bool shown_ = false;
  bool activated_before_ = false;
  QWidget* first_in_tab_order_ = nullptr;
};

}  // namespace vcl
