// SPDX-License-Identifier: MIT
// The one reading of a device's USB identity from its path: the IDs of the
// device-ID part as numbers, in any case, and nothing from any other part or
// from an ID of any other form.
#include "usb_identity.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/usb_device_path.h"

namespace {

// Checks how a path becomes vendor, product and release numbers, and how two yes-or-no questions
// about it are answered. One table drives ParseUsbIdentity through a parameterized test, each row
// giving a path and the identity expected, or nothing where the path must be refused. A second
// table puts similar paths to NamesIds and NamesChipVendor. Several rows place a converter's
// digits in the wrong field or in the instance ID, where a plain text search would be fooled.
struct IdentityCase {
  const char* name;
  std::string path;
  std::optional<UsbIdentity> identity;  // nothing: no well-formed pair
};

// GoogleTest finds this through the argument's type and prints the row's name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const IdentityCase& c, std::ostream* os) { *os << c.name; }

// The platform's own spelling on Windows: upper case, an instance ID of its
// own making.
std::string WindowsPath(const std::string& ids, const std::string& instance) {
  // The IDs land between the first and second '#', which is the device-ID part. With the instance
  // X_0403_6001 the path holds both of the converter's numbers, but behind the second '#', where
  // they must not count.
  return "\\\\?\\USB#" + ids + "#" + instance +
         "#{A5DCBF10-6530-11D2-901F-00C04FB951ED}";
}

class UsbIdentityTest : public ::testing::TestWithParam<IdentityCase> {};

TEST_P(UsbIdentityTest, ReadsTheIdsOfTheDeviceIdPartAlone) {
  const IdentityCase& c = GetParam();
  const auto identity = ParseUsbIdentity(c.path);
  // Stops the test if only one side has a value, because the comparisons below dereference both.
  // When both are empty, the refusal was expected and nothing is left to compare.
  ASSERT_EQ(identity.has_value(), c.identity.has_value());
  if (!identity) return;
  EXPECT_EQ(identity->vendor, c.identity->vendor);
  EXPECT_EQ(identity->product, c.identity->product);
  // This compares optionals, so a missing release does not pass for a release of 0.
  EXPECT_EQ(identity->release, c.identity->release);
}

// The empty release is part of the expectation: a row using this constant also requires that no
// release was read.
constexpr UsbIdentity kDefault = {0x0403, 0x6001, std::nullopt};

// Rows that expect an identity come first, then the refused ones. An ID needs exactly four hex
// digits: in vid_04030 the digits 0403 are followed by 0 where '&' must stand, so the path yields
// nothing rather than a shortened vendor. Behind the product the part may only end or go on with
// "&rev_" and four digits, so "&mi_00" is refused too. Row names become test names and must be
// unique.
INSTANTIATE_TEST_SUITE_P(
    Paths, UsbIdentityTest,
    ::testing::Values(
        IdentityCase{"LinuxHost", UsbDevicePath("vid_0403&pid_6001", "1-1.4"),
                     kDefault},
        IdentityCase{"WindowsUpperCase",
                     WindowsPath("VID_0403&PID_6001", "A9C4E2F1"), kDefault},
        IdentityCase{"MixedCaseAndHexLetters",
                     WindowsPath("Vid_0403&pId_eC70", "5&1a2b3c&0&1"),
                     UsbIdentity{0x0403, 0xEC70, std::nullopt}},
        IdentityCase{"WithARelease",
                     UsbDevicePath("vid_0403&pid_6001&rev_0600", "1-2"),
                     UsbIdentity{0x0403, 0x6001, 0x0600}},
        IdentityCase{"NoInstanceNoGuid", "usb#vid_0403&pid_6001", kDefault},
        IdentityCase{"ForeignVendorWithPid0403",
                     UsbDevicePath("vid_1234&pid_0403", "1-3"),
                     UsbIdentity{0x1234, 0x0403, std::nullopt}},
        IdentityCase{"SwappedPair", UsbDevicePath("vid_6001&pid_0403", "1-3"),
                     UsbIdentity{0x6001, 0x0403, std::nullopt}},
        IdentityCase{"ForeignWithAnInstanceOfBothTexts",
                     WindowsPath("VID_1A86&PID_7523", "X_0403_6001"),
                     UsbIdentity{0x1A86, 0x7523, std::nullopt}},
        IdentityCase{"ForeignWithAConverterInItsInstance",
                     UsbDevicePath("vid_1234&pid_0403", "vid_0403&pid_6001"),
                     UsbIdentity{0x1234, 0x0403, std::nullopt}},
        IdentityCase{"Hub", UsbDevicePath("vid_05e3&pid_0608", "1-1"),
                     UsbIdentity{0x05E3, 0x0608, std::nullopt}},
        IdentityCase{"RootHub", UsbDevicePath("vid_1d6b&pid_0002", "1-0"),
                     UsbIdentity{0x1D6B, 0x0002, std::nullopt}},
        IdentityCase{"HighestIds", UsbDevicePath("vid_ffff&pid_FFFF", "1-1"),
                     UsbIdentity{0xFFFF, 0xFFFF, std::nullopt}},
        IdentityCase{"VendorOfThreeDigits",
                     UsbDevicePath("vid_403&pid_6001", "1-1"), std::nullopt},
        IdentityCase{"VendorOfFiveDigits",
                     UsbDevicePath("vid_04030&pid_6001", "1-1"), std::nullopt},
        IdentityCase{"ProductOfThreeDigits",
                     UsbDevicePath("vid_0403&pid_600", "1_6001"), std::nullopt},
        IdentityCase{"ProductOfFiveDigits",
                     UsbDevicePath("vid_0403&pid_60011", "1-1"), std::nullopt},
        IdentityCase{"VendorNotHex", UsbDevicePath("vid_04g3&pid_6001", "1-1"),
                     std::nullopt},
        IdentityCase{"ProductNotHex", UsbDevicePath("vid_0403&pid_6O01", "1-1"),
                     std::nullopt},
        IdentityCase{"SignInTheDigits",
                     UsbDevicePath("vid_+403&pid_6001", "1-1"), std::nullopt},
        IdentityCase{"ProductFirst", UsbDevicePath("pid_6001&vid_0403", "1-1"),
                     std::nullopt},
        IdentityCase{"NoAmpersand", UsbDevicePath("vid_0403pid_6001", "1-1"),
                     std::nullopt},
        IdentityCase{"SpaceBeforeTheIds",
                     UsbDevicePath(" vid_0403&pid_6001", "1-1"), std::nullopt},
        IdentityCase{"InterfaceOfACompositeDevice",
                     UsbDevicePath("vid_0403&pid_6010&mi_00", "1-1"),
                     std::nullopt},
        IdentityCase{"ReleaseOfThreeDigits",
                     UsbDevicePath("vid_0403&pid_6001&rev_060", "1-1"),
                     std::nullopt},
        IdentityCase{"MoreAfterTheRelease",
                     UsbDevicePath("vid_0403&pid_6001&rev_0600&x", "1-1"),
                     std::nullopt},
        IdentityCase{"IdsOnlyInTheInstance",
                     UsbDevicePath("root_hub", "vid_0403&pid_6001"),
                     std::nullopt},
        IdentityCase{"NoHash", "vid_0403&pid_6001", std::nullopt},
        IdentityCase{"EmptyDeviceIdPart", "usb##vid_0403&pid_6001",
                     std::nullopt},
        IdentityCase{"CutInTheProduct", "usb#vid_0403&pid_60", std::nullopt},
        IdentityCase{"Empty", "", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// The answers must follow the fields, not digits found somewhere in the text. vid_6001&pid_0403
// holds both numbers in swapped fields, so both answers are no, while vid_0403&pid_ec70 matches by
// vendor alone and only NamesChipVendor says yes. A release changes neither answer, and a
// malformed or empty path names nothing.
TEST(UsbIdentityTest, NamesIdsAndTheChipVendorAsNumbers) {
  struct Case {
    std::string path;
    bool default_converter;  // 0403:6001
    bool chip_vendor;        // 0403:any
  };
  const Case cases[] = {
      {UsbDevicePath("vid_0403&pid_6001", "1-2"), true, true},
      {WindowsPath("VID_0403&PID_6001", "A9C4E2F1"), true, true},
      {UsbDevicePath("vid_0403&pid_ec70", "1-3"), false, true},
      {UsbDevicePath("vid_0403&pid_6001&rev_0600", "1-2"), true, true},
      {UsbDevicePath("vid_1234&pid_0403", "1-1"), false, false},
      {UsbDevicePath("vid_6001&pid_0403", "1-1"), false, false},
      {WindowsPath("VID_1A86&PID_7523", "X_0403_6001"), false, false},
      {UsbDevicePath("vid_04030&pid_6001", "1-1"), false, false},
      {"", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(NamesIds(c.path, 0x0403, 0x6001), c.default_converter);
    EXPECT_EQ(NamesChipVendor(c.path), c.chip_vendor);
  }
}

}  // namespace
