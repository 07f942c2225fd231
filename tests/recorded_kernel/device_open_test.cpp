// SPDX-License-Identifier: MIT
// What a device object asks of the platform when it opens, and which handle
// it closes when it goes.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ft_usb_dev.h"
#include "recorded_kernel.h"
#include "usb_host.h"
#include "virtual_bus.h"

namespace {

using recorded_kernel::ExpectExclusiveReadWriteOpen;
using recorded_kernel::ExpectOpenedHandlesClosedOnce;
using recorded_kernel::Recording;
using virtual_converter::VirtualBus;

const std::string kPath =
    "\\\\?\\usb#vid_0403&pid_6001#ft000001#{a5dcbf10-6530-11d2-901f-"
    "00c04fb951ed}";

TEST(RecordedOpen, AsksForExclusiveReadWriteAndClosesOnlyWhatOpened) {
  struct Case {
    const char* name;
    std::function<void(VirtualBus&)> bus;
    std::string path;
    std::string asked;  // the path CreateFileA is given
    bool opens;
  };
  const auto present = [](VirtualBus& bus) { bus.Plug(kPath); };
  const Case cases[] = {
      {"Present", present, kPath, kPath, true},
      {"Absent", [](VirtualBus&) {}, kPath, kPath, false},
      {"HeldByAnotherProgram",
       [](VirtualBus& bus) {
         bus.Plug(kPath);
         bus.HoldOpen(kPath);
       },
       kPath, kPath, false},
      // A refused path leaves none, which opens nothing.
      {"PathTooLong", present, kPath + std::string(256, 'x'), "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VirtualBus bus;
    usbhost::ScopedHost installed(bus);
    c.bus(bus);
    Recording recording;
    {
      TFtUsbDev dev;
      dev.SetPath(c.path.c_str());
      EXPECT_EQ(dev.Open(), c.opens);
      ASSERT_EQ(recording.Opens().size(), 1u);
      EXPECT_EQ(recording.Opens()[0].path, c.asked);
      ExpectExclusiveReadWriteOpen(recording.Opens()[0]);
      EXPECT_EQ(dev.Handle, recording.Opens()[0].returned);
      EXPECT_TRUE(recording.Closes().empty()) << "closed while in use";
    }
    ExpectOpenedHandlesClosedOnce(recording);
    EXPECT_EQ(recording.Closes().size(), c.opens ? 1u : 0u);
  }
}

TEST(RecordedOpen, ObjectNeverOpenedClosesNothing) {
  VirtualBus bus;
  usbhost::ScopedHost installed(bus);
  bus.Plug(kPath);
  Recording recording;
  {
    TFtUsbDev dev;
    dev.SetPath(kPath.c_str());
  }
  EXPECT_TRUE(recording.Opens().empty());
  EXPECT_TRUE(recording.Closes().empty());
}

}  // namespace
