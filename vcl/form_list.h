// The forms an application owns: the first one created is the main form,
// and at most one is the active form. Either toolkit's TApplication keeps
// its forms in one of these.
#pragma once

#include <algorithm>
#include <memory>
#include <vector>

namespace vcl {

template <typename Form>
class TFormList {
 public:
  void Adopt(Form* form) {
    forms_.emplace_back(form);
    if (!main_) main_ = form;
  }

  // A form is being destroyed (by whoever deleted it): forget it.
  void Forget(Form* form) {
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

  // Makes `form` the active one; true when that changed anything, which is
  // when the form's OnActivate is raised.
  bool Activate(Form* form) {
    if (active_ == form) return false;
    active_ = form;
    return true;
  }

  void DestroyAll() {
    // One at a time: a form going away calls Forget, which looks at the
    // list.
    while (!forms_.empty()) {
      std::unique_ptr<Form> form = std::move(forms_.back());
      forms_.pop_back();
    }
  }

  Form* Main() const { return main_; }

  // The first form for which `matches` is true, or null.
  template <typename Predicate>
  Form* Find(Predicate matches) const {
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
