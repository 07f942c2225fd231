// What either toolkit's application object does with its forms: creates
// them, knows the main one and the active one, and hears when one goes
// away. Each toolkit's TApplication adds the message loop.
#pragma once

#include "vcl/classes.h"
#include "vcl/form_list.h"

namespace vcl {

template <typename Form>
class TApplicationForms : public TObject {
 public:
  // Creates a form, stores it in `reference`, and makes the first form
  // created the main form: the program ends when that form is closed.
  template <typename Derived>
  void CreateForm(Derived*& reference) {
    reference = new Derived();
    forms_.Adopt(reference);
  }

  // Called by forms: a form went away, or became active. FormActivated is
  // true when the active form changed, which raises the form's OnActivate.
  void FormDestroyed(Form* form) { forms_.Forget(form); }
  bool FormActivated(Form* form) { return forms_.Activate(form); }

  Form* MainForm() const { return forms_.Main(); }

 protected:
  TFormList<Form> forms_;
};

}  // namespace vcl
