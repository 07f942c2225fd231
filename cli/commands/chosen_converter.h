// SPDX-License-Identifier: MIT
// The converter a command works on, chosen as the user asked, and what the
// companion says when there is none.
#pragma once

#include <optional>

#include "command.h"
#include "converter_choice.h"

namespace cli {

struct ChosenConverter {
  lumovar::ConverterChoice choice;
  int exit_status;  // when there is no converter to work on
};

// The converter named by --device, or the first that fits `use`, as the
// core's rule of which devices may be written allows it (--force as given);
// when another converter of the default identity was passed over, says
// which one was taken and names the others. Without one, says why and gives
// the exit status: a path the rule refuses is bad input, nothing sent.
ChosenConverter ChooseFor(const CommandRun& run, DeviceUse use);

}  // namespace cli
