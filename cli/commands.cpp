// SPDX-License-Identifier: MIT
#include "commands.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "chip_kind.h"
#include "image_report.h"
#include "interface_listing.h"
#include "lumovar_image.h"
#include "reprogramming.h"
#include "run_cause.h"

namespace cli {
namespace {

void ShowReport(const std::uint8_t (&image)[kReportedBytes],
                std::ostream& out) {
  out << HexDump(image, kReportedBytes) << '\n' << DescribeImage(image);
}

// Writes the whole file under a temporary name first, so that a failure
// leaves no partial image behind.
bool WriteFileWhole(const std::string& name, const std::uint8_t* bytes,
                    std::size_t size) {
  const std::string partial = name + ".partial";
  {
    std::ofstream file(partial, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes),
               static_cast<std::streamsize>(size));
    if (!file.flush()) {
      std::remove(partial.c_str());
      return false;
    }
  }
  // std::filesystem replaces an existing file on Windows too, where
  // std::rename refuses to.
  std::error_code error;
  std::filesystem::rename(partial, name, error);
  if (error) std::remove(partial.c_str());
  return !error;
}

// Prints each listed interface behind its mark, and a converter's chip kind
// after its path.
class PrintedInterfaces : public lumovar::InterfaceSink {
 public:
  explicit PrintedInterfaces(std::ostream& out) : out_(out) {}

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
  const lumovar::InterfaceListing listing = lumovar::ListInterfaces(printed);
  if (listing.failed) {
    out << kCannotList << '\n';
    return kExitFailed;
  }
  if (listing.listed == 0) out << "No USB devices present.\n";
  if (!listing.has_run_target) {
    out << "No converter with the default identity (VID 0403, PID 6001).\n";
  }
  return kExitOk;
}

int ShowImage(const Command& command, std::ostream& out, std::ostream& err) {
  TFtE2Data data("");
  if (!lumovar::LayOutImage(data)) {
    err << "lumovar710: " << lumovar::kPrefixTooLong << '\n';
    return kExitFailed;
  }
  std::uint8_t image[kReportedBytes];
  std::memcpy(image, data.Image, sizeof image);
  if (command.output.empty()) {
    ShowReport(image, out);
    return kExitOk;
  }
  if (!WriteFileWhole(command.output, image, sizeof image)) {
    err << "lumovar710: cannot write '" << command.output << "'\n";
    return kExitFailed;
  }
  return kExitOk;
}

int ProgramDevice(const EepromReader& simulated, const char* permission_hint,
                  std::ostream& out) {
  char result_text[lumovar::kResultTextSize];
  const lumovar::RunReport report = lumovar::Reprogram(result_text);
  if (simulated) {
    std::uint8_t image[kReportedBytes];
    int offset = 0;
    for (const std::uint16_t word : simulated()) {
      image[offset++] = static_cast<std::uint8_t>(word & 0xFF);
      image[offset++] = static_cast<std::uint8_t>(word >> 8);
    }
    out << "EEPROM of the simulated converter after the run:\n";
    ShowReport(image, out);
    out << '\n';
  }
  if (report.Succeeded()) {
    out << kReplugHint << '\n';
  } else {
    const std::string cause = RunCause(report, permission_hint);
    if (!cause.empty()) out << "lumovar710: " << cause << '\n';
  }
  out << result_text << '\n';
  return report.Succeeded() ? kExitOk : kExitFailed;
}

}  // namespace cli
