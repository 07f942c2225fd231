// SPDX-License-Identifier: MIT
// The Windows API that the core calls, on Windows itself: the platform's own
// declarations from the toolchain's headers, and its import libraries (see
// CMakeLists.txt). The Linux build finds a header of the same name in
// winapi/standin/ instead.
#pragma once

#include <windows.h>
#include <setupapi.h>

// DEFINE_GUID only declares unless initguid.h came first; with it the GUID is
// defined here, once per program (the definition is selectany).
#include <initguid.h>
#include <usbiodef.h>

// SetupAPI refuses a record whose cbSize is not the size it expects for the
// program's processor; the core sets cbSize to sizeof the record, so these
// must be the platform's numbers: 28 and 5 for 32-bit programs (the detail
// record is packed there), 32 and 8 for 64-bit ones; the device record is
// the size of the interface record.
static_assert(sizeof(SP_DEVICE_INTERFACE_DATA) ==
              (sizeof(void*) == 4 ? 28 : 32));
static_assert(sizeof(SP_DEVINFO_DATA) == sizeof(SP_DEVICE_INTERFACE_DATA));
static_assert(sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A) ==
              (sizeof(void*) == 4 ? 5 : 8));
