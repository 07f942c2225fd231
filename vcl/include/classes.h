// SPDX-License-Identifier: MIT
// The few basics that every piece of the window-toolkit stand-in shares:
// objects, events bound to a handler, and properties whose assignment acts.
#pragma once

#include <functional>
#include <string>
#include <utility>

namespace vcl {

class TObject {
 public:
  virtual ~TObject() = default;
};

// An event: a handler bound to its object, or empty (then raising it calls
// nothing). Read and written at run time.
using TNotifyEvent = std::function<void(TObject* sender)>;

// Binds `method` of `object` as an event handler.
template <typename Class>
TNotifyEvent MakeEvent(Class* object, void (Class::*method)(TObject*)) {
  return [object, method](TObject* sender) { (object->*method)(sender); };
}

// A text property: assigning it updates what it stands for at once.
class TTextProperty {
 public:
  TTextProperty(std::function<std::string()> get,
                std::function<void(const std::string&)> set)
      : get_(std::move(get)), set_(std::move(set)) {}
  TTextProperty(const TTextProperty&) = delete;
  TTextProperty& operator=(const TTextProperty&) = delete;

  TTextProperty& operator=(const std::string& text) {
    set_(text);
    return *this;
  }
  operator std::string() const { return get_(); }

 private:
  std::function<std::string()> get_;
  std::function<void(const std::string&)> set_;
};

}  // namespace vcl
