// SPDX-License-Identifier: MIT
// The companion's commands. Each writes to the streams it is given and
// returns the process exit status.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

#include "command_table.h"
#include "image_report.h"

namespace cli {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

// What the companion's own lines start with.
constexpr char kProgramName[] = "lumovar710: ";

// What `list` says, after kProgramName, instead of devices when the platform
// can make no list; the other commands give it as the cause of not finding
// a converter.
constexpr char kCannotList[] = "USB devices cannot be listed on this system";

// On Linux, the cause of a run that could not open the converter for want
// of permission.
constexpr char kPermissionHint[] =
    "permission denied on the converter; install the udev rule "
    "(see README: Real converters on Linux), then unplug and replug it";

// What a successful `program` or `restore` says on the line before its
// outcome: the new identity shows only after a replug, and until then the
// converter looks unchanged. "...; it comes back as 0403:EC70".
std::string ReplugHint(std::uint16_t vendor_id, std::uint16_t product_id);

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

// The EEPROM words of a simulated converter; empty on real USB.
using EepromWords = std::array<std::uint16_t, kReportedBytes / 2>;
using EepromReader = std::function<EepromWords()>;

}  // namespace cli
