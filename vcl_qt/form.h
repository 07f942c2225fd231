// A form: a top-level window built from its description, whose controls and
// event handlers are found by the names the description gives them.
#pragma once

#include <QWidget>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "vcl/classes.h"
#include "vcl/form_description.h"
#include "vcl/handler_table.h"
#include "vcl_qt/control.h"

namespace vcl {

class TForm : public TObject {
 public:
  TForm(const TFormDescription& description, const THandlerTable& handlers);
  ~TForm() override;
  TForm(const TForm&) = delete;
  TForm& operator=(const TForm&) = delete;

  // Repaints the whole window before it returns.
  void Refresh();

  // Raised when the form becomes the application's active form.
  TNotifyEvent OnActivate;

  // The control named `name`, or null.
  TControl* FindComponent(const std::string& name) const;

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
  std::vector<std::unique_ptr<TControl>> controls_;
  bool shown_ = false;
  bool activated_before_ = false;
  QWidget* first_in_tab_order_ = nullptr;
};

}  // namespace vcl
