// SPDX-License-Identifier: MIT
// Which converter a companion's command takes: the named one, or the first
// that fits, and the default ones it passed over.
#include "converter_choice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/usb_device_path.h"
#include "support/virtual_bus_fixture.h"

namespace {

using lumovar::ChoiceScope;
using lumovar::ChoiceStatus;

const std::string kMouse = UsbDevicePath("vid_046d&pid_c077", "1-1");
const std::string kFirst = ConverterPath("1-2");
const std::string kDone = UsbDevicePath("vid_0403&pid_ec70", "1-3");
const std::string kSecond = ConverterPath("1-4");
const std::string kThird = ConverterPath("1-5");
// Foreign devices whose paths hold the texts of a converter's IDs.
const std::string kForeignWithPid0403 =
    UsbDevicePath("vid_1234&pid_0403", "2-1");
const std::string kSwappedDone = UsbDevicePath("vid_ec70&pid_0403", "2-2");
const std::string kForeignWithBothTexts =
    UsbDevicePath("vid_1a86&pid_7523", "x_0403_6001");

struct ChoiceCase {
  const char* name;
  std::vector<std::string> plugged;
  std::string named;
  ChoiceScope scope;
  ChoiceStatus status;
  std::string path;
  std::vector<std::string> passed_over;
};

void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }

class ConverterChoiceTest : public VirtualBusTest,
                            public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(ConverterChoiceTest, TakesTheOneAskedFor) {
  const ChoiceCase& c = GetParam();
  for (const std::string& path : c.plugged) bus_.Plug(path);
  const lumovar::ConverterChoice choice =
      lumovar::ChooseConverter(c.named, c.scope);
  EXPECT_EQ(choice.status, c.status);
  EXPECT_EQ(choice.path, c.path);
  EXPECT_EQ(choice.passed_over, c.passed_over);
  if (c.status == ChoiceStatus::Chosen) {
    EXPECT_EQ(choice.release, std::optional<std::uint16_t>(0x0400));
  }
}

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(c));
  return text;
}

const std::vector<std::string> kBench = {kMouse, kFirst, kDone, kSecond,
                                         kThird};

INSTANTIATE_TEST_SUITE_P(
    Choices, ConverterChoiceTest,
    ::testing::Values(ChoiceCase{"FirstDefaultPassesOverTheOthers",
                                 kBench,
                                 "",
                                 ChoiceScope::DefaultIdentity,
                                 ChoiceStatus::Chosen,
                                 kFirst,
                                 {kSecond, kThird}},
                      ChoiceCase{"NamedSecondOfThree",
                                 kBench,
                                 kSecond,
                                 ChoiceScope::DefaultIdentity,
                                 ChoiceStatus::Chosen,
                                 kSecond,
                                 {}},
                      ChoiceCase{"NamedThirdOfThree",
                                 kBench,
                                 kThird,
                                 ChoiceScope::DefaultIdentity,
                                 ChoiceStatus::Chosen,
                                 kThird,
                                 {}},
                      ChoiceCase{"NamedInOtherCase",
                                 kBench,
                                 Upper(kSecond),
                                 ChoiceScope::DefaultIdentity,
                                 ChoiceStatus::Chosen,
                                 kSecond,
                                 {}},
                      ChoiceCase{"NamedReprogrammedOne",
                                 kBench,
                                 kDone,
                                 ChoiceScope::DefaultIdentity,
                                 ChoiceStatus::Chosen,
                                 kDone,
                                 {}},
                      ChoiceCase{"NamedButAbsent",
                                 {kFirst},
                                 kSecond,
                                 ChoiceScope::DefaultIdentity,
                                 ChoiceStatus::NotPresent,
                                 kSecond,
                                 {}},
                      ChoiceCase{"NamedAPrefixOfAPath",
                                 {kFirst},
                                 kFirst.substr(0, kFirst.size() - 1),
                                 ChoiceScope::DefaultIdentity,
                                 ChoiceStatus::NotPresent,
                                 kFirst.substr(0, kFirst.size() - 1),
                                 {}},
                      ChoiceCase{"NamedNoConverter",
                                 kBench,
                                 kMouse,
                                 ChoiceScope::DefaultOrReprogrammed,
                                 ChoiceStatus::NotChipVendor,
                                 kMouse,
                                 {}},
                      ChoiceCase{"OnlyAReprogrammedOneForAWrite",
                                 {kMouse, kDone},
                                 "",
                                 ChoiceScope::DefaultIdentity,
                                 ChoiceStatus::NoConverter,
                                 "",
                                 {}},
                      ChoiceCase{"OnlyAReprogrammedOneForARead",
                                 {kMouse, kDone},
                                 "",
                                 ChoiceScope::DefaultOrReprogrammed,
                                 ChoiceStatus::Chosen,
                                 kDone,
                                 {}},
                      ChoiceCase{"DefaultBeforeReprogrammedForARead",
                                 {kDone, kSecond},
                                 "",
                                 ChoiceScope::DefaultOrReprogrammed,
                                 ChoiceStatus::Chosen,
                                 kSecond,
                                 {}},
                      ChoiceCase{"NamedForeignVendorWithPid0403",
                                 {kForeignWithPid0403, kFirst},
                                 kForeignWithPid0403,
                                 ChoiceScope::DefaultOrReprogrammed,
                                 ChoiceStatus::NotChipVendor,
                                 kForeignWithPid0403,
                                 {}},
                      ChoiceCase{"NamedForeignInUpperCase",
                                 {kForeignWithPid0403, kFirst},
                                 Upper(kForeignWithPid0403),
                                 ChoiceScope::DefaultIdentity,
                                 ChoiceStatus::NotChipVendor,
                                 kForeignWithPid0403,
                                 {}},
                      ChoiceCase{"SwappedReprogrammedIdsBeforeTheRealOne",
                                 {kSwappedDone, kDone},
                                 "",
                                 ChoiceScope::DefaultOrReprogrammed,
                                 ChoiceStatus::Chosen,
                                 kDone,
                                 {}},
                      ChoiceCase{"ForeignWithBothTextsIsNoDefault",
                                 {kForeignWithBothTexts, kDone},
                                 "",
                                 ChoiceScope::DefaultIdentity,
                                 ChoiceStatus::NoConverter,
                                 "",
                                 {}},
                      ChoiceCase{"Nothing",
                                 {kMouse},
                                 "",
                                 ChoiceScope::DefaultOrReprogrammed,
                                 ChoiceStatus::NoConverter,
                                 "",
                                 {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
