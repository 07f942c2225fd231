// SPDX-License-Identifier: MIT
// install_converter: makes the emulated converter's bus a root device of the
// test prefix and installs its driver from the INF beside it, as Windows'
// device installer would. Run once per fresh prefix.
//
//   install_converter LUMOVAR_CONVERTER.INF
#include <windows.h>
#include <devguid.h>
#include <initguid.h>
#include <newdev.h>
#include <setupapi.h>

#include <cstdio>

namespace {

constexpr char kHardwareIds[] = "Root\\LumovarConverterBus\0";
constexpr char kDeviceName[] = "ROOT\\LUMOVAR_CONVERTER_BUS\\0000";

int Fail(const char* step) {
  std::fprintf(stderr, "install_converter: %s failed, error %lu\n", step,
               GetLastError());
  return 1;
}

// The root device the driver binds to; one already there is kept.
bool RegisterRootDevice() {
  HDEVINFO set = SetupDiCreateDeviceInfoList(&GUID_DEVCLASS_SYSTEM, nullptr);
  if (set == INVALID_HANDLE_VALUE) return false;
  SP_DEVINFO_DATA device{};
  device.cbSize = sizeof device;
  bool ok =
      SetupDiCreateDeviceInfoA(set, kDeviceName, &GUID_DEVCLASS_SYSTEM, nullptr,
                               nullptr, 0, &device) &&
      SetupDiSetDeviceRegistryPropertyA(
          set, &device, SPDRP_HARDWAREID,
          reinterpret_cast<const BYTE*>(kHardwareIds), sizeof kHardwareIds) &&
      SetupDiCallClassInstaller(DIF_REGISTERDEVICE, set, &device);
  if (!ok && GetLastError() == ERROR_DEVINST_ALREADY_EXISTS) ok = true;
  SetupDiDestroyDeviceInfoList(set);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: install_converter LUMOVAR_CONVERTER.INF\n");
    return 2;
  }
  char inf[MAX_PATH];
  if (!GetFullPathNameA(argv[1], sizeof inf, inf, nullptr)) {
    return Fail("GetFullPathName");
  }
  if (!RegisterRootDevice()) return Fail("registering the root device");
  BOOL reboot = FALSE;
  if (!UpdateDriverForPlugAndPlayDevicesA(nullptr, kHardwareIds, inf,
                                          INSTALLFLAG_FORCE, &reboot)) {
    return Fail("UpdateDriverForPlugAndPlayDevices");
  }
  std::printf("emulated converter bus installed from %s\n", inf);
  return 0;
}
