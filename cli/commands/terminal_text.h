// SPDX-License-Identifier: MIT
// Text that came from outside the program (a device path, a file name from
// the command line or the environment, a converter's strings) as the
// companion shows it on a terminal.
#pragma once

#include <string>
#include <string_view>

namespace cli {

// `text` with every control character a terminal would act on (C0, DEL and
// C1, the last as UTF-8 or as a lone byte) written out as \xNN, so that no
// word of it can move the cursor, set the title or clear the screen; valid
// UTF-8 letters stay as they are.
std::string TerminalText(std::string_view text);

}  // namespace cli
