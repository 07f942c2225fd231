// SPDX-License-Identifier: MIT
// What a run and the companion's list make of a default converter whose path
// the platform does not hand out: it is passed over and never opened, and a
// later converter is taken instead.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "exit_status.h"
#include "list_and_image_commands.h"
#include "scripted_setupapi.h"
#include "support/interface_walk.h"
#include "support/reprogram_run.h"
#include "support/run_on_bus.h"
#include "usb_host.h"
#include "virtual_bus.h"

namespace {

using scripted_setupapi::Answer;
using scripted_setupapi::Interface;
using scripted_setupapi::ScopedScript;

const std::string kConverter = interface_walk::PathOf("vid_0403&pid_6001", 1);
const std::string kSecondConverter =
    interface_walk::PathOf("vid_0403&pid_6001", 2);

TEST(ScriptedRun, ConverterWhosePathIsNotHandedOutIsPassedOver) {
  struct Case {
    const char* name;
    std::vector<Interface> interfaces;  // every one a converter on the bus
    int reprogrammed;                   // index into interfaces; -1 for none
    std::string text;
  };
  const Case cases[] = {
      {"OnlyConverter",
       {{kConverter, Answer::NoPath}},
       -1,
       reprogram_run::kFindText},
      {"FirstOfTwoConverters",
       {{kConverter, Answer::NoPath}, {kSecondConverter}},
       1,
       reprogram_run::kReprogrammedText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    virtual_converter::VirtualBus bus;
    usbhost::ScopedHost installed(bus);
    std::vector<std::string> paths;
    std::vector<std::shared_ptr<virtual_converter::EmulatedFtChip>> chips;
    for (const Interface& interface : c.interfaces) {
      paths.push_back(interface.path);
      chips.push_back(reprogram_run::PlugFactoryConverter(bus, interface.path));
    }
    ScopedScript script({c.interfaces});

    const reprogram_run::Outcome run = reprogram_run::RunReprogram();

    EXPECT_EQ(run.text, c.text);
    EXPECT_EQ(run.result, c.reprogrammed >= 0);
    reprogram_run::ExpectOnlyReprogrammed(bus, paths, chips, c.reprogrammed);
  }
}

TEST(ScriptedCompanionList, ShowsNoPathTwiceWhenOneIsNotHandedOut) {
  ScopedScript script({{{"usb#vid_046d&pid_c52b#1"},
                        {"usb#vid_0403&pid_6001#2", Answer::NoPath},
                        {"usb#vid_1234&pid_5678#3"}}});
  std::ostringstream out;
  EXPECT_EQ(cli::ListDevices(out), cli::kExitOk);
  EXPECT_EQ(out.str(),
            "  usb#vid_046d&pid_c52b#1\n"
            "  usb#vid_1234&pid_5678#3\n"
            "No converter with the default identity (VID 0403, PID 6001).\n");
}

}  // namespace
