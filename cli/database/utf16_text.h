// SPDX-License-Identifier: MIT
// Text between the program (UTF-8) and ODBC's wide calls (UTF-16): the wide
// calls are the ones every driver manager implements in full (Wine's odbc32
// among them), so a bench's name or a converter's serial reaches the
// database as the same characters on either platform.
#pragma once

#include <string>
#include <string_view>

namespace cli {

// Bytes that are not UTF-8, and NUL, which a database's text cannot hold,
// become U+FFFD: a converter's strings come from outside.
std::u16string Utf16FromUtf8(std::string_view text);

// A lone surrogate becomes U+FFFD.
std::string Utf8FromUtf16(std::u16string_view text);

}  // namespace cli
