// SPDX-License-Identifier: MIT
#include "ft_usb_view.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "converter_search.h"
#include "support/fake_host.h"
#include "support/interface_walk.h"
#include "usb_host.h"
#include "virtual_bus.h"

namespace {

using interface_walk::Numbered;
using interface_walk::PathOf;
using interface_walk::Paths;
using interface_walk::SelectedPath;
using interface_walk::Walk;
using virtual_converter::VirtualBus;

constexpr GUID kOtherClass = {0xA5DCBF10,
                              0x6530,
                              0x11D2,
                              {0x90, 0x1F, 0x00, 0xC0, 0x4F, 0xB9, 0x51, 0xEE}};

// A bus of its own for one case of a table, installed while it lives.
struct InstalledBus {
  VirtualBus bus;
  usbhost::ScopedHost installed{bus};

  explicit InstalledBus(const Paths& paths) {
    for (const std::string& path : paths) bus.Plug(path);
  }
};

TEST(FtUsbViewTest, BusesWithNothingToSelect) {
  struct Case {
    const char* name;
    const GUID* guid;
    std::function<void(VirtualBus&)> shape;
  };
  const Case cases[] = {
      {"NoDevices", &GUID_DEVINTERFACE_USB_DEVICE, [](VirtualBus&) {}},
      {"ListsFail", &GUID_DEVINTERFACE_USB_DEVICE,
       [](VirtualBus& bus) {
         bus.Plug(PathOf("VID_0403&PID_6001", 1));
         bus.Plug(PathOf("VID_0403&PID_6001", 2));
         bus.FailDeviceLists();
       }},
      {"OtherClass", &kOtherClass,
       [](VirtualBus& bus) { bus.Plug(PathOf("VID_0403&PID_6001", 1)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InstalledBus installed({});
    c.shape(installed.bus);
    TFtUsbView view(c.guid);
    EXPECT_EQ(view.Count, 0);
    EXPECT_EQ(view.Current, -1);
    EXPECT_FALSE(view.Next());
    EXPECT_FALSE(view.Next());
    EXPECT_EQ(view.Current, -1);

    char destination[kDevicePathSize];
    std::memset(destination, 'x', sizeof destination);
    EXPECT_EQ(view.GetPath(destination), destination);
    EXPECT_STREQ(destination, "");
    EXPECT_FALSE(view.PathContains(""));
    EXPECT_FALSE(view.PathContains("_0403"));
    EXPECT_FALSE(lumovar::FindDefaultConverter(view));
  }
}

TEST(FtUsbViewTest, WalkSelectsEachInterfaceInOrderAndStopsAtTheLast) {
  for (int count : {1, 2, 5}) {
    SCOPED_TRACE(count);
    Paths paths;
    for (int n = 0; n < count; ++n) paths.push_back(Numbered(n));
    InstalledBus installed(paths);

    TFtUsbView view(&GUID_DEVINTERFACE_USB_DEVICE);
    EXPECT_EQ(view.Count, count);
    EXPECT_EQ(view.Current, 0);
    EXPECT_EQ(SelectedPath(view), paths[0]);
    for (int index = 1; index < count; ++index) {
      ASSERT_TRUE(view.Next()) << index;
      EXPECT_EQ(view.Current, index);
      EXPECT_EQ(SelectedPath(view), paths[index]);
    }
    // At the last index Next keeps saying no and moves nothing.
    for (int again = 0; again < 3; ++again) {
      EXPECT_FALSE(view.Next());
      EXPECT_EQ(view.Current, count - 1);
      EXPECT_EQ(SelectedPath(view), paths.back());
      EXPECT_STREQ(view.Path, paths.back().c_str());
    }
  }
}

TEST(FtUsbViewTest, CountIsTakenOnceWhenTheViewIsMade) {
  InstalledBus installed({Numbered(1), Numbered(2)});
  TFtUsbView view(&GUID_DEVINTERFACE_USB_DEVICE);
  installed.bus.Plug(Numbered(3));
  EXPECT_EQ(Walk(view), (Paths{Numbered(1), Numbered(2)}));
  EXPECT_EQ(view.Count, 2);
}

TEST(FtUsbViewTest, CallersLoopStopsAtTheFirstDefaultConverter) {
  struct Case {
    const char* name;
    Paths paths;
    bool found;
    int current;
  };
  const std::string target = PathOf("VID_0403&PID_6001", 3);
  const Case cases[] = {
      // Vendor only, product only, then the converter and a later one.
      {"ThirdOfFive",
       {PathOf("VID_1A86&PID_6001", 1), PathOf("VID_0403&PID_6015", 2), target,
        PathOf("VID_0403&PID_6001", 4), PathOf("VID_10C4&PID_EA60", 5)},
       true,
       2},
      {"First", {target, PathOf("VID_0403&PID_6001", 9)}, true, 0},
      {"None",
       {PathOf("VID_1A86&PID_6001", 1), PathOf("VID_0403&PID_6015", 2),
        PathOf("VID_10C4&PID_EA60", 5)},
       false,
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InstalledBus installed(c.paths);
    FakeHost counting;  // counts the device lists asked of the bus
    counting.behind = &installed.bus;
    usbhost::ScopedHost count_lists(counting);

    TFtUsbView view(&GUID_DEVINTERFACE_USB_DEVICE);
    EXPECT_EQ(lumovar::FindDefaultConverter(view), c.found);
    EXPECT_EQ(view.Current, c.current);
    if (c.found) {
      EXPECT_EQ(SelectedPath(view), target);
    }
    // One list to count, then one per selection: the first and one for
    // every Next up to the stopping index.
    EXPECT_EQ(counting.lists, 2 + c.current);
  }
}

TEST(FtUsbViewTest, InterfaceRemovedBetweenCountAndSelection) {
  struct Case {
    const char* name;
    int plugged;           // devices Numbered(0) ... on the bus
    int vanishing;         // the one gone after the count's listing
    Paths walk;            // what a caller walking the view sees
    int current;           // where the walk leaves the view
    std::string selected;  // the path selected then
  };
  // Every selection lists afresh, so in "Middle" the devices behind the
  // removed one move up an index: none is skipped, and the walk ends one
  // index early.
  const Case cases[] = {
      {"OnlyOne", 1, 0, {}, -1, ""},
      {"Last", 3, 2, {Numbered(0), Numbered(1)}, 2, Numbered(1)},
      {"Middle", 3, 1, {Numbered(0), Numbered(2)}, 2, Numbered(2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Paths paths;
    for (int n = 0; n < c.plugged; ++n) paths.push_back(Numbered(n));
    InstalledBus installed(paths);
    installed.bus.VanishAfterLists(Numbered(c.vanishing), 1);
    TFtUsbView view(&GUID_DEVINTERFACE_USB_DEVICE);
    EXPECT_EQ(view.Count, c.plugged);
    EXPECT_EQ(Walk(view), c.walk);
    EXPECT_FALSE(view.Next());
    EXPECT_EQ(view.Current, c.current);
    EXPECT_EQ(SelectedPath(view), c.selected);
    EXPECT_EQ(view.PathContains(""), !c.selected.empty());
  }
}

TEST(FtUsbViewTest, LongPathsAreTakenWholeOrNotAtAll) {
  struct Case {
    std::size_t length;
    bool fetched;
  };
  const std::string before = Numbered(0);
  for (const Case c : {Case{255, true}, Case{256, false}, Case{1000, false}}) {
    SCOPED_TRACE(c.length);
    std::string path = "\\\\?\\usb#VID_0403&PID_6001#";
    path.resize(c.length, 'x');
    InstalledBus installed({before, path});

    TFtUsbView view(&GUID_DEVINTERFACE_USB_DEVICE);
    EXPECT_EQ(view.Count, 2);
    ASSERT_TRUE(view.Next());
    EXPECT_EQ(view.Current, 1);
    EXPECT_EQ(std::string(view.Path), c.fetched ? path : before);

    // GetPath copies the whole path and nothing past kDevicePathSize.
    char destination[kDevicePathSize + 16];
    std::memset(destination, '#', sizeof destination);
    view.GetPath(destination);
    EXPECT_EQ(std::string(destination), c.fetched ? path : before);
    EXPECT_EQ(std::string(destination + kDevicePathSize, 16),
              std::string(16, '#'));

    // A cut-short prefix would still name a default converter.
    TFtUsbView search(&GUID_DEVINTERFACE_USB_DEVICE);
    EXPECT_EQ(lumovar::FindDefaultConverter(search), c.fetched);
  }
}

TEST(FtUsbViewTest, PathContainsComparesBytesExactly) {
  struct Case {
    std::string path;
    const char* text;
    bool contains;
  };
  const std::string upper = PathOf("VID_0403&PID_6001", 1);
  const std::string lower = PathOf("vid_0403&pid_6001", 1);
  const Case cases[] = {
      {upper, "_0403", true},
      {upper, "_6001", true},
      {lower, "_0403", true},
      {lower, "_6001", true},
      {PathOf("VID_0403&PID_6OO1", 1), "_6001", false},
      {PathOf("VID_0403&PID_600l", 1), "_6001", false},
      {upper, "vid_0403", false},
      {lower, "VID_0403", false},
      {upper, "", true},
      {"usb#VID_0403", "usb#VID_0403", true},
      {"usb#VID_0403", "usb#VID_04031", false},
      {"usb#VID_0403", "_0403", true},  // at the very end
      {"_0403&rest", "_0403", true},    // at the very start
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + " / " + c.text);
    InstalledBus installed({c.path});
    TFtUsbView view(&GUID_DEVINTERFACE_USB_DEVICE);
    ASSERT_EQ(view.Current, 0);
    EXPECT_EQ(view.PathContains(c.text), c.contains);
  }
}

}  // namespace
