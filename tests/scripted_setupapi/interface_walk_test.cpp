// SPDX-License-Identifier: MIT
// How the walk over device interfaces copes with a platform that fails for
// one interface, or answers errors past the last one.
#include "support/interface_walk.h"

#include <gtest/gtest.h>

#include <string>

#include "converter_search.h"
#include "ft_usb_view.h"
#include "scripted_setupapi.h"

namespace {

using interface_walk::Numbered;
using interface_walk::PathOf;
using interface_walk::Paths;
using interface_walk::SelectedPath;
using interface_walk::Walk;
using scripted_setupapi::Answer;
using scripted_setupapi::ScopedScript;
using scripted_setupapi::Script;

TEST(ScriptedInterfaceWalk,
     InterfaceThatCannotBeEnumeratedIsCountedButNotSelected) {
  struct Case {
    const char* name;
    int failing;           // the index that SetupDiEnumDeviceInterfaces fails
    int current;           // where the first Next leaves the view
    std::string selected;  // the path selected before it and after
  };
  const Case cases[] = {
      {"Middle", 1, 1, Numbered(0)},
      {"First", 0, -1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Script script{{{Numbered(0)}, {Numbered(1)}, {Numbered(2)}}};
    script.interfaces[c.failing].answer = Answer::NoInterface;
    ScopedScript installed(script);
    TFtUsbView view(&GUID_DEVINTERFACE_USB_DEVICE);
    EXPECT_EQ(view.Count, 3);
    EXPECT_EQ(SelectedPath(view), c.selected);
    EXPECT_FALSE(view.Next());
    EXPECT_EQ(view.Current, c.current);
    EXPECT_EQ(SelectedPath(view), c.selected);
  }
}

TEST(ScriptedInterfaceWalk,
     PathNotFetchedLeavesThePreviousOneAndTheWalkGoesOn) {
  struct Case {
    const char* name;
    Answer answer;
    int at;      // the default converter whose path cannot be read
    Paths walk;  // the path seen at each index
  };
  // Before the unreadable converter only other devices, after it another
  // default converter, which the search must reach.
  const std::string other = Numbered(0);
  const std::string d1 = PathOf("VID_0403&PID_6001", 1);
  const std::string d2 = PathOf("VID_0403&PID_6001", 2);
  const Case cases[] = {
      {"NoPathSizeFirst", Answer::NoPathSize, 0, {"", d2, other}},
      {"NoPathSizeMiddle", Answer::NoPathSize, 1, {other, other, d2}},
      {"NoPathFirst", Answer::NoPath, 0, {"", d2, other}},
      {"NoPathMiddle", Answer::NoPath, 1, {other, other, d2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Script script = c.at == 0 ? Script{{{d1}, {d2}, {other}}}
                              : Script{{{other}, {d1}, {d2}}};
    script.interfaces[c.at].answer = c.answer;
    ScopedScript installed(script);
    {
      TFtUsbView view(&GUID_DEVINTERFACE_USB_DEVICE);
      EXPECT_EQ(view.Count, 3);
      EXPECT_EQ(view.Current, 0);
      EXPECT_EQ(Walk(view), c.walk);
    }
    TFtUsbView view(&GUID_DEVINTERFACE_USB_DEVICE);
    EXPECT_TRUE(lumovar::FindDefaultConverter(view));
    EXPECT_EQ(view.Current, c.at + 1);
    EXPECT_EQ(SelectedPath(view), d2);
  }
}

// The count stops at kMaxInterfaces, and the walk ends at the first index
// that cannot be selected.
TEST(ScriptedInterfaceWalk, PlatformThatNeverSaysNoMoreStillEnds) {
  struct Case {
    const char* name;
    Paths paths;
    bool found;
  };
  const Paths three = {PathOf("VID_10C4&PID_EA60", 0),
                       PathOf("VID_1A86&PID_7523", 1),
                       PathOf("VID_0403&PID_6001", 2)};
  const Case cases[] = {{"NoDevices", {}, false},
                        {"ThreeDevices", three, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Script script{{}, /*fails_past_end=*/true};
    for (const std::string& path : c.paths) script.interfaces.push_back({path});
    ScopedScript installed(script);
    {
      TFtUsbView view(&GUID_DEVINTERFACE_USB_DEVICE);
      EXPECT_EQ(view.Count, kMaxInterfaces);
      EXPECT_EQ(Walk(view), c.paths);
      EXPECT_FALSE(view.Next());
    }
    TFtUsbView view(&GUID_DEVINTERFACE_USB_DEVICE);
    EXPECT_EQ(lumovar::FindDefaultConverter(view), c.found);
    EXPECT_EQ(view.Current, c.found ? 2 : -1);
    EXPECT_EQ(SelectedPath(view), c.found ? three[2] : "");
  }
}

}  // namespace
