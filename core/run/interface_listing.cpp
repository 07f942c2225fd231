// SPDX-License-Identifier: MIT
#include "interface_listing.h"

#include <cstring>

#include "converter_search.h"
#include "device_release.h"
#include "ft_usb_view.h"
#include "win32_api.h"

namespace lumovar {
namespace {

// Whether the platform can make a list at all: the view counts a list that
// could not be made as an empty one.
bool ListCanBeMade() {
  const HDEVINFO set =
      SetupDiGetClassDevsA(&GUID_DEVINTERFACE_USB_DEVICE, nullptr, nullptr,
                           DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
  if (set == INVALID_HANDLE_VALUE) return false;
  SetupDiDestroyDeviceInfoList(set);
  return true;
}

}  // namespace

InterfaceListing ListInterfaces(InterfaceSink& sink) {
  TFtUsbView view(&GUID_DEVINTERFACE_USB_DEVICE);
  InterfaceListing listing{false, 0, false};
  char previous[kDevicePathSize] = "";
  if (view.Current >= 0) {
    do {
      // A path the platform did not hand out leaves the last one in place.
      if (view.Path[0] == '\0' || std::strcmp(view.Path, previous) == 0) {
        continue;
      }
      std::memcpy(previous, view.Path, sizeof previous);
      InterfaceRole role = InterfaceRole::Other;
      // The first that the run's own test accepts is where its search stops.
      if (IsDefaultConverter(view)) {
        role = listing.has_run_target ? InterfaceRole::LaterDefault
                                      : InterfaceRole::RunTarget;
        listing.has_run_target = true;
      }
      sink.Listed(view.Path, role,
                  ReadInterfaceRelease(view.Guid, view.Current, view.Path));
      ++listing.listed;
    } while (view.Next());
  }
  listing.failed = view.Count == 0 && !ListCanBeMade();
  return listing;
}

}  // namespace lumovar
