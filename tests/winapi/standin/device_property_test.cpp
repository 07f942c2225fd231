// SPDX-License-Identifier: MIT
// A device's record, filled by the interface detail call, and its hardware
// IDs, the one property the stand-in gives: their string form, the
// platform's protocol of sizes, and every refusal win32_api.h lists.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "support/usb_device_path.h"
#include "support/virtual_bus_fixture.h"
#include "win32_api.h"
#include "winapi/standin/setupapi_calls.h"

namespace {

using setupapi_calls::EnumAt;
using setupapi_calls::kUntouched;
using setupapi_calls::NewRecord;
using setupapi_calls::OpenSet;
using setupapi_calls::Outcome;
using setupapi_calls::ScopedSet;

// Checks how a device record is filled and then used to read hardware IDs. Each test plugs devices
// into the fixture's bus and opens a set; DeviceAt enumerates an interface and has the detail call
// fill a record, which Property hands back to the same set. Outputs are given marker values before
// a call, so that the tests can tell what the call wrote from what it left alone. Devices must be
// plugged in before the set is opened, and a record is good only for the set that filled it.
constexpr DWORD kDeviceRecordSize = sizeof(SP_DEVINFO_DATA);
constexpr GUID kUsbDeviceClass = {
    0x36FC9E60,
    0xC465,
    0x11CF,
    {0x80, 0x56, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
// The expected IDs are ASCII text and zeros, all below 0x80, so this byte cannot be mistaken for
// part of them.
constexpr unsigned char kFill = 0xA5;

const std::string kConverter = ConverterPath("1-1.4");

// The two IDs, their terminators and the list's.
std::string Ids(const std::string& with_revision, const std::string& without) {
  // The zeros are added as characters because a literal would be cut at its first one. "A" and "B"
  // give A, 0, B, 0, 0: five bytes, all counted by size().
  return with_revision + '\0' + without + '\0' + '\0';
}

// Only cbSize is valid on return. The other fields keep the fill, so an unwritten DevInst reads
// 0xA5A5A5A5.
SP_DEVINFO_DATA NewDeviceRecord() {
  SP_DEVINFO_DATA device;
  std::memset(&device, kFill, sizeof device);
  device.cbSize = kDeviceRecordSize;
  return device;
}

// The interface detail's size query, with a device record to fill.
DWORD AskDetailSize(HDEVINFO set, SP_DEVICE_INTERFACE_DATA* record,
                    SP_DEVINFO_DATA* device, DWORD* required) {
  // Set just before the call, so that an error left by an earlier one is not taken for this one's.
  SetLastError(kUntouched);
  return Outcome(SetupDiGetDeviceInterfaceDetailA(set, record, nullptr, 0,
                                                  required, device));
}

// The device of the interface at `index`, as callers get it.
SP_DEVINFO_DATA DeviceAt(HDEVINFO set, DWORD index) {
  SP_DEVICE_INTERFACE_DATA record = NewRecord();
  SP_DEVINFO_DATA device = NewDeviceRecord();
  // EXPECT, not ASSERT: a fatal assertion returns without a value, which this function cannot do.
  EXPECT_EQ(EnumAt(set, index, record), ERROR_SUCCESS);
  DWORD required = 0;
  // This error is the normal end of a size query; the device record is filled all the same.
  EXPECT_EQ(AskDetailSize(set, &record, &device, &required),
            ERROR_INSUFFICIENT_BUFFER);
  return device;
}

// What one property call gave back. A type or required that still equals kUntouched was not
// written by the call.
struct PropertyAnswer {
  DWORD error;
  DWORD type;
  DWORD required;
};

// A null buffer with size 0 asks for the size only; any other pair is passed on as it is, so tests
// can also try combinations that must be refused.
PropertyAnswer Property(HDEVINFO set, SP_DEVINFO_DATA* device, DWORD property,
                        BYTE* buffer, DWORD size) {
  PropertyAnswer answer{kUntouched, kUntouched, kUntouched};
  SetLastError(kUntouched);
  answer.error = Outcome(SetupDiGetDeviceRegistryPropertyA(
      set, device, property, &answer.type, buffer, size, &answer.required));
  return answer;
}

using DevicePropertyTest = VirtualBusTest;

// The IDs are the host's numbers for the device, never read from its path:
// a path of other IDs, or of none, changes nothing.
TEST_F(DevicePropertyTest, HardwareIdsNameTheDevicesIdsAndRelease) {
  struct Case {
    std::string path;
    usbhost::DeviceIds device_ids;
    std::uint16_t release;
    std::string ids;
  };
  // The numbers come out as four upper-case hex digits, padded with zeros: 0xec70 gives EC70 and
  // 0x0400 gives 0400. The fourth case has a path with quite different IDs from the device's own.
  const Case cases[] = {
      {kConverter,
       {0x0403, 0x6001},
       0x0600,
       Ids("USB\\VID_0403&PID_6001&REV_0600", "USB\\VID_0403&PID_6001")},
      {"usb#vid_0403&pid_ec70#3",
       {0x0403, 0xec70},
       0xabcd,
       Ids("USB\\VID_0403&PID_EC70&REV_ABCD", "USB\\VID_0403&PID_EC70")},
      {"usb#vid_1a86&pid_7523#5",
       {0x1a86, 0x7523},
       0x0000,
       Ids("USB\\VID_1A86&PID_7523&REV_0000", "USB\\VID_1A86&PID_7523")},
      {"usb#vid_0403&pid_6001#6",
       {0x1234, 0x0403},
       0x0400,
       Ids("USB\\VID_1234&PID_0403&REV_0400", "USB\\VID_1234&PID_0403")},
      {"usb#zeta",
       {0x0403, 0x6001},
       0x0600,
       Ids("USB\\VID_0403&PID_6001&REV_0600", "USB\\VID_0403&PID_6001")},
      {"usb#vid_040",
       {0xffff, 0x0000},
       0xffff,
       Ids("USB\\VID_FFFF&PID_0000&REV_FFFF", "USB\\VID_FFFF&PID_0000")},
  };
  for (const Case& c : cases) {
    const auto chip = bus_.Plug(c.path);
    chip->SetDeviceRelease(c.release);
    chip->SetUsbIds(c.device_ids);
  }
  ScopedSet set(OpenSet());
  // The set's index serves as the case's index too, so this relies on devices being listed in the
  // order they were plugged in.
  for (DWORD index = 0; index < std::size(cases); ++index) {
    const Case& c = cases[index];
    SCOPED_TRACE(c.path);
    SP_DEVINFO_DATA device = DeviceAt(set.get(), index);
    const PropertyAnswer size =
        Property(set.get(), &device, SPDRP_HARDWAREID, nullptr, 0);
    EXPECT_EQ(size.error, ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(size.type, REG_MULTI_SZ);
    // Fatal, because the buffer and the ranges below are built from this size. For the first case
    // it is 30 + 1 + 21 + 1 + 1 = 54.
    ASSERT_EQ(size.required, c.ids.size());

    // Eight bytes more than the call is told of, to catch a write past the end.
    std::vector<BYTE> buffer(size.required + 8, kFill);
    const PropertyAnswer read = Property(set.get(), &device, SPDRP_HARDWAREID,
                                         buffer.data(), size.required);
    EXPECT_EQ(read.error, ERROR_SUCCESS);
    EXPECT_EQ(read.type, REG_MULTI_SZ);
    EXPECT_EQ(read.required, c.ids.size());
    EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + size.required),
              c.ids);
    EXPECT_EQ(std::vector<BYTE>(buffer.begin() + size.required, buffer.end()),
              std::vector<BYTE>(8, kFill));
  }
}

TEST_F(DevicePropertyTest, ABufferTooSmallGetsTheSizeAndNothingWritten) {
  bus_.Plug(kConverter);
  ScopedSet set(OpenSet());
  SP_DEVINFO_DATA device = DeviceAt(set.get(), 0);
  const DWORD needed =
      Property(set.get(), &device, SPDRP_HARDWAREID, nullptr, 0).required;
  // One byte short, where only the list's own terminator does not fit, and the smallest size that
  // is not a size query.
  for (DWORD size : {needed - 1, DWORD{1}}) {
    SCOPED_TRACE(size);
    // Allocated in full whatever size is passed, so a write beyond that size lands in the vector
    // and shows in the comparison.
    std::vector<BYTE> buffer(needed, kFill);
    const PropertyAnswer answer =
        Property(set.get(), &device, SPDRP_HARDWAREID, buffer.data(), size);
    EXPECT_EQ(answer.error, ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(answer.required, needed);
    EXPECT_EQ(answer.type, REG_MULTI_SZ);
    EXPECT_EQ(buffer, std::vector<BYTE>(needed, kFill));
  }
  // A null buffer must come with size 0.
  const PropertyAnswer null_buffer =
      Property(set.get(), &device, SPDRP_HARDWAREID, nullptr, needed);
  // Unlike the size query, this refusal does not report the size needed.
  EXPECT_EQ(null_buffer.error, ERROR_INVALID_DATA);
  EXPECT_EQ(null_buffer.required, kUntouched);

  // The size and type locations are optional.
  std::vector<BYTE> buffer(needed);
  SetLastError(kUntouched);
  EXPECT_EQ(Outcome(SetupDiGetDeviceRegistryPropertyA(
                set.get(), &device, SPDRP_HARDWAREID, nullptr, buffer.data(),
                needed, nullptr)),
            ERROR_SUCCESS);
  // The buffer started as zeros, so the first letter of "USB" shows that the data arrived without
  // the optional outputs.
  EXPECT_EQ(buffer[0], 'U');
}

TEST_F(DevicePropertyTest, OtherPropertiesAreNotThere) {
  bus_.Plug(kConverter);
  ScopedSet set(OpenSet());
  SP_DEVINFO_DATA device = DeviceAt(set.get(), 0);
  // Ample room, so that a refusal cannot be put down to the buffer's size.
  std::vector<BYTE> buffer(256, kFill);
  // The description, the compatible IDs, the driver, and past the last.
  for (DWORD property : {DWORD{0x00}, DWORD{0x02}, DWORD{0x09}, DWORD{0x100}}) {
    SCOPED_TRACE(property);
    const PropertyAnswer answer =
        Property(set.get(), &device, property, buffer.data(), 256);
    EXPECT_EQ(answer.error, ERROR_INVALID_DATA);
    EXPECT_EQ(answer.required, kUntouched);
    EXPECT_EQ(buffer, std::vector<BYTE>(256, kFill));
  }
}

TEST_F(DevicePropertyTest, TheDetailCallFillsTheDeviceRecord) {
  bus_.Plug("usb#vid_046d&pid_c52b#1");
  bus_.Plug(kConverter);
  ScopedSet set(OpenSet());
  for (DWORD index : {0u, 1u}) {
    SCOPED_TRACE(index);
    const SP_DEVINFO_DATA device = DeviceAt(set.get(), index);
    // cbSize is the caller's to set, and the call must leave it as it was.
    EXPECT_EQ(device.cbSize, kDeviceRecordSize);
    EXPECT_EQ(std::memcmp(&device.ClassGuid, &kUsbDeviceClass, sizeof(GUID)),
              0);
    // Instances count from 1 in the set's order: index 0 gives 1, index 1 gives 2.
    EXPECT_EQ(device.DevInst, index + 1);
  }

  // With the path read too, and the devices of one set apart.
  SP_DEVICE_INTERFACE_DATA record = NewRecord();
  ASSERT_EQ(EnumAt(set.get(), 1, record), ERROR_SUCCESS);
  DWORD required = 0;
  SP_DEVINFO_DATA device = NewDeviceRecord();
  // Only the size is wanted here; the null shows that the device record may be left out.
  AskDetailSize(set.get(), &record, nullptr, &required);
  std::vector<char> detail_bytes(required);
  auto* detail =
      reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_A*>(detail_bytes.data());
  // The size of the fixed structure, not of the buffer, whose length goes in as a separate
  // argument.
  detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A);
  SetLastError(kUntouched);
  ASSERT_EQ(Outcome(SetupDiGetDeviceInterfaceDetailA(
                set.get(), &record, detail, required, &required, &device)),
            ERROR_SUCCESS);
  EXPECT_EQ(device.DevInst, 2u);
  std::vector<BYTE> ids(64);
  EXPECT_EQ(
      Property(set.get(), &device, SPDRP_HARDWAREID, ids.data(), 64).error,
      ERROR_SUCCESS);
  // Building the string from a pointer stops at the first zero, so only the first ID is compared.
  // No release was set on this device; 0400 is what it has when plugged in.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(ids.data())),
            "USB\\VID_0403&PID_6001&REV_0400");
}

TEST_F(DevicePropertyTest, TheDetailCallRefusesADeviceRecordOfAnotherSize) {
  bus_.Plug(kConverter);
  ScopedSet set(OpenSet());
  SP_DEVICE_INTERFACE_DATA record = NewRecord();
  ASSERT_EQ(EnumAt(set.get(), 0, record), ERROR_SUCCESS);
  for (DWORD cb_size : {DWORD{0}, kDeviceRecordSize - 1, kDeviceRecordSize + 1,
                        DWORD{sizeof(SP_DEVICE_INTERFACE_DATA) + 4}}) {
    SCOPED_TRACE(cb_size);
    SP_DEVINFO_DATA device = NewDeviceRecord();
    device.cbSize = cb_size;
    // An arbitrary marker: a refused call must not report a size either.
    DWORD required = 77;
    EXPECT_EQ(AskDetailSize(set.get(), &record, &device, &required),
              ERROR_INVALID_USER_BUFFER);
    EXPECT_EQ(required, 77u);
    // The instance must still hold the fill, so the refusal comes before the record is written.
    EXPECT_EQ(device.DevInst, NewDeviceRecord().DevInst);
  }
}

// A record that the set did not fill must not give another device's IDs.
TEST_F(DevicePropertyTest, PropertyRefusesDeviceRecordsThisSetDidNotFill) {
  bus_.Plug(kConverter);
  ScopedSet first(OpenSet());
  // The first set keeps its device after the unplugging, as DeviceAt still reads it below, while
  // the second set sees only the new one.
  bus_.Unplug(kConverter);
  bus_.Plug("usb#vid_0403&pid_6001#2");
  ScopedSet second(OpenSet());
  SP_DEVINFO_DATA from_second = DeviceAt(second.get(), 0);
  // The size is right and the rest zero, so the refusal must come from the contents.
  SP_DEVINFO_DATA never_filled{};
  never_filled.cbSize = kDeviceRecordSize;
  // Filled by the right set and then given a wrong size, so that the size alone is at fault.
  SP_DEVINFO_DATA missized = DeviceAt(first.get(), 0);
  missized.cbSize = kDeviceRecordSize + 1;

  struct Case {
    const char* name;
    SP_DEVINFO_DATA* device;
  };
  for (const Case& c :
       {Case{"NullRecord", nullptr}, Case{"NeverFilled", &never_filled},
        Case{"FromAnotherSet", &from_second},
        Case{"OfAnotherSize", &missized}}) {
    SCOPED_TRACE(c.name);
    const PropertyAnswer answer =
        Property(first.get(), c.device, SPDRP_HARDWAREID, nullptr, 0);
    EXPECT_EQ(answer.error, ERROR_INVALID_PARAMETER);
    EXPECT_EQ(answer.required, kUntouched);
  }

  // A good record, which leaves the set handle as the only reason to refuse.
  SP_DEVINFO_DATA device = DeviceAt(first.get(), 0);
  for (HDEVINFO not_open : {HDEVINFO{nullptr}, INVALID_HANDLE_VALUE}) {
    EXPECT_EQ(Property(not_open, &device, SPDRP_HARDWAREID, nullptr, 0).error,
              ERROR_INVALID_HANDLE);
  }
}

}  // namespace
