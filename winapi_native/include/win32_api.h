// The Windows API that the core calls, on Windows itself: the platform's own
// declarations from the toolchain's headers, and its import libraries (see
// CMakeLists.txt). The Linux build finds a header of the same name in
// winapi_standin/ instead.
#pragma once

#include <windows.h>

#include <setupapi.h>

// DEFINE_GUID only declares unless initguid.h came first; with it the GUID is
// defined here, once per program (the definition is selectany).
#include <initguid.h>

#include <usbiodef.h>
