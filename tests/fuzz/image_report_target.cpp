// SPDX-License-Identifier: MIT
// The hex dump and the decoded summary, on any 128 bytes (the input's first
// ones, padded with zeros): what `read` shows of whatever a converter holds.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz_target.h"
#include "image_report.h"

namespace {

long Lines(const std::string& text) {
  return std::count(text.begin(), text.end(), '\n');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  EepromImage image{};
  const int used = static_cast<int>(std::min(size, image.size()));
  std::memcpy(image.data(), data, used);
  // Whatever the strings hold, the summary keeps its nine lines and each
  // dump its sixteen bytes a line.
  if (Lines(cli::DescribeImage(image)) != 9) std::abort();
  if (Lines(cli::HexDump(image.data(), kEepromSize)) != 8) std::abort();
  if (Lines(cli::HexDump(data, used)) != (used + 15) / 16) std::abort();
  return 0;
}
