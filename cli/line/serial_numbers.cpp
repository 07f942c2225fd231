// SPDX-License-Identifier: MIT
#include "serial_numbers.h"

#include <algorithm>

namespace cli {
namespace {

// Not std::isalnum: the locale must not let other letters in.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

SerialResult SerialNumber::Parse(std::string_view text) {
  const std::string quoted = "serial template '" + std::string(text) + "'";
  if (text.empty()) return {{}, "the serial template is empty"};
  if (!std::all_of(text.begin(), text.end(),
                   [](char c) { return IsLetter(c) || IsDigit(c); })) {
    return {{}, quoted + " may hold only the letters A-Z, a-z and digits 0-9"};
  }
  // When every character is a digit, find_last_not_of gives npos, and adding 1 wraps it to 0, the
  // case refused last. QV000001 gives 2, which splits it into QV and 000001.
  const std::size_t number = text.find_last_not_of("0123456789") + 1;
  if (number == text.size()) {
    return {{}, quoted + " has no number at its end to count up"};
  }
  if (number == 0) return {{}, quoted + " has no letters before its number"};
  return {SerialNumber(std::string(text.substr(0, number)),
                       std::string(text.substr(number))),
          {}};
}

SerialResult SerialNumber::Next() const {
  std::string digits = digits_;
  // Adds one from the last digit leftwards: a 9 turns to 0 and carries on, and the first other
  // digit takes the carry and ends it, so QV000199 gives QV000200. When all digits are 9 the loop
  // runs out.
  for (auto digit = digits.rbegin(); digit != digits.rend(); ++digit) {
    if (*digit != '9') {
      ++*digit;
      return {SerialNumber(prefix_, digits), {}};
    }
    *digit = '0';
  }
  return {{},
          "serial number '" + Text() + "' is the last with " +
              std::to_string(Width()) + " digits: there is no next one"};
}

}  // namespace cli
