// SPDX-License-Identifier: MIT
#include "platform_call_counter.h"

#include <cstdarg>

#include "win32_api.h"

namespace {
// One tally shared by all the wrappers below. It starts at zero and is not reset, so a caller
// measures a stretch of work by difference, as the benchmark does with calls_before. It is a plain
// integer, so the count is exact only while one thread makes the calls.
std::uint64_t calls = 0;
}

std::uint64_t PlatformCalls() { return calls; }

extern "C" {

// With --wrap=NAME the linker sends references to NAME to __wrap_NAME and resolves __real_NAME to
// the true function. These are therefore declared but not defined here. Both spellings need C
// linkage, since a mangled name would not match.
HANDLE __real_CreateFileA(LPCSTR, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD,
                          DWORD, HANDLE);
BOOL __real_DeviceIoControl(HANDLE, DWORD, LPVOID, DWORD, LPVOID, DWORD,
                            LPDWORD, LPOVERLAPPED);
BOOL __real_CloseHandle(HANDLE);
DWORD __real_GetLastError();
HDEVINFO __real_SetupDiGetClassDevsA(const GUID*, PCSTR, HWND, DWORD);
BOOL __real_SetupDiEnumDeviceInterfaces(HDEVINFO, PSP_DEVINFO_DATA, const GUID*,
                                        DWORD, PSP_DEVICE_INTERFACE_DATA);
BOOL __real_SetupDiGetDeviceInterfaceDetailA(HDEVINFO,
                                             PSP_DEVICE_INTERFACE_DATA,
                                             PSP_DEVICE_INTERFACE_DETAIL_DATA_A,
                                             DWORD, LPDWORD, PSP_DEVINFO_DATA);
BOOL __real_SetupDiDestroyDeviceInfoList(HDEVINFO);

HANDLE __wrap_CreateFileA(LPCSTR a, DWORD b, DWORD c, LPSECURITY_ATTRIBUTES d,
                          DWORD e, DWORD f, HANDLE g) {
  ++calls;
  return __real_CreateFileA(a, b, c, d, e, f, g);
}

BOOL __wrap_DeviceIoControl(HANDLE a, DWORD b, LPVOID c, DWORD d, LPVOID e,
                            DWORD f, LPDWORD g, LPOVERLAPPED h) {
  ++calls;
  return __real_DeviceIoControl(a, b, c, d, e, f, g, h);
}

BOOL __wrap_CloseHandle(HANDLE a) {
  ++calls;
  return __real_CloseHandle(a);
}

// Nothing between the failed call and the forwarded one calls the platform, so the caller still
// reads the error its own call left.
DWORD __wrap_GetLastError() {
  ++calls;
  return __real_GetLastError();
}

HDEVINFO __wrap_SetupDiGetClassDevsA(const GUID* a, PCSTR b, HWND c, DWORD d) {
  ++calls;
  return __real_SetupDiGetClassDevsA(a, b, c, d);
}

BOOL __wrap_SetupDiEnumDeviceInterfaces(HDEVINFO a, PSP_DEVINFO_DATA b,
                                        const GUID* c, DWORD d,
                                        PSP_DEVICE_INTERFACE_DATA e) {
  ++calls;
  return __real_SetupDiEnumDeviceInterfaces(a, b, c, d, e);
}

BOOL __wrap_SetupDiGetDeviceInterfaceDetailA(
    HDEVINFO a, PSP_DEVICE_INTERFACE_DATA b,
    PSP_DEVICE_INTERFACE_DETAIL_DATA_A c, DWORD d, LPDWORD e,
    PSP_DEVINFO_DATA f) {
  ++calls;
  return __real_SetupDiGetDeviceInterfaceDetailA(a, b, c, d, e, f);
}

BOOL __wrap_SetupDiDestroyDeviceInfoList(HDEVINFO a) {
  ++calls;
  return __real_SetupDiDestroyDeviceInfoList(a);
}

// Variable arguments cannot be passed on through another "..." call, so this formats with
// wvsprintfA, which takes a va_list. That is why no __real_wsprintfA is declared above.
int __wrap_wsprintfA(LPSTR buffer, LPCSTR format, ...) {
  ++calls;
  std::va_list arguments;
  va_start(arguments, format);
  const int length = wvsprintfA(buffer, format, arguments);
  va_end(arguments);
  return length;
}

}  // extern "C"
