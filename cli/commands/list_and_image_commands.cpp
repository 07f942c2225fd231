// SPDX-License-Identifier: MIT
#include "list_and_image_commands.h"

#include <string>

#include "chip_kind.h"
#include "companion_lines.h"
#include "exit_status.h"
#include "image_output.h"
#include "image_report.h"
#include "interface_listing.h"
#include "lumovar_image.h"
#include "lumovar_image_bytes.h"
#include "run_report.h"
#include "terminal_text.h"
#include "usb_identity.h"

namespace cli {
namespace {

// Prints each listed interface behind its mark, and a converter's chip kind
// after its path.
class PrintedInterfaces : public lumovar::InterfaceSink {
 public:
  explicit PrintedInterfaces(std::ostream& out) : out_(out) {}

  void Listed(const char* path, lumovar::InterfaceRole role,
              DeviceRelease release) override {
    // The path comes from outside the program, so its control characters are escaped before they
    // reach the terminal.
    out_ << Mark(role) << ' ' << TerminalText(path);
    if (NamesChipVendor(path)) out_ << "  " << ChipKindName(path, release);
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

  // Held by reference, so the stream must outlive this sink.
  std::ostream& out_;
};

}  // namespace

int ListDevices(std::ostream& out) {
  PrintedInterfaces printed(out);
  const lumovar::InterfaceListing listing = lumovar::ListInterfaces(printed);
  if (listing.failed) {
    out << kProgramName << kCannotList << '\n';
    return kExitFailed;
  }
  // The two notes are independent and neither counts as a failure: the status stays kExitOk with
  // nothing listed or with no run target.
  if (listing.listed == 0) out << "No USB devices present.\n";
  if (!listing.has_run_target) {
    out << "No converter with the default identity (VID 0403, PID 6001).\n";
  }
  return kExitOk;
}

int ShowImage(const Command& command, std::ostream& out, std::ostream& err) {
  EepromImage image;
  // The image may be used only when this comes back empty: for a serial number that does not fit,
  // LumovarImageBytes returns before it fills the image.
  const std::string unfit = LumovarImageBytes(lumovar::kSerialNumber, image);
  if (!unfit.empty()) return RefuseInput(err, unfit);
  if (command.output.empty()) {
    out << ReportImage(image);
    return kExitOk;
  }
  // With an output named, the raw bytes go there instead of the report, and a problem in writing
  // them ends the command the same way as an unfit serial number.
  const std::string problem = WriteImageOut(command.output, image, out);
  if (problem.empty()) return kExitOk;
  return RefuseInput(err, problem);
}

}  // namespace cli
