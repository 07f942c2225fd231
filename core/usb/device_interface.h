// SPDX-License-Identifier: MIT
// The platform calls that every walk over the present device interfaces
// shares: a set of them, an interface's record, and its path.
#pragma once

#include "ft_usb_dev.h"
#include "win32_api.h"

// A set of the present interfaces of `guid`; INVALID_HANDLE_VALUE when the
// platform can make none.
HDEVINFO OpenPresentInterfaces(const GUID* guid);

// An interface record ready for SetupDiEnumDeviceInterfaces to fill.
SP_DEVICE_INTERFACE_DATA NewInterfaceRecord();

// Copies the path of the interface `record` names into `path` (room for
// kDevicePathSize characters) and, when `device` is given, has the platform
// fill the record of the interface's device. False, with `path` untouched,
// when the platform does not hand out a whole path that fits.
bool ReadInterfacePath(HDEVINFO set, SP_DEVICE_INTERFACE_DATA* record,
                       char* path, SP_DEVINFO_DATA* device);
