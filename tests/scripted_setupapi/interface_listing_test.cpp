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

}  // namespace
