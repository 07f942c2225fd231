// SPDX-License-Identifier: MIT
// What the core's interface listing makes of interfaces the platform cannot
// fully describe: a path not handed out is passed over (the view keeps the
// last one it had, which is listed once), and an interface that cannot be
// enumerated ends the walk, for the listing and the run alike.
#include "interface_listing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scripted_setupapi.h"
#include "support/recorded_listing.h"

namespace {

using lumovar::InterfaceRole;
using scripted_setupapi::Answer;
using scripted_setupapi::ScopedScript;

const std::string kMouse = "usb#vid_046d&pid_c52b#1";
const std::string kFirst = "usb#vid_0403&pid_6001#2";
const std::string kSecond = "usb#vid_0403&pid_6001#4";
const std::string kOther = "usb#vid_1a86&pid_7523#5";

TEST(ScriptedInterfaceListing, PassesOverWhatThePlatformCannotDescribe) {
  struct Case {
    const char* name;
    std::vector<scripted_setupapi::Interface> interfaces;
    std::vector<ListedInterface> listed;
  };
  const Case cases[] = {
      {"PathNotHandedOut",
       {{kMouse}, {kFirst, Answer::NoPath}, {kSecond}},
       {{kMouse, InterfaceRole::Other}, {kSecond, InterfaceRole::RunTarget}}},
      {"FirstPathNotHandedOut",
       {{kFirst, Answer::NoPath}, {kOther}},
       {{kOther, InterfaceRole::Other}}},
      {"WalkEndsAtAnUnlistedInterface",
       {{kMouse}, {kOther, Answer::NoInterface}, {kFirst}},
       {{kMouse, InterfaceRole::Other}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedScript script({c.interfaces});
    RecordingSink sink;
    const lumovar::InterfaceListing listing = lumovar::ListInterfaces(sink);
    EXPECT_EQ(sink.listed, c.listed);
    EXPECT_FALSE(listing.failed);
    EXPECT_EQ(listing.listed, static_cast<int>(c.listed.size()));
  }
}

// Each listed interface's release is the one in its device's first hardware
// ID, from whatever the platform hands out; none when it hands out none.
TEST(ScriptedInterfaceListing, TakesEachReleaseFromTheFirstHardwareId) {
  using namespace std::string_literals;
  const std::string kUsbSerial = "usb#vid_0403&pid_6015#6";
  const std::string kNoRevision = "usb#vid_0403&pid_6001#7";
  ScopedScript script({{
      {kFirst, Answer::Path,
       "USB\\VID_0403&PID_6001&REV_0600\0USB\\VID_0403&PID_6001\0\0"s},
      {kMouse},
      {kSecond, Answer::NoPath, "USB\\VID_0403&PID_6001&REV_0400\0\0"s},
      {kOther, Answer::Path, "USB\\VID_1A86&PID_7523&REV_0263"},
      {kUsbSerial, Answer::Path, "USB\\VID_0403&PID_6015&REV_0200\0\0"s,
       /*REG_SZ*/ 1},
      {kNoRevision, Answer::Path,
       "USB\\VID_0403&PID_6001\0USB\\VID_0403&PID_6001&REV_0600\0\0"s},
  }});
  RecordingSink sink;
  lumovar::ListInterfaces(sink);
  const std::vector<std::string> listed = {kFirst, kMouse, kOther, kUsbSerial,
                                           kNoRevision};
  ASSERT_EQ(sink.listed.size(), listed.size());
  for (std::size_t i = 0; i < listed.size(); ++i) {
    EXPECT_EQ(sink.listed[i].path, listed[i]);
  }
  EXPECT_EQ(sink.releases,
            (std::vector<DeviceRelease>{0x0600, std::nullopt, 0x0263,
                                        std::nullopt, std::nullopt}));
}

}  // namespace
