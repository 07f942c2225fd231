// SPDX-License-Identifier: MIT
// What the companion says in its own words: the prefix of every line that
// is not an outcome, the outcome lines only its own commands end with (the
// run's and a read's are the core's, lumovar::OutcomeText), and the fixed
// causes more than one command gives.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

namespace cli {

// What the companion's own lines start with.
constexpr char kProgramName[] = "lumovar710: ";

// `restore`'s success: the image went on and read back equal.
constexpr char kRestored[] = "DEVICE RESTORED";

// What the line says of a converter that already holds the LUMOVAR710
// image (one it programmed and that was not replugged since): left alone.
constexpr char kAlreadyProgrammed[] = "ALREADY PROGRAMMED";

// What the line says when the backup or the serial number could not be kept
// and so nothing was erased.
constexpr char kNothingErased[] = "NOTHING ERASED";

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

// Says `problem` on `err` as the companion's own line, the words it quotes
// from outside shown as TerminalText, and gives the status of bad input
// (kExitUsage): nothing was sent.
int RefuseInput(std::ostream& err, const std::string& problem);

}  // namespace cli
