// SPDX-License-Identifier: MIT
// The one rule of which devices a command may send requests to: a read any
// device of the chip vendor's, a write only the identities it is for, any
// other product of the chip vendor's only when forced, another vendor's
// never; and which IDs are of the FT232 family whose chip kind is told.
#include "device_rule.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "chip_kind.h"
#include "support/usb_device_path.h"

namespace {

const std::string kDefault = ConverterPath("1-1");
const std::string kLumovar = UsbDevicePath("vid_0403&pid_ec70", "1-2");
const std::string kFt2232 = UsbDevicePath("vid_0403&pid_6010", "1-3");
const std::string kFt4232h = UsbDevicePath("vid_0403&pid_6011", "1-4");
const std::string kFt232h = UsbDevicePath("vid_0403&pid_6014", "1-5");
const std::string kFtX = UsbDevicePath("VID_0403&PID_6015", "1-6");
const std::string kForeign6001 = UsbDevicePath("vid_1234&pid_6001", "1-7");
// Another family's IDs, with the default identity's text after them.
const std::string kFt2232NamedLikeDefault =
    UsbDevicePath("vid_0403&pid_6010", "vid_0403&pid_6001");

struct RuleCase {
  const char* name;
  std::string path;
  DeviceUse use;
  bool force;
  DeviceVerdict verdict;
};

void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.name; }

class DeviceRuleTest : public ::testing::TestWithParam<RuleCase> {};

TEST_P(DeviceRuleTest, AllowsOnlyWhatTheUseIsFor) {
  const RuleCase& c = GetParam();
  EXPECT_EQ(JudgeDevice(c.path, c.use, c.force), c.verdict);
}

constexpr DeviceVerdict kAllowed = DeviceVerdict::Allowed;
constexpr DeviceVerdict kNotForUse = DeviceVerdict::NotForUse;
constexpr DeviceVerdict kNotChipVendor = DeviceVerdict::NotChipVendor;

INSTANTIATE_TEST_SUITE_P(
    Devices, DeviceRuleTest,
    ::testing::Values(RuleCase{"ProgramTheDefault", kDefault,
                               DeviceUse::Program, false, kAllowed},
                      RuleCase{"ProgramNotALumovar", kLumovar,
                               DeviceUse::Program, false, kNotForUse},
                      RuleCase{"ProgramNotAnFt2232", kFt2232,
                               DeviceUse::Program, false, kNotForUse},
                      RuleCase{"ProgramNotAnFt4232h", kFt4232h,
                               DeviceUse::Program, false, kNotForUse},
                      RuleCase{"ProgramNotAnFt232h", kFt232h,
                               DeviceUse::Program, false, kNotForUse},
                      RuleCase{"ProgramNotAnFtXInUpperCase", kFtX,
                               DeviceUse::Program, false, kNotForUse},
                      RuleCase{"ProgramNotAnotherFamilyWithTheDefaultsText",
                               kFt2232NamedLikeDefault, DeviceUse::Program,
                               false, kNotForUse},
                      RuleCase{"ProgramAnFt2232Forced", kFt2232,
                               DeviceUse::Program, true, kAllowed},
                      RuleCase{"ProgramALumovarForced", kLumovar,
                               DeviceUse::Program, true, kAllowed},
                      RuleCase{"RestoreTheDefault", kDefault,
                               DeviceUse::Restore, false, kAllowed},
                      RuleCase{"RestoreALumovar", kLumovar, DeviceUse::Restore,
                               false, kAllowed},
                      RuleCase{"RestoreNotAnFt232h", kFt232h,
                               DeviceUse::Restore, false, kNotForUse},
                      RuleCase{"RestoreAnFt232hForced", kFt232h,
                               DeviceUse::Restore, true, kAllowed},
                      RuleCase{"ReadAnFt2232", kFt2232, DeviceUse::Read, false,
                               kAllowed},
                      RuleCase{"ReadAnotherVendor", kForeign6001,
                               DeviceUse::Read, false, kNotChipVendor},
                      RuleCase{"ProgramAnotherVendorEvenForced", kForeign6001,
                               DeviceUse::Program, true, kNotChipVendor},
                      RuleCase{"RestoreAnotherVendorEvenForced", kForeign6001,
                               DeviceUse::Restore, true, kNotChipVendor},
                      RuleCase{"NoIdsAtAll", "usb#root_hub#1", DeviceUse::Read,
                               true, kNotChipVendor}),
    [](const auto& info) { return std::string(info.param.name); });

// The chip kind of a release is told for the FT232 family alone: the other
// families' releases (an FT2232D's 0x0500, an FT232H's 0x0900) say nothing
// of an FT232, and one that happens to equal an FT232's does not make one.
TEST(ChipKindTest, IsToldOnlyForTheFt232Family) {
  struct Case {
    std::string path;
    DeviceRelease release;
    std::string kind;
    bool chip_id;
  };
  const Case cases[] = {
      {kDefault, 0x0200, "FT232AM", false},
      {kDefault, 0x0400, "FT232BM", false},
      {kDefault, 0x0600, "FT232R/FT245R", true},
      {kLumovar, 0x0600, "FT232R/FT245R", true},
      {kDefault, 0x0500, "unknown", false},
      {kDefault, 0x0601, "unknown", false},
      {kDefault, std::nullopt, "unknown", false},
      {kFt2232, 0x0500, "not an FT232", false},
      {kFt2232, 0x0600, "not an FT232", false},
      {kFt4232h, 0x0800, "not an FT232", false},
      {kFt232h, 0x0900, "not an FT232", false},
      {kFtX, 0x0400, "not an FT232", false},
      {kFt2232NamedLikeDefault, 0x0600, "not an FT232", false},
      {kForeign6001, 0x0600, "not an FT232", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + " " + std::to_string(c.release.value_or(0xFFFF)));
    EXPECT_EQ(ChipKindName(c.path, c.release), c.kind);
    EXPECT_EQ(KeepsChipId(c.path, c.release), c.chip_id);
  }
}

}  // namespace
