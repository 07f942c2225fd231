// SPDX-License-Identifier: MIT
// The companion's commands. Each writes to the streams it is given and
// returns the process exit status.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <ostream>

#include "command_table.h"
#include "image_report.h"

namespace cli {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

// What `list` says instead of devices when the platform can make no list.
constexpr char kCannotList[] =
    "lumovar710: USB devices cannot be listed on this system";

// On Linux, the cause of a run that could not open the converter for want
// of permission.
constexpr char kPermissionHint[] =
    "permission denied on the converter; install the udev rule "
    "(see README: Real converters on Linux), then unplug and replug it";

// What a successful `program` says on the line before its outcome: the new
// identity shows only after a replug, and until then the converter looks
// unchanged.
constexpr char kReplugHint[] =
    "lumovar710: unplug the converter and plug it in again; it comes back as "
    "0403:EC70";

// The present USB device interfaces, one path a line; "*" marks those with
// the default identity and ">" the one a run would reprogram, and a
// converter (vendor 0403) has its chip kind after the path. When no list
// can be made at all, kCannotList alone and kExitFailed.
int ListDevices(std::ostream& out);

// The 128 bytes that a run writes, or those bytes raw into command.output.
int ShowImage(const Command& command, std::ostream& out, std::ostream& err);

// The EEPROM words of a simulated converter; empty on real USB.
using EepromWords = std::array<std::uint16_t, kReportedBytes / 2>;
using EepromReader = std::function<EepromWords()>;

// One reprogramming run; the outcome text is the last line. With a
// simulated converter its EEPROM is shown first. A successful run has
// kReplugHint on the line before the outcome, a failed run its cause; when
// permission to open the converter was denied, that is the platform's
// `permission_hint` (if it has one).
int ProgramDevice(const EepromReader& simulated, const char* permission_hint,
                  std::ostream& out);

}  // namespace cli
