// SPDX-License-Identifier: MIT
// The serial numbers a production line gives, one to each converter, counted
// up from the first one the user names (`--serials QV000001`).
#pragma once

#include <compare>
#include <optional>
#include <string>
#include <string_view>

namespace cli {

struct SerialResult;

// Letters and digits (ASCII): a prefix that ends in a letter, then the
// decimal number that counts up, at a fixed width.
class SerialNumber {
 public:
  // The serial template as the user gives it, or a problem line naming it.
  static SerialResult Parse(std::string_view text);

  // The number after this one at the same width (QV000009, QV000010), or a
  // problem line after the last one (QV999999): never wrapped or widened.
  SerialResult Next() const;

  std::string Text() const { return prefix_ + digits_; }
  // The letters (and digits) before the number: what names its counter.
  const std::string& Prefix() const { return prefix_; }
  std::size_t Width() const { return digits_.size(); }
  // Of one series: the same prefix and width, where the order counts up.
  bool SameSeries(const SerialNumber& other) const {
    return prefix_ == other.prefix_ && Width() == other.Width();
  }

  // Within a series (same prefix and width) the order counts up.
  friend auto operator<=>(const SerialNumber&, const SerialNumber&) = default;

 private:
  SerialNumber(std::string prefix, std::string digits)
      : prefix_(std::move(prefix)), digits_(std::move(digits)) {}

  std::string prefix_;
  std::string digits_;
};

struct SerialResult {
  std::optional<SerialNumber> serial;
  std::string problem;  // one line, when there is no serial
};

}  // namespace cli
