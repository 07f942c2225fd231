// SPDX-License-Identifier: MIT
// What either toolkit's application object does with its forms: creates
// them, knows the main one and the active one, and hears when one goes
// away. Each toolkit's TApplication adds the message loop.
#pragma once

#include <algorithm>
#include <memory>
#include <vector>

#include "classes.h"

namespace vcl {

template <typename Form>
class TApplicationForms : public TObject {
 public:
  // Creates a form, stores it in `reference`, and makes the first form
  // created the main form: the program ends when that form is closed.
  template <typename Derived>
  void CreateForm(Derived*& reference) {
    reference = new Derived();
    forms_.emplace_back(reference);
    if (!main_) main_ = reference;
  }

  // Called by a form that is being destroyed (by whoever deleted it).
  void FormDestroyed(Form* form) {
    if (main_ == form) main_ = nullptr;
    if (active_ == form) active_ = nullptr;
    const auto owned = std::find_if(
        forms_.begin(), forms_.end(),
        [form](const std::unique_ptr<Form>& f) { return f.get() == form; });
    if (owned != forms_.end()) {
      owned->release();
      forms_.erase(owned);
    }
  }

  // Called by a form that became active; true when the active form changed,
  // which raises the form's OnActivate.
  bool FormActivated(Form* form) {
    if (active_ == form) return false;
    active_ = form;
    return true;
  }

  Form* MainForm() const { return main_; }

 protected:
  void DestroyForms() {
    // One at a time: a form going away calls FormDestroyed, which looks at
    // the list.
    while (!forms_.empty()) {
      std::unique_ptr<Form> form = std::move(forms_.back());
      forms_.pop_back();
    }
  }

  // The first form for which `matches` is true, or null.
  template <typename Predicate>
  Form* FindForm(Predicate matches) const {
    for (const auto& form : forms_) {
      if (matches(*form)) return form.get();
    }
    return nullptr;
  }

 private:
  std::vector<std::unique_ptr<Form>> forms_;
  Form* main_ = nullptr;
  Form* active_ = nullptr;
};

}  // namespace vcl
