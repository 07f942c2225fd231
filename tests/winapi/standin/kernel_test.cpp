// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "ft_vcp_ioctl.h"
#include "support/fake_host.h"
#include "support/host_status_chain.h"
#include "support/virtual_bus_fixture.h"
#include "usb_host.h"
#include "virtual_bus.h"
#include "win32_api.h"

namespace {

// Checks the handle side of the Win32 calls: which CreateFileA arguments open a device, how long a
// handle holds it, which handles DeviceIoControl and CloseHandle accept, and what last error a
// failure leaves. Most tests plug a device into the virtual bus and compare its open and close
// counts and the chip's request log with what the caller saw. Outcomes that the bus cannot produce
// come from a fake host installed for the length of a scope. The last error is set to a marker
// before a failing call, because a stale code could otherwise pass for the right one.
constexpr char kPath[] = "\\\\?\\usb#vid_0403&pid_6001#5&1a2b3c&0&2#{guid}";
constexpr DWORD kReadWrite = GENERIC_READ | GENERIC_WRITE;

// A value no call leaves in the last error, so a call that forgets to set it
// shows.
constexpr DWORD kUntouched = 0xDEADBEEF;

// Uses the one accepted form: no sharing, no security attributes, OPEN_EXISTING, no flags and no
// template. The caller owns the handle and must close it, or the device stays held.
HANDLE OpenDevice(const char* path, DWORD access = kReadWrite) {
  return CreateFileA(path, access, 0, nullptr, OPEN_EXISTING, 0, nullptr);
}

// Reads word 1 through the handle; the simplest request that reaches a chip.
BOOL ReadWord1(HANDLE handle, std::uint8_t (&word)[2]) {
  // The index is four bytes, low byte first. The word parameter is a reference to an array so that
  // sizeof word gives the 2 bytes a read requires; a plain pointer would give the pointer's size.
  std::uint8_t index[4] = {1, 0, 0, 0};
  DWORD returned = 0;
  return DeviceIoControl(handle, IOCTL_FT_READ_EE, index, sizeof index, word,
                         sizeof word, &returned, nullptr);
}

using KernelTest = VirtualBusTest;

TEST_F(KernelTest, CreateFileRefusesEveryOtherArgumentForm) {
  struct Case {
    const char* name;
    LPCSTR file_name;
    DWORD access;
    DWORD share;
    bool security;
    DWORD disposition;
    DWORD flags;
    HANDLE template_file;
  };
  // The device is present and free, so a refusal can only come from the arguments.
  bus_.Plug(kPath);
  constexpr DWORD kFileShareRead = 1, kFileShareWrite = 2;
  constexpr DWORD kCreateNew = 1, kCreateAlways = 2, kOpenAlways = 4,
                  kTruncateExisting = 5;
  constexpr DWORD kGenericAll = 0x10000000, kGenericExecute = 0x20000000;
  constexpr DWORD kAttributeNormal = 0x80, kFlagOverlapped = 0x40000000;
  // Any address serves as a non-null template handle. INVALID_HANDLE_VALUE is tried as well, since
  // it is not null either and must be refused just the same.
  int template_target = 0;
  HANDLE const some_template = &template_target;
  // Each row departs from the accepted call in one argument. ReadWriteAndExecute and LowAccessBit
  // keep valid access bits and add a foreign one, so testing merely for the presence of read or
  // write is not enough.
  const Case cases[] = {
      {"NullFileName", nullptr, kReadWrite, 0, false, OPEN_EXISTING, 0,
       nullptr},
      {"NoAccess", kPath, 0, 0, false, OPEN_EXISTING, 0, nullptr},
      {"GenericAll", kPath, kGenericAll, 0, false, OPEN_EXISTING, 0, nullptr},
      {"ReadWriteAndExecute", kPath, kReadWrite | kGenericExecute, 0, false,
       OPEN_EXISTING, 0, nullptr},
      {"LowAccessBit", kPath, GENERIC_READ | 1, 0, false, OPEN_EXISTING, 0,
       nullptr},
      {"ShareRead", kPath, kReadWrite, kFileShareRead, false, OPEN_EXISTING, 0,
       nullptr},
      {"ShareWrite", kPath, kReadWrite, kFileShareWrite, false, OPEN_EXISTING,
       0, nullptr},
      {"SecurityAttributes", kPath, kReadWrite, 0, true, OPEN_EXISTING, 0,
       nullptr},
      {"NoDisposition", kPath, kReadWrite, 0, false, 0, 0, nullptr},
      {"CreateNew", kPath, kReadWrite, 0, false, kCreateNew, 0, nullptr},
      {"CreateAlways", kPath, kReadWrite, 0, false, kCreateAlways, 0, nullptr},
      {"OpenAlways", kPath, kReadWrite, 0, false, kOpenAlways, 0, nullptr},
      {"TruncateExisting", kPath, kReadWrite, 0, false, kTruncateExisting, 0,
       nullptr},
      {"AttributeNormal", kPath, kReadWrite, 0, false, OPEN_EXISTING,
       kAttributeNormal, nullptr},
      {"FlagOverlapped", kPath, kReadWrite, 0, false, OPEN_EXISTING,
       kFlagOverlapped, nullptr},
      {"TemplateFile", kPath, kReadWrite, 0, false, OPEN_EXISTING, 0,
       some_template},
      {"InvalidHandleAsTemplate", kPath, kReadWrite, 0, false, OPEN_EXISTING, 0,
       INVALID_HANDLE_VALUE},
  };
  // Never dereferenced; only its being non-null matters.
  alignas(8) unsigned char security_storage[32] = {};
  const auto security =
      reinterpret_cast<LPSECURITY_ATTRIBUTES>(security_storage);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetLastError(kUntouched);
    const HANDLE handle = CreateFileA(c.file_name, c.access, c.share,
                                      c.security ? security : nullptr,
                                      c.disposition, c.flags, c.template_file);
    EXPECT_EQ(handle, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    // Should a form open after all, its handle would hold the device and the following cases could
    // fail for that reason instead of their own.
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  }
  // The refused forms never reached the bus.
  EXPECT_EQ(bus_.OpenCount(kPath), 0);
}

TEST_F(KernelTest, CreateFileAcceptsReadWriteOrBoth) {
  auto chip = bus_.Plug(kPath);
  for (const DWORD access : {GENERIC_READ, GENERIC_WRITE, kReadWrite}) {
    SCOPED_TRACE(access);
    const HANDLE handle = OpenDevice(kPath, access);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    // A caller tests for INVALID_HANDLE_VALUE, so a null handle would slip through as a success.
    EXPECT_NE(handle, nullptr);
    std::uint8_t word[2] = {};
    // The read succeeds on a write-only handle too: the access asked for at opening does not limit
    // the control codes.
    EXPECT_TRUE(ReadWord1(handle, word));
    // Closing within the loop is necessary because the device is held exclusively and the next
    // open would be refused.
    EXPECT_TRUE(CloseHandle(handle));
  }
  EXPECT_EQ(bus_.OpenCount(kPath), 3);
  EXPECT_EQ(bus_.CloseCount(kPath), 3);
  EXPECT_EQ(chip->Requests().size(), 3u);
}

TEST_F(KernelTest, CreateFileFindsOnlyPresentPaths) {
  bus_.Plug(kPath);
  // A path that was present once and is gone must be treated like one that never existed.
  bus_.Plug("\\\\?\\usb#vid_0403&pid_6001#gone#{guid}");
  bus_.Unplug("\\\\?\\usb#vid_0403&pid_6001#gone#{guid}");
  // These strings need names because the loop keeps only pointers into them. One is the path plus
  // a character and the other its first 20 characters, so a match on a common beginning would be
  // caught.
  const std::string longer = std::string(kPath) + "x";
  const std::string shorter = std::string(kPath).substr(0, 20);
  for (const char* path :
       {"\\\\?\\usb#vid_0403&pid_6001#other#{guid}", "", longer.c_str(),
        shorter.c_str(), "\\\\?\\usb#vid_0403&pid_6001#gone#{guid}"}) {
    SCOPED_TRACE(path);
    SetLastError(kUntouched);
    EXPECT_EQ(OpenDevice(path), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  }
  EXPECT_EQ(bus_.OpenCount(kPath), 0);
}

// No fixture: a bus exists with the device on it, but nobody installed it.
TEST(KernelWithoutHostTest, NothingOpens) {
  // A local bus that is never made the installed host; its device must stay out of reach.
  virtual_converter::VirtualBus bus;
  bus.Plug(kPath);
  // The premise of the test: with devices on the installed host, a failed open would say nothing
  // about the bus being ignored.
  ASSERT_TRUE(usbhost::InstalledHost().PresentDevices().paths.empty());
  SetLastError(kUntouched);
  EXPECT_EQ(OpenDevice(kPath), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(bus.OpenCount(kPath), 0);
}

TEST_F(KernelTest, DeviceIsHeldExclusivelyUntilClosed) {
  auto chip = bus_.Plug(kPath);
  // Word 1 is the only one that is not zero, and its two bytes differ, so the read below shows
  // both a wrong index and a wrong byte order: 0xB00C arrives as 0C, then B0.
  chip->SetContents([] {
    virtual_converter::Eeprom words;
    words.fill(0);
    words[1] = 0xB00C;
    return words;
  }());
  const HANDLE first = OpenDevice(kPath);
  ASSERT_NE(first, INVALID_HANDLE_VALUE);

  SetLastError(kUntouched);
  EXPECT_EQ(OpenDevice(kPath), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
  // The refused opener took nothing from the holder.
  std::uint8_t word[2] = {};
  EXPECT_TRUE(ReadWord1(first, word));
  EXPECT_EQ(word[0], 0x0C);
  EXPECT_EQ(word[1], 0xB0);
  // The refused open must not close the device on its way out, which would end the first holder's
  // claim.
  EXPECT_EQ(bus_.CloseCount(kPath), 0);

  ASSERT_TRUE(CloseHandle(first));
  EXPECT_EQ(bus_.CloseCount(kPath), 1);
  const HANDLE second = OpenDevice(kPath);
  ASSERT_NE(second, INVALID_HANDLE_VALUE);
  // Handle values are not reused: the stale one must not reach the device.
  EXPECT_NE(second, first);
  EXPECT_TRUE(ReadWord1(second, word));
  EXPECT_TRUE(CloseHandle(second));
  // Two and not three, because the refused attempt never counts as an open.
  EXPECT_EQ(bus_.OpenCount(kPath), 2);
  EXPECT_EQ(bus_.CloseCount(kPath), 2);
}

TEST_F(KernelTest, DeviceHeldByAnotherProgramIsRefusedUntilReleased) {
  bus_.Plug(kPath);
  // Marks the device as taken without any handle from this side, so the refusal cannot rest on a
  // list of the caller's own handles.
  bus_.HoldOpen(kPath);
  SetLastError(kUntouched);
  EXPECT_EQ(OpenDevice(kPath), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
  EXPECT_EQ(bus_.OpenCount(kPath), 0);

  bus_.HoldOpen(kPath, false);
  const HANDLE handle = OpenDevice(kPath);
  ASSERT_NE(handle, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(CloseHandle(handle));
}

TEST_F(KernelTest, ClosingTwiceFailsAndReleasesOnce) {
  bus_.Plug(kPath);
  const HANDLE handle = OpenDevice(kPath);
  ASSERT_NE(handle, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(CloseHandle(handle));
  SetLastError(kUntouched);
  EXPECT_FALSE(CloseHandle(handle));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  // The second close must not reach the device again, where it could release a later holder.
  EXPECT_EQ(bus_.CloseCount(kPath), 1);

  // HANDLE{nullptr} is spelled out because the elements of a braced list in a range-for must share
  // one type, and a bare nullptr has its own.
  for (HANDLE never : {INVALID_HANDLE_VALUE, HANDLE{nullptr}}) {
    SetLastError(kUntouched);
    EXPECT_FALSE(CloseHandle(never));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  }
}

TEST_F(KernelTest, IoControlOnAnythingButAnOpenHandleReachesNoChip) {
  struct Case {
    const char* name;
    HANDLE handle;
  };
  auto chip = bus_.Plug(kPath);
  auto other_chip = bus_.Plug("\\\\?\\usb#vid_0403&pid_6001#other#{guid}");
  // Opened on a second device, so that a request sent through the stale handle would appear in
  // that chip's log and not be mixed up with the open one.
  const HANDLE closed = OpenDevice("\\\\?\\usb#vid_0403&pid_6001#other#{guid}");
  ASSERT_NE(closed, INVALID_HANDLE_VALUE);
  ASSERT_TRUE(CloseHandle(closed));
  // An open handle stays alive throughout, so a lookup that falls through to
  // "some open device" would show on its chip.
  const HANDLE open = OpenDevice(kPath);
  ASSERT_NE(open, INVALID_HANDLE_VALUE);
  // The numbers near a live handle are derived from it. Adding 1 checks that the value is matched
  // whole and not rounded down to the handle it lies within.
  const auto open_value = reinterpret_cast<std::uintptr_t>(open);
  // A live handle of another kind is no device handle.
  const HDEVINFO set =
      SetupDiGetClassDevsA(&GUID_DEVINTERFACE_USB_DEVICE, nullptr, nullptr,
                           DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
  ASSERT_NE(set, INVALID_HANDLE_VALUE);
  const Case cases[] = {
      {"DeviceInfoSet", set},
      {"Closed", closed},
      {"NextValueNeverGiven", reinterpret_cast<HANDLE>(open_value + 4)},
      {"FarNeverGiven", reinterpret_cast<HANDLE>(open_value + 0x10000)},
      {"InsideAnOpenValue", reinterpret_cast<HANDLE>(open_value + 1)},
      {"InvalidHandleValue", INVALID_HANDLE_VALUE},
      {"Null", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A filler that has to survive: a call on a bad handle may not write to the output.
    std::uint8_t word[2] = {0x5A, 0x5A};
    SetLastError(kUntouched);
    EXPECT_FALSE(ReadWord1(c.handle, word));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(word[0], 0x5A);
    EXPECT_EQ(word[1], 0x5A);
    SetLastError(kUntouched);
    DWORD returned = 0;
    // An erase is tried as well, since it needs no buffers and would do the most harm if it
    // reached a chip.
    EXPECT_FALSE(DeviceIoControl(c.handle, IOCTL_FT_ERASE_EE, nullptr, 0,
                                 nullptr, 0, &returned, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  }
  EXPECT_TRUE(chip->Requests().empty());
  EXPECT_TRUE(other_chip->Requests().empty());
  SetLastError(kUntouched);
  // A device information set has its own closing call. CloseHandle must refuse it and leave it
  // intact, which the successful SetupDiDestroyDeviceInfoList afterwards confirms.
  EXPECT_FALSE(CloseHandle(set));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_TRUE(SetupDiDestroyDeviceInfoList(set));
  EXPECT_TRUE(CloseHandle(open));
}

TEST_F(KernelTest, DeviceUnpluggedWhileOpenIsNotConnected) {
  auto chip = bus_.Plug(kPath);
  const HANDLE handle = OpenDevice(kPath);
  ASSERT_NE(handle, INVALID_HANDLE_VALUE);
  // The handle remains valid after this, so the expected error is about the device and not about
  // the handle.
  bus_.Unplug(kPath);

  std::uint8_t word[2] = {0x5A, 0x5A};
  SetLastError(kUntouched);
  EXPECT_FALSE(ReadWord1(handle, word));
  EXPECT_EQ(GetLastError(), ERROR_DEVICE_NOT_CONNECTED);
  EXPECT_EQ(word[0], 0x5A);
  EXPECT_EQ(word[1], 0x5A);
  DWORD returned = 0;
  SetLastError(kUntouched);
  EXPECT_FALSE(DeviceIoControl(handle, IOCTL_FT_ERASE_EE, nullptr, 0, nullptr,
                               0, &returned, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_DEVICE_NOT_CONNECTED);
  EXPECT_TRUE(chip->Requests().empty());

  // The handle still has to be given back, and the path is gone.
  EXPECT_TRUE(CloseHandle(handle));
  SetLastError(kUntouched);
  // Not found, and not a sharing violation: nothing of the earlier open lingers once its handle is
  // closed.
  EXPECT_EQ(OpenDevice(kPath), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST_F(KernelTest, DeviceThatGoesAwayMidSequenceIsNotConnected) {
  auto chip = bus_.Plug(kPath);
  const HANDLE handle = OpenDevice(kPath);
  ASSERT_NE(handle, INVALID_HANDLE_VALUE);
  // The device answers two more requests and then disappears. A word read is one request, so the
  // third read is the first to fail and the chip logs two.
  bus_.UnplugAfter(kPath, 2);
  std::uint8_t word[2] = {};
  EXPECT_TRUE(ReadWord1(handle, word));
  EXPECT_TRUE(ReadWord1(handle, word));
  SetLastError(kUntouched);
  EXPECT_FALSE(ReadWord1(handle, word));
  EXPECT_EQ(GetLastError(), ERROR_DEVICE_NOT_CONNECTED);
  EXPECT_EQ(chip->Requests().size(), 2u);
  EXPECT_TRUE(CloseHandle(handle));
}

// The converter of a host whose every answer is fixed, for outcomes the
// virtual bus cannot produce.
FakeHost OneConverter() {
  FakeHost host;
  // The path has to be listed for an open to get as far as the host's prepared answer.
  host.paths = {kPath};
  return host;
}

// The status and the connection are set independently, so a host can also report success and hand
// over nothing.
struct OpenFailureCase {
  const char* name;
  usbhost::Status status;
  bool give_connection;
  DWORD error;
};

void ExpectOpenFails(const OpenFailureCase& c) {
  SCOPED_TRACE(c.name);
  // Declared before the ScopedHost, so it is destroyed after it and outlives its time as the
  // installed host.
  FakeHost host = OneConverter();
  host.open_status = c.status;
  host.give_connection = c.give_connection;
  usbhost::ScopedHost installed(host);
  SetLastError(kUntouched);
  const HANDLE handle = OpenDevice(kPath);
  EXPECT_EQ(handle, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), c.error);
  // Has to happen while the fake host is still installed, before the scope ends.
  if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
}

// Every status of the chain, from whichever call of the real host it comes:
// a device that goes away or does not answer while it is opened says so too.
TEST(KernelHostErrorsTest, OpenFailuresOfTheHostMapToTheirCodes) {
  for (const host_status_chain::Link& link : host_status_chain::kChain) {
    ExpectOpenFails({link.name, link.status, false, link.error});
  }
  // A host that claims success without a connection has not opened it.
  ExpectOpenFails(
      {"OkWithoutConnection", usbhost::Status::Ok, false, ERROR_IO_DEVICE});
}

// A transfer's failures are libusb's.
TEST(KernelHostErrorsTest, TransferFailuresOfTheHostMapToTheirCodes) {
  struct Case {
    const char* name;
    usbhost::TransferResult transfer;
    DWORD error;
  };
  std::vector<Case> cases;
  for (const host_status_chain::Link& link : host_status_chain::kChain) {
    // The chain also holds statuses from other sources, which a transfer does not report.
    if (link.source != host_status_chain::Source::Libusb) continue;
    cases.push_back({link.name, {link.status, 0}, link.error});
  }
  // One byte of a two-byte word is no word.
  cases.push_back({"ShortRead", {usbhost::Status::Ok, 1}, ERROR_GEN_FAILURE});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeHost host = OneConverter();
    usbhost::ScopedHost installed(host);
    const HANDLE handle = OpenDevice(kPath);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    // Set only after the open, which thus succeeds on the fake host's default answers and leaves
    // the failure to the read.
    host.transfer = c.transfer;
    std::uint8_t word[2] = {0x5A, 0x5A};
    SetLastError(kUntouched);
    EXPECT_FALSE(ReadWord1(handle, word));
    EXPECT_EQ(GetLastError(), c.error);
    // In the ShortRead case this means that even the one byte that arrived is not passed on.
    EXPECT_EQ(word[0], 0x5A);
    EXPECT_EQ(word[1], 0x5A);
    EXPECT_TRUE(CloseHandle(handle));
  }
}

TEST(KernelLastErrorTest, BelongsToTheCallingThread) {
  SetLastError(kUntouched);
  DWORD seen_there = kUntouched;
  // The join comes before seen_there is read, so the other thread has finished with it. With one
  // last error for the whole process, its failed CloseHandle would replace the marker and the
  // final check would see ERROR_INVALID_HANDLE.
  std::thread([&] {
    EXPECT_FALSE(CloseHandle(INVALID_HANDLE_VALUE));
    seen_there = GetLastError();
  }).join();
  EXPECT_EQ(seen_there, ERROR_INVALID_HANDLE);
  EXPECT_EQ(GetLastError(), kUntouched);
}

}  // namespace
