// SPDX-License-Identifier: MIT
// Small forms of the tests' own, for settings that the program's form does
// not vary. A form keeps a reference to its description: keep the
// description alive for as long as the form.
#pragma once

#include <vector>

#include "form_description.h"

namespace toolkit_test {

// A 200 x 100 form, centred, with `controls`.
vcl::TFormDescription SmallForm(std::vector<vcl::TControlDescription> controls,
                                bool system_menu_only = true);

// A status bar docked at the bottom, 19 high, with `panels`.
vcl::TControlDescription StatusBarWith(
    std::vector<vcl::TStatusPanelDescription> panels, bool size_grip);

// A memo of two lines.
vcl::TControlDescription MemoWrapping(bool word_wrap);

}  // namespace toolkit_test
