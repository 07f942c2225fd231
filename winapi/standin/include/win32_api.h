// SPDX-License-Identifier: MIT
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
//   ERROR_DEVICE_NOT_CONNECTED  the device went away while it was opened
//   ERROR_SEM_TIMEOUT        the device did not answer in time
//   ERROR_IO_DEVICE          any other failure of the USB host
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
//   ERROR_GEN_FAILURE           the chip refused the request (a stall) or
//                               answered a read with fewer than two bytes
//   ERROR_DEVICE_NOT_CONNECTED  the device has gone away
//   ERROR_SEM_TIMEOUT           the device did not answer in time
//   ERROR_IO_DEVICE             any other failure of the USB host
//
// The first well-formed write request on a handle first unlocks the chip's
// writes through its latency timer, and CloseHandle sets the timer back
// before it releases the device, whatever the device then answers (the
// driver's side: ft_vcp_driver.h).
//
// CloseHandle releases the device.
//   ERROR_INVALID_HANDLE  not an open handle (closing twice fails too)
//
// SetupDiGetClassDevsA takes a snapshot of the devices that the installed USB
// host lists now; each later call on that set answers from the snapshot, so
// every new set asks the host afresh. Only the present device interfaces of
// one class are supported: flags DIGCF_PRESENT | DIGCF_DEVICEINTERFACE, no
// enumerator. Every USB device has one interface of
// GUID_DEVINTERFACE_USB_DEVICE; no other class has any.
//   ERROR_INVALID_FLAGS      other flags
//   ERROR_INVALID_PARAMETER  a null class or an enumerator
//   ERROR_GEN_FAILURE        the host could make no list (the result is then
//                            INVALID_HANDLE_VALUE)
//
// SetupDiEnumDeviceInterfaces fills the record of the interface at an index
// (no device filter).
//   ERROR_INVALID_HANDLE       not an open set
//   ERROR_INVALID_USER_BUFFER  a null record, or cbSize not its size
//   ERROR_NO_MORE_ITEMS        the index lies past the last interface
//
// SetupDiGetDeviceInterfaceDetailA gives an interface's NUL-terminated path
// and, when a device record is given, fills it for the interface's device
// (for SetupDiGetDeviceRegistryPropertyA; its DevInst is the interface's
// index in the set plus one). With no buffer and size 0 it stores the size
// needed and fails with ERROR_INSUFFICIENT_BUFFER, as the platform does; the
// device record is filled then too.
//   ERROR_INVALID_HANDLE       not an open set
//   ERROR_INVALID_PARAMETER    a record that this set did not fill, or a null
//                              buffer with a nonzero size
//   ERROR_INVALID_USER_BUFFER  a buffer whose cbSize is not the record's
//                              size, or a device record whose cbSize is not
//                              its size (then nothing is stored)
//   ERROR_INSUFFICIENT_BUFFER  the buffer is smaller than the size needed
//   ERROR_GEN_FAILURE          a path too long for its size to fit a DWORD
//                              (the size is then left as it was)
//
// SetupDiGetDeviceRegistryPropertyA gives one property of a device: only
// SPDRP_HARDWAREID, a REG_MULTI_SZ of two IDs, each ended by a NUL, and a
// NUL after the last:
//   USB\VID_0403&PID_6001&REV_0600   then   USB\VID_0403&PID_6001
// with the device's IDs and release as the USB host gives them (the numbers
// of its device descriptor; the path is not read), in four upper-case hex
// digits each. The size needed, and the data type when
// a location for it is given, are stored on success and with
// ERROR_INSUFFICIENT_BUFFER, as the platform does; a null buffer with size 0
// asks for them.
//   ERROR_INVALID_HANDLE       not an open set
//   ERROR_INVALID_PARAMETER    a device record that this set did not fill, or
//                              one whose cbSize is not its size
//   ERROR_INVALID_DATA         any other property (the stand-in has none, as
//                              the platform says of a property a device
//                              lacks), or a null buffer with a nonzero size
//   ERROR_INSUFFICIENT_BUFFER  the buffer is smaller than the size needed
//
// SetupDiDestroyDeviceInfoList releases a set.
//   ERROR_INVALID_HANDLE  not an open set
//
// wsprintfA (and wvsprintfA, its form with an argument list) stores the
// formatted text and its terminator, and nothing past them. It is not told
// the buffer's size: the caller must pass one that holds the whole formatted
// text and its terminator. Like the platform's, it cuts the text at 1023
// characters, so 1024 bytes hold any result; a smaller buffer, such as the
// reprogrammer's 256-byte result text, is safe only for texts known to be
// shorter. The stand-in knows plain text, %s and %%. Other conversions end
// the text where they stand. The result is the number of characters stored.
#pragma once

#include <cstdarg>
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

using HWND = void*;
using HINSTANCE = void*;

// The calling convention of the platform's entry points; nothing here.
#define WINAPI
using LPSTR = char*;
using PCSTR = const char*;
using ULONG_PTR = std::uintptr_t;
using HDEVINFO = void*;

struct GUID {
  std::uint32_t Data1;
  std::uint16_t Data2;
  std::uint16_t Data3;
  std::uint8_t Data4[8];
};

// Interfaces of USB devices: {A5DCBF10-6530-11D2-901F-00C04FB951ED}.
constexpr GUID GUID_DEVINTERFACE_USB_DEVICE = {
    0xA5DCBF10,
    0x6530,
    0x11D2,
    {0x90, 0x1F, 0x00, 0xC0, 0x4F, 0xB9, 0x51, 0xED}};

struct SP_DEVICE_INTERFACE_DATA {
  DWORD cbSize;
  GUID InterfaceClassGuid;
  DWORD Flags;
  ULONG_PTR Reserved;
};
using PSP_DEVICE_INTERFACE_DATA = SP_DEVICE_INTERFACE_DATA*;

// A header followed by the path; the record is allocated at the size that
// SetupDiGetDeviceInterfaceDetailA asks for.
struct SP_DEVICE_INTERFACE_DETAIL_DATA_A {
  DWORD cbSize;
  char DevicePath[1];
};
using PSP_DEVICE_INTERFACE_DETAIL_DATA_A = SP_DEVICE_INTERFACE_DETAIL_DATA_A*;

// A device of a set, as SetupDiGetDeviceInterfaceDetailA fills it.
struct SP_DEVINFO_DATA {
  DWORD cbSize;
  GUID ClassGuid;
  DWORD DevInst;
  ULONG_PTR Reserved;
};
using PSP_DEVINFO_DATA = SP_DEVINFO_DATA*;

using BYTE = std::uint8_t;
using PBYTE = BYTE*;
using PDWORD = DWORD*;

// The device's hardware IDs, the one property the stand-in gives.
constexpr DWORD SPDRP_HARDWAREID = 0x00000001;
// Strings, each ended by a NUL, and a NUL after the last.
constexpr DWORD REG_MULTI_SZ = 7;

constexpr DWORD DIGCF_PRESENT = 0x02;
constexpr DWORD DIGCF_DEVICEINTERFACE = 0x10;

constexpr DWORD GENERIC_READ = 0x80000000;
constexpr DWORD GENERIC_WRITE = 0x40000000;
constexpr DWORD OPEN_EXISTING = 3;

constexpr DWORD ERROR_SUCCESS = 0;
constexpr DWORD ERROR_INVALID_FUNCTION = 1;
constexpr DWORD ERROR_FILE_NOT_FOUND = 2;
constexpr DWORD ERROR_ACCESS_DENIED = 5;
constexpr DWORD ERROR_INVALID_HANDLE = 6;
constexpr DWORD ERROR_GEN_FAILURE = 31;
constexpr DWORD ERROR_INVALID_DATA = 13;
constexpr DWORD ERROR_SHARING_VIOLATION = 32;
constexpr DWORD ERROR_INVALID_PARAMETER = 87;
constexpr DWORD ERROR_SEM_TIMEOUT = 121;
constexpr DWORD ERROR_INSUFFICIENT_BUFFER = 122;
constexpr DWORD ERROR_NO_MORE_ITEMS = 259;
constexpr DWORD ERROR_INVALID_FLAGS = 1004;
constexpr DWORD ERROR_IO_DEVICE = 1117;
constexpr DWORD ERROR_DEVICE_NOT_CONNECTED = 1167;
constexpr DWORD ERROR_INVALID_USER_BUFFER = 1784;

// C linkage, as the platform's own functions have.
extern "C" {

HANDLE CreateFileA(LPCSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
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

HDEVINFO SetupDiGetClassDevsA(const GUID* ClassGuid, PCSTR Enumerator,
                              HWND hwndParent, DWORD Flags);

BOOL SetupDiEnumDeviceInterfaces(HDEVINFO DeviceInfoSet,
                                 PSP_DEVINFO_DATA DeviceInfoData,
                                 const GUID* InterfaceClassGuid,
                                 DWORD MemberIndex,
                                 PSP_DEVICE_INTERFACE_DATA DeviceInterfaceData);

BOOL SetupDiGetDeviceInterfaceDetailA(
    HDEVINFO DeviceInfoSet, PSP_DEVICE_INTERFACE_DATA DeviceInterfaceData,
    PSP_DEVICE_INTERFACE_DETAIL_DATA_A DeviceInterfaceDetailData,
    DWORD DeviceInterfaceDetailDataSize, LPDWORD RequiredSize,
    PSP_DEVINFO_DATA DeviceInfoData);

BOOL SetupDiGetDeviceRegistryPropertyA(
    HDEVINFO DeviceInfoSet, PSP_DEVINFO_DATA DeviceInfoData, DWORD Property,
    PDWORD PropertyRegDataType, PBYTE PropertyBuffer, DWORD PropertyBufferSize,
    PDWORD RequiredSize);

BOOL SetupDiDestroyDeviceInfoList(HDEVINFO DeviceInfoSet);

int wsprintfA(LPSTR buffer, LPCSTR format, ...);
int wvsprintfA(LPSTR buffer, LPCSTR format, va_list arguments);

}  // extern "C"
