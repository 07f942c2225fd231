// The listing of the present interfaces: every path once, in bus order, the
// failed list told apart from an empty one, and the mark of the converter a
// run takes, checked against the converter a run then really opens.
#include "interface_listing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "reprogramming.h"
#include "support/virtual_bus_fixture.h"

namespace {

using lumovar::InterfaceRole;
using usbhost::Listing;

struct ListedInterface {
  std::string path;
  InterfaceRole role;

  bool operator==(const ListedInterface&) const = default;
};

void PrintTo(const ListedInterface& listed, std::ostream* os) {
  static const char* const kRoles[] = {"Other", "RunTarget", "LaterDefault"};
  *os << kRoles[static_cast<int>(listed.role)] << ' ' << listed.path;
}

bool IsRunTarget(const ListedInterface& listed) {
  return listed.role == InterfaceRole::RunTarget;
}

class RecordingSink : public lumovar::InterfaceSink {
 public:
  void Listed(const char* path, InterfaceRole role) override {
    listed.push_back({path, role});
  }
  std::vector<ListedInterface> listed;
};

struct Device {
  std::string path;
  Listing listing = Listing::Ok;
};

struct ListingCase {
  const char* name;
  std::vector<Device> bus;
  std::vector<ListedInterface> listed;
  bool lists_fail = false;  // and so the listing fails
};

const std::string kMouse = "usb#vid_046d&pid_c52b#1";
const std::string kFirst = "usb#vid_0403&pid_6001#2";
const std::string kReprogrammed = "usb#vid_0403&pid_ec70#3";
const std::string kSecond = "usb#vid_0403&pid_6001#4";
const std::string kOther = "usb#vid_1a86&pid_7523#5";
// The run's test looks for the two texts anywhere in the path.
const std::string kSwappedIds = "usb#vid_6001&pid_0403#6";

class InterfaceListingTest : public VirtualBusTest,
                             public ::testing::WithParamInterface<ListingCase> {
 protected:
  void SetUp() override {
    for (const Device& device : GetParam().bus) {
      bus_.Plug(device.path);
      bus_.SetListing(device.path, device.listing);
    }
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
  for (const Device& device : GetParam().bus) {
    const bool target =
        std::find(sink.listed.begin(), sink.listed.end(),
                  ListedInterface{device.path, InterfaceRole::RunTarget}) !=
        sink.listed.end();
    EXPECT_EQ(bus_.OpenCount(device.path), target ? 1 : 0) << device.path;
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
        ListingCase{"IdsAnywhereInThePathCount",
                    {{kSwappedIds}},
                    {{kSwappedIds, InterfaceRole::RunTarget}}},
        // The first converter's path is not handed out: the view keeps the
        // mouse's, which is listed once, and the run passes on too.
        ListingCase{"PathNotHandedOut",
                    {{kMouse}, {kFirst, Listing::NoPath}, {kSecond}},
                    {{kMouse, InterfaceRole::Other},
                     {kSecond, InterfaceRole::RunTarget}}},
        ListingCase{"FirstPathNotHandedOut",
                    {{kFirst, Listing::NoPath}, {kOther}},
                    {{kOther, InterfaceRole::Other}}},
        // An interface the platform cannot enumerate ends the walk, for the
        // listing and the run alike.
        ListingCase{"WalkEndsAtAnUnlistedInterface",
                    {{kMouse}, {kOther, Listing::NoInterface}, {kFirst}},
                    {{kMouse, InterfaceRole::Other}}},
        ListingCase{"NoListCanBeMade", {{kFirst}}, {}, true}),
    [](const auto& info) { return info.param.name; });

}  // namespace
