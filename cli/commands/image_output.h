// SPDX-License-Identifier: MIT
// Where `image --output` and `read --output` put an image's raw bytes: a
// file, written durably, or standard output.
#pragma once

#include <ostream>
#include <string>

#include "ee_data.h"

namespace cli {

// What --output takes for standard output: a path such as /dev/stdout need
// not be open to every user (another user's terminal), and is no regular
// file to write ours to.
constexpr char kStandardOutput[] = "-";

// The raw bytes of `image` into the --output file `output`, or onto `out`
// for kStandardOutput; a problem line when the file could not be written.
std::string WriteImageOut(const std::string& output, const EepromImage& image,
                          std::ostream& out);

}  // namespace cli
