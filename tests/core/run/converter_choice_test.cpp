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

using lumovar::ChoiceStatus;

// The paths differ in their IDs and in their last part, which keeps converters with equal IDs
// apart. A case plugs some of them, and the order in its list decides which default converter
// counts as the first.
const std::string kMouse = UsbDevicePath("vid_046d&pid_c077", "1-1");
const std::string kFirst = ConverterPath("1-2");
// Carries the chip vendor's ID with ec70 in place of 6001, the mark of a converter already
// reprogrammed. A read or a restore may take it, a program only when forced.
const std::string kDone = UsbDevicePath("vid_0403&pid_ec70", "1-3");
const std::string kSecond = ConverterPath("1-4");
const std::string kThird = ConverterPath("1-5");
// Foreign devices whose paths hold the texts of a converter's IDs.
const std::string kForeignWithPid0403 =
    UsbDevicePath("vid_1234&pid_0403", "2-1");
// Holds the same two IDs as kDone with vendor and product exchanged, so a search for the bare
// texts would accept it. Plugged ahead of kDone, it shows that each ID has to stand in its own
// place.
const std::string kSwappedDone = UsbDevicePath("vid_ec70&pid_0403", "2-2");
const std::string kForeignWithBothTexts =
    UsbDevicePath("vid_1a86&pid_7523", "x_0403_6001");
// The chip vendor's other families, and another vendor's 6001.
const std::string kFt2232 = UsbDevicePath("vid_0403&pid_6010", "3-1");
const std::string kFt4232h = UsbDevicePath("vid_0403&pid_6011", "3-2");
const std::string kFt232h = UsbDevicePath("vid_0403&pid_6014", "3-3");
// The product ID alone is that of a default converter. Since the vendor differs, even a forced
// program has to refuse it.
const std::string kForeign6001 = UsbDevicePath("vid_1234&pid_6001", "3-4");
// Present before the converters, as a probe on the bench often is.
const std::vector<std::string> kOtherFamiliesFirst = {kFt2232, kFt4232h,
                                                      kFt232h, kFirst, kDone};

// One bus, one request and the whole expected answer. The fields are filled by position in the
// table below, so a new field belongs at the end with a default value, or every case has to be
// changed.
struct ChoiceCase {
  const char* name;
  std::vector<std::string> plugged;
  // Empty means that no converter is named and the choice is left to the search. Otherwise the
  // text must equal a whole path, letter case aside: a path short of its last character is
  // NotPresent.
  std::string named;
  // Decides what the search may settle for. Program and Restore take a default converter or
  // nothing, while Read falls back to a reprogrammed one when no default is plugged.
  DeviceUse use;
  ChoiceStatus status;
  // Expected on refusals too, so that the caller can say which device was meant. A device that was
  // found comes back in the spelling of the bus, an absent one as it was named, and NoConverter
  // leaves the path empty.
  std::string path;
  // Holds only further default converters, in bus order, and only after a search. With kBench the
  // search takes kFirst and lists kSecond and kThird; kDone stands between them but is no default
  // and is left out. A named choice passes over nothing, however many defaults are plugged.
  std::vector<std::string> passed_over;
  // Lifts the NotForUse refusal and no other: a forced restore takes kFt232h, but a forced program
  // on kForeign6001 still ends as NotChipVendor. Cases that do not force leave the field out.
  bool force = false;
};

// GoogleTest finds this overload by argument-dependent lookup and uses it when it prints the
// parameter. Without it a failing case would be shown as a dump of the struct's bytes.
void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }

class ConverterChoiceTest : public VirtualBusTest,
                            public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(ConverterChoiceTest, TakesTheOneAskedFor) {
  const ChoiceCase& c = GetParam();
  // Plugging has to come before the choice, and in the listed order, because the expected path and
  // the passed-over list both follow from it.
  for (const std::string& path : c.plugged) bus_.Plug(path);
  const lumovar::ConverterChoice choice =
      lumovar::ChooseConverter(c.named, c.use, c.force);
  EXPECT_EQ(choice.status, c.status);
  EXPECT_EQ(choice.path, c.path);
  EXPECT_EQ(choice.passed_over, c.passed_over);
  // The release is compared only for a chosen converter, so a refusal may leave it in whatever
  // state it likes as far as this test goes. One value serves all the cases because each device is
  // plugged with nothing but its path, whatever product its IDs name.
  if (c.status == ChoiceStatus::Chosen) {
    EXPECT_EQ(choice.release, std::optional<std::uint16_t>(0x0400));
  }
}

// Works on its own copy, so the path constants keep their spelling. Cases that name a device
// through it expect the original spelling back, which shows that the comparison ignores case and
// that the answer is taken from the bus, not from the request.
std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(c));
  return text;
}

// Copies the path strings while the program's globals are being set up, so it must stay below the
// constants it lists; globals in one source file are initialized from top to bottom. The
// reprogrammed converter sits between defaults on purpose, to show that the search steps over it.
const std::vector<std::string> kBench = {kMouse, kFirst, kDone, kSecond,
                                         kThird};

// The cases fall into named and unnamed requests. A named device is judged in steps: absent gives
// NotPresent, a foreign vendor NotChipVendor, and a product unfit for the use NotForUse unless
// forced. An unnamed request never reports these; it finds a converter or ends as NoConverter.
// Default converters win over bus order: with kDone plugged before kSecond, a read still takes
// kSecond, and kDone does not appear as passed over. The case names become test names, so they
// must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Choices, ConverterChoiceTest,
    ::testing::Values(ChoiceCase{"FirstDefaultPassesOverTheOthers",
                                 kBench,
                                 "",
                                 DeviceUse::Program,
                                 ChoiceStatus::Chosen,
                                 kFirst,
                                 {kSecond, kThird}},
                      ChoiceCase{"NamedSecondOfThree",
                                 kBench,
                                 kSecond,
                                 DeviceUse::Program,
                                 ChoiceStatus::Chosen,
                                 kSecond,
                                 {}},
                      ChoiceCase{"NamedThirdOfThree",
                                 kBench,
                                 kThird,
                                 DeviceUse::Program,
                                 ChoiceStatus::Chosen,
                                 kThird,
                                 {}},
                      ChoiceCase{"NamedInOtherCase",
                                 kBench,
                                 Upper(kSecond),
                                 DeviceUse::Program,
                                 ChoiceStatus::Chosen,
                                 kSecond,
                                 {}},
                      ChoiceCase{"NamedReprogrammedOneForAProgram",
                                 kBench,
                                 kDone,
                                 DeviceUse::Program,
                                 ChoiceStatus::NotForUse,
                                 kDone,
                                 {}},
                      ChoiceCase{"NamedReprogrammedOneForARestore",
                                 kBench,
                                 kDone,
                                 DeviceUse::Restore,
                                 ChoiceStatus::Chosen,
                                 kDone,
                                 {}},
                      ChoiceCase{"NamedReprogrammedOneForAForcedProgram",
                                 kBench,
                                 kDone,
                                 DeviceUse::Program,
                                 ChoiceStatus::Chosen,
                                 kDone,
                                 {},
                                 true},
                      ChoiceCase{"NamedFt2232ForAProgram",
                                 kOtherFamiliesFirst,
                                 kFt2232,
                                 DeviceUse::Program,
                                 ChoiceStatus::NotForUse,
                                 kFt2232,
                                 {}},
                      ChoiceCase{"NamedFt4232hForARestore",
                                 kOtherFamiliesFirst,
                                 kFt4232h,
                                 DeviceUse::Restore,
                                 ChoiceStatus::NotForUse,
                                 kFt4232h,
                                 {}},
                      ChoiceCase{"NamedFt232hInUpperCaseForAProgram",
                                 kOtherFamiliesFirst,
                                 Upper(kFt232h),
                                 DeviceUse::Program,
                                 ChoiceStatus::NotForUse,
                                 kFt232h,
                                 {}},
                      ChoiceCase{"NamedFt2232ForARead",
                                 kOtherFamiliesFirst,
                                 kFt2232,
                                 DeviceUse::Read,
                                 ChoiceStatus::Chosen,
                                 kFt2232,
                                 {}},
                      ChoiceCase{"NamedFt232hForAForcedRestore",
                                 kOtherFamiliesFirst,
                                 kFt232h,
                                 DeviceUse::Restore,
                                 ChoiceStatus::Chosen,
                                 kFt232h,
                                 {},
                                 true},
                      ChoiceCase{"NamedForeign6001ForAForcedProgram",
                                 {kForeign6001, kFirst},
                                 kForeign6001,
                                 DeviceUse::Program,
                                 ChoiceStatus::NotChipVendor,
                                 kForeign6001,
                                 {},
                                 true},
                      ChoiceCase{"OtherFamiliesFirstAreNotTakenForAProgram",
                                 kOtherFamiliesFirst,
                                 "",
                                 DeviceUse::Program,
                                 ChoiceStatus::Chosen,
                                 kFirst,
                                 {}},
                      ChoiceCase{"OtherFamiliesAreNotTakenForARestore",
                                 {kFt2232, kFt4232h, kFt232h},
                                 "",
                                 DeviceUse::Restore,
                                 ChoiceStatus::NoConverter,
                                 "",
                                 {}},
                      ChoiceCase{"NamedButAbsent",
                                 {kFirst},
                                 kSecond,
                                 DeviceUse::Program,
                                 ChoiceStatus::NotPresent,
                                 kSecond,
                                 {}},
                      ChoiceCase{"NamedAPrefixOfAPath",
                                 {kFirst},
                                 kFirst.substr(0, kFirst.size() - 1),
                                 DeviceUse::Program,
                                 ChoiceStatus::NotPresent,
                                 kFirst.substr(0, kFirst.size() - 1),
                                 {}},
                      ChoiceCase{"NamedNoConverter",
                                 kBench,
                                 kMouse,
                                 DeviceUse::Read,
                                 ChoiceStatus::NotChipVendor,
                                 kMouse,
                                 {}},
                      ChoiceCase{"OnlyAReprogrammedOneForAWrite",
                                 {kMouse, kDone},
                                 "",
                                 DeviceUse::Program,
                                 ChoiceStatus::NoConverter,
                                 "",
                                 {}},
                      ChoiceCase{"OnlyAReprogrammedOneForARead",
                                 {kMouse, kDone},
                                 "",
                                 DeviceUse::Read,
                                 ChoiceStatus::Chosen,
                                 kDone,
                                 {}},
                      ChoiceCase{"DefaultBeforeReprogrammedForARead",
                                 {kDone, kSecond},
                                 "",
                                 DeviceUse::Read,
                                 ChoiceStatus::Chosen,
                                 kSecond,
                                 {}},
                      ChoiceCase{"NamedForeignVendorWithPid0403",
                                 {kForeignWithPid0403, kFirst},
                                 kForeignWithPid0403,
                                 DeviceUse::Read,
                                 ChoiceStatus::NotChipVendor,
                                 kForeignWithPid0403,
                                 {}},
                      ChoiceCase{"NamedForeignInUpperCase",
                                 {kForeignWithPid0403, kFirst},
                                 Upper(kForeignWithPid0403),
                                 DeviceUse::Program,
                                 ChoiceStatus::NotChipVendor,
                                 kForeignWithPid0403,
                                 {}},
                      ChoiceCase{"SwappedReprogrammedIdsBeforeTheRealOne",
                                 {kSwappedDone, kDone},
                                 "",
                                 DeviceUse::Read,
                                 ChoiceStatus::Chosen,
                                 kDone,
                                 {}},
                      ChoiceCase{"ForeignWithBothTextsIsNoDefault",
                                 {kForeignWithBothTexts, kDone},
                                 "",
                                 DeviceUse::Program,
                                 ChoiceStatus::NoConverter,
                                 "",
                                 {}},
                      ChoiceCase{"Nothing",
                                 {kMouse},
                                 "",
                                 DeviceUse::Read,
                                 ChoiceStatus::NoConverter,
                                 "",
                                 {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
