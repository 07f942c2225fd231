// The part of the Windows API that the reprogrammer calls, for systems that
// do not have it. The core includes this header and nothing else of the
// platform; a Windows build provides a header of the same name that brings in
// the platform's own declarations instead.
//
// Supported subset. Every call blocks until it has finished; there is no
// overlapped I/O. Each failure sets the thread's last error to the value
// named below and never reports success it did not have.
//
// CreateFileA opens a USB device by the path that the installed USB host
// gives it. Only the form the reprogrammer uses is accepted: read/write
// access (either or both), share mode 0, no security attributes,
// OPEN_EXISTING, no flags, no template. The device is held exclusively until
// CloseHandle.
//   ERROR_INVALID_PARAMETER  any other argument form, or a null file name
//   ERROR_FILE_NOT_FOUND     no present device has that path
//   ERROR_SHARING_VIOLATION  another opener holds the device
//   ERROR_ACCESS_DENIED      the user may not open the device
//   ERROR_GEN_FAILURE        any other failure of the USB host
//
// DeviceIoControl passes the FTDI VCP driver's three EEPROM requests to the
// device (see ft_vcp_driver.h for their buffers). The byte-count location is
// required; the overlapped record must be null.
//   ERROR_INVALID_HANDLE        not a handle that CreateFileA returned and
//                               CloseHandle has not closed
//   ERROR_INVALID_FUNCTION      an unknown request code
//   ERROR_INVALID_PARAMETER     a null or wrongly sized buffer, a null
//                               byte-count location, an overlapped record, or
//                               a word index that does not fit in 16 bits
//   ERROR_GEN_FAILURE           the chip refused the request
//   ERROR_DEVICE_NOT_CONNECTED  the device has gone away
//   ERROR_SEM_TIMEOUT           the device did not answer in time
//
// CloseHandle releases the device.
//   ERROR_INVALID_HANDLE  not an open handle (closing twice fails too)
#pragma once

#include <cstdint>

using BOOL = int;
using DWORD = std::uint32_t;
using HANDLE = void*;
using LPCSTR = const char*;
using LPVOID = void*;
using LPDWORD = DWORD*;

// The handle value of "no handle": all bits set.
inline HANDLE const INVALID_HANDLE_VALUE =
    reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1));

// Never dereferenced: the stand-in only checks that none is given.
struct SECURITY_ATTRIBUTES;
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;

// Record for asynchronous requests; the stand-in supports none.
struct OVERLAPPED {
  std::uintptr_t Internal;
  std::uintptr_t InternalHigh;
  DWORD Offset;
  DWORD OffsetHigh;
  HANDLE hEvent;
};
using LPOVERLAPPED = OVERLAPPED*;

constexpr DWORD GENERIC_READ = 0x80000000;
constexpr DWORD GENERIC_WRITE = 0x40000000;
constexpr DWORD OPEN_EXISTING = 3;

constexpr DWORD ERROR_SUCCESS = 0;
constexpr DWORD ERROR_INVALID_FUNCTION = 1;
constexpr DWORD ERROR_FILE_NOT_FOUND = 2;
constexpr DWORD ERROR_ACCESS_DENIED = 5;
constexpr DWORD ERROR_INVALID_HANDLE = 6;
constexpr DWORD ERROR_GEN_FAILURE = 31;
constexpr DWORD ERROR_SHARING_VIOLATION = 32;
constexpr DWORD ERROR_INVALID_PARAMETER = 87;
constexpr DWORD ERROR_SEM_TIMEOUT = 121;
constexpr DWORD ERROR_DEVICE_NOT_CONNECTED = 1167;

HANDLE CreateFileA(LPCSTR lpFileName, DWORD dwDesiredAccess,
                   DWORD dwShareMode,
                   LPSECURITY_ATTRIBUTES lpSecurityAttributes,
                   DWORD dwCreationDisposition, DWORD dwFlagsAndAttributes,
                   HANDLE hTemplateFile);

BOOL DeviceIoControl(HANDLE hDevice, DWORD dwIoControlCode, LPVOID lpInBuffer,
                     DWORD nInBufferSize, LPVOID lpOutBuffer,
                     DWORD nOutBufferSize, LPDWORD lpBytesReturned,
                     LPOVERLAPPED lpOverlapped);

BOOL CloseHandle(HANDLE hObject);

// The error code of the calling thread's last failed call.
DWORD GetLastError();
void SetLastError(DWORD dwErrCode);
