// SPDX-License-Identifier: MIT
// The commands that need no converter, `list` and `image`, and the image
// that a run writes. Each command writes to the streams it is given and
// returns the process exit status (exit_status.h).
#pragma once

#include <ostream>
#include <string>

#include "command_table.h"
#include "image_report.h"

namespace cli {

// The present USB device interfaces, one path a line; "*" marks those with
// the default identity and ">" the one a run would reprogram, and a
// converter (vendor 0403) has its chip kind after the path. When no list
// can be made at all, that line alone and kExitFailed.
int ListDevices(std::ostream& out);

// The image that a run writes, with `serial_number`; false when it does not
// fit.
bool LaidOutImage(const char* serial_number, EepromImage& image);

// The 128 bytes that a run writes, or those bytes raw into command.output.
int ShowImage(const Command& command, std::ostream& out, std::ostream& err);

// What --output takes for standard output: a path such as /dev/stdout need
// not be open to every user (another user's terminal), and is no regular
// file to write ours to.
constexpr char kStandardOutput[] = "-";

// The raw bytes of `image` into the --output file `output`, or onto `out`
// for kStandardOutput; a problem line when they could not be written.
std::string WriteImageOut(const std::string& output, const EepromImage& image,
                          std::ostream& out);

}  // namespace cli
