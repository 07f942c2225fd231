// SPDX-License-Identifier: MIT
// A form's event handlers by name, as its description names them.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "classes.h"

namespace vcl {

using THandlerTable = std::map<std::string, TNotifyEvent>;

// The handler `name` names, or an empty event for no name.
inline TNotifyEvent HandlerNamed(const char* name,
                                 const THandlerTable& handlers) {
  if (!name) return nullptr;
  const auto found = handlers.find(name);
  if (found == handlers.end()) {
    // A description names only handlers its form has; anything else is a
    // mistake in the program, found the first time the form is built.
    std::fprintf(stderr, "form has no handler named %s\n", name);
    std::abort();
  }
  return found->second;
}

}  // namespace vcl
