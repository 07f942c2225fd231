// SPDX-License-Identifier: MIT
// The window class of a form, named as VCL names it: "T" and the form's
// name (TSDIAppForm), so that other programs can find the window by class.
#pragma once

#include <windows.h>

#include <string>

namespace vcl {

// Registers the class for the form named `form_name` with `procedure`, once
// per program, and returns its name.
std::string RegisterFormClass(const char* form_name, WNDPROC procedure);

}  // namespace vcl
