// SPDX-License-Identifier: MIT
#include "commands.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>

#include "chip_kind.h"
#include "durable_file.h"
#include "image_report.h"
#include "interface_listing.h"
#include "lumovar_image.h"
#include "run_report.h"
#include "usb_identity.h"

namespace cli {
namespace {

// Prints each listed interface behind its mark, and a converter's chip kind
// after its path.
class PrintedInterfaces : public lumovar::InterfaceSink {
 public:
  explicit PrintedInterfaces(std::ostream& out) : out_(out) {}

  // Writes one row per call, in the order the listing reports the interfaces. The chip kind is
  // worked out from the device release, which is read that way only when the path names the chip
  // vendor.
  void Listed(const char* path, lumovar::InterfaceRole role,
              DeviceRelease release) override {
    out_ << Mark(role) << ' ' << path;
    if (NamesChipVendor(path)) out_ << "  " << ChipKindName(release);
    out_ << '\n';
  }

 private:
  static char Mark(lumovar::InterfaceRole role) {
    switch (role) {
      case lumovar::InterfaceRole::RunTarget:
        return '>';
      case lumovar::InterfaceRole::LaterDefault:
        return '*';
      case lumovar::InterfaceRole::Other:
        break;
    }
    return ' ';
  }

  std::ostream& out_;
};

}  // namespace

int ListDevices(std::ostream& out) {
  PrintedInterfaces printed(out);
  // Rows reach the stream during this call, so the messages below come after any already printed.
  const lumovar::InterfaceListing listing = lumovar::ListInterfaces(printed);
  if (listing.failed) {
    out << kProgramName << kCannotList << '\n';
    return kExitFailed;
  }
  if (listing.listed == 0) out << "No USB devices present.\n";
  // Finding no converter, or no device at all, is still a successful listing; only a failed search
  // changes the exit status.
  if (!listing.has_run_target) {
    out << "No converter with the default identity (VID 0403, PID 6001).\n";
  }
  return kExitOk;
}

std::string ReplugHint(std::uint16_t vendor_id, std::uint16_t product_id) {
  // Two 16-bit IDs take at most four hex digits each, so with the colon and the terminator 10 of
  // the 16 bytes are used: 0x0403 and 0xEC70 give "0403:EC70".
  char ids[16];
  std::snprintf(ids, sizeof ids, "%04X:%04X", vendor_id, product_id);
  return std::string(kProgramName) +
         "unplug the converter and plug it in again; it comes back as " + ids;
}

int ShowImage(const Command& command, std::ostream& out, std::ostream& err) {
  EepromImage image;
  if (!LaidOutImage(lumovar::kSerialNumber, image)) {
    err << kProgramName << lumovar::kPrefixTooLong << '\n';
    return kExitFailed;
  }
  if (command.output.empty()) {
    out << ReportImage(image);
    return kExitOk;
  }
  const std::string problem = WriteFileDurably(command.output, image);
  if (problem.empty()) return kExitOk;
  err << kProgramName << problem << '\n';
  // A file that cannot be written counts as a wrong argument, so the status differs from that of
  // an image that cannot be laid out.
  return kExitUsage;
}

bool LaidOutImage(const char* serial_number, EepromImage& image) {
  TFtE2Data data("");
  // On failure the caller's image is left untouched, so it may be used only after true.
  if (!lumovar::LayOutImage(data, serial_number)) return false;
  std::copy_n(std::begin(data.Image), image.size(), image.begin());
  return true;
}

}  // namespace cli
