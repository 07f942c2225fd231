// SPDX-License-Identifier: MIT
// TSDIAPPFORM: the main window described as data.
#pragma once

#include "form_description.h"

namespace lumovar {

const vcl::TFormDescription& SdiAppFormDescription();

// The instruction text, a line each.
extern const char* const kInstructionLines[16];

}  // namespace lumovar
