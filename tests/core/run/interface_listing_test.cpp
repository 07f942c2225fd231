// SPDX-License-Identifier: MIT
// The listing of the present interfaces: every path once, in bus order, the
// failed list told apart from an empty one, and the mark of the converter a
// run takes, checked against the converter a run then really opens. What it
// makes of the platform's failures is tested on a scripted SetupAPI
// (tests/scripted_setupapi/).
#include "interface_listing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "reprogramming.h"
#include "support/recorded_listing.h"
#include "support/virtual_bus_fixture.h"

namespace {

using lumovar::InterfaceRole;

bool IsRunTarget(const ListedInterface& listed) {
  return listed.role == InterfaceRole::RunTarget;
}

struct ListingCase {
  const char* name;
  std::vector<std::string> bus;
  std::vector<ListedInterface> listed;
  bool lists_fail = false;  // and so the listing fails
};

void PrintTo(const ListingCase& c, std::ostream* os) { *os << c.name; }

const std::string kMouse = "usb#vid_046d&pid_c52b#1";
const std::string kFirst = "usb#vid_0403&pid_6001#2";
const std::string kReprogrammed = "usb#vid_0403&pid_ec70#3";
const std::string kSecond = "usb#vid_0403&pid_6001#4";
// The run's test reads the IDs as numbers: the texts "_0403" and "_6001"
// elsewhere, or the two IDs swapped, make no converter.
const std::string kSwappedIds = "usb#vid_6001&pid_0403#6";
const std::string kForeignWithBothTexts = "usb#vid_1234&pid_0403#ab_6001";
const std::string kUpperCase = "\\\\?\\USB#VID_0403&PID_6001#A9C4E2F1#{GUID}";

class InterfaceListingTest : public VirtualBusTest,
                             public ::testing::WithParamInterface<ListingCase> {
 protected:
  void SetUp() override {
    for (const std::string& path : GetParam().bus) bus_.Plug(path);
    bus_.FailDeviceLists(GetParam().lists_fail);
  }
};

TEST_P(InterfaceListingTest, ListsEachPathOnceWithWhatARunMakesOfIt) {
  const ListingCase& c = GetParam();
  RecordingSink sink;
  const lumovar::InterfaceListing listing = lumovar::ListInterfaces(sink);
  EXPECT_EQ(sink.listed, c.listed);
  EXPECT_EQ(listing.failed, c.lists_fail);
  EXPECT_EQ(listing.listed, static_cast<int>(c.listed.size()));
  EXPECT_EQ(listing.has_run_target,
            std::any_of(c.listed.begin(), c.listed.end(), IsRunTarget));
}

TEST_P(InterfaceListingTest, ARunOpensTheRunTargetAndNothingElse) {
  RecordingSink sink;
  lumovar::ListInterfaces(sink);
  char text[lumovar::kResultTextSize];
  lumovar::Reprogram(text);
  for (const std::string& path : GetParam().bus) {
    const bool target =
        std::find(sink.listed.begin(), sink.listed.end(),
                  ListedInterface{path, InterfaceRole::RunTarget}) !=
        sink.listed.end();
    EXPECT_EQ(bus_.OpenCount(path), target ? 1 : 0) << path;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Buses, InterfaceListingTest,
    ::testing::Values(
        ListingCase{"EmptyBus", {}, {}},
        ListingCase{"FirstDefaultIsTheTarget",
                    {{kMouse}, {kFirst}, {kReprogrammed}, {kSecond}},
                    {{kMouse, InterfaceRole::Other},
                     {kFirst, InterfaceRole::RunTarget},
                     {kReprogrammed, InterfaceRole::Other},
                     {kSecond, InterfaceRole::LaterDefault}}},
        ListingCase{"NoDefaultConverter",
                    {{kMouse}, {kReprogrammed}},
                    {{kMouse, InterfaceRole::Other},
                     {kReprogrammed, InterfaceRole::Other}}},
        ListingCase{"TextsOutsideTheIdsDoNotCount",
                    {{kSwappedIds}, {kForeignWithBothTexts}},
                    {{kSwappedIds, InterfaceRole::Other},
                     {kForeignWithBothTexts, InterfaceRole::Other}}},
        ListingCase{"UpperCaseAfterTextsOutsideTheIds",
                    {{kForeignWithBothTexts}, {kUpperCase}},
                    {{kForeignWithBothTexts, InterfaceRole::Other},
                     {kUpperCase, InterfaceRole::RunTarget}}},
        ListingCase{"NoListCanBeMade", {{kFirst}}, {}, true}),
    [](const auto& info) { return info.param.name; });

}  // namespace
