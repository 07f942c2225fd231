#include "commands.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "converter_search.h"
#include "lumovar_image.h"
#include "reprogramming.h"
#include "image_report.h"
#include "ft_usb_view.h"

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

// Whether the platform can list USB devices at all: the view counts a list
// that could not be made as an empty one.
bool UsbCanBeListed() {
  const HDEVINFO set =
      SetupDiGetClassDevsA(&GUID_DEVINTERFACE_USB_DEVICE, nullptr, nullptr,
                           DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
  if (set == INVALID_HANDLE_VALUE) return false;
  SetupDiDestroyDeviceInfoList(set);
  return true;
}

}  // namespace

int ListDevices(std::ostream& out) {
  TFtUsbView view(&GUID_DEVINTERFACE_USB_DEVICE);
  int shown = 0;
  bool picked = false;
  std::string previous;
  if (view.Current >= 0) {
    do {
      // A path the platform did not hand out leaves the last one in place.
      if (view.Path[0] == '\0' || view.Path == previous) continue;
      previous = view.Path;
      const bool default_identity =
          view.PathContains(lumovar::kDefaultVendorText) &&
          view.PathContains(lumovar::kDefaultProductText);
      const char* mark = !default_identity ? " " : picked ? "*" : ">";
      picked = picked || default_identity;
      out << mark << ' ' << view.Path << '\n';
      ++shown;
    } while (view.Next());
  }
  if (view.Count == 0 && !UsbCanBeListed()) {
    out << kCannotList << '\n';
    return kExitFailed;
  }
  if (shown == 0) out << "No USB devices present.\n";
  if (!picked) {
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
  const bool reprogrammed = lumovar::Reprogram(result_text);
  // Taken at once: when opening failed, nothing in the run calls the platform
  // after CreateFileA (the device had no handle to close and the view keeps
  // no set open), so this is still the open's error.
  const DWORD error = GetLastError();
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
  if (permission_hint &&
      std::strcmp(result_text, lumovar::kFailedToOpen) == 0 &&
      error == ERROR_ACCESS_DENIED) {
    out << permission_hint << '\n';
  }
  out << result_text << '\n';
  return reprogrammed ? kExitOk : kExitFailed;
}

}  // namespace cli
