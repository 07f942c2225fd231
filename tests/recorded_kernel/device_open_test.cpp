// SPDX-License-Identifier: MIT
// What a device object asks of the platform when it opens, and which handle
// it closes when it goes.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ft_usb_dev.h"
#include "recorded_bus.h"

namespace {

using recorded_kernel::kConverterPath;
using recorded_kernel::RecordedBus;
using virtual_converter::VirtualBus;

// Each case expects exactly one CreateFileA, even where the open fails, and a close only where it
// succeeded.
TEST(RecordedOpen, AsksForExclusiveReadWriteAndClosesOnlyWhatOpened) {
  struct Case {
    const char* name;
    std::function<void(VirtualBus&)> bus;
    std::string path;
    std::string asked;  // the path CreateFileA is given
    bool opens;
  };
  const auto present = [](VirtualBus& bus) { bus.Plug(kConverterPath); };
  const std::string& path = kConverterPath;
  const Case cases[] = {
      {"Present", present, path, path, true},
      {"Absent", [](VirtualBus&) {}, path, path, false},
      {"HeldByAnotherProgram",
       [](VirtualBus& bus) {
         bus.Plug(kConverterPath);
         bus.HoldOpen(kConverterPath);
       },
       path, path, false},
      // A refused path leaves none, which opens nothing.
      {"PathTooLong", present, path + std::string(256, 'x'), "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // New for each case, so that no call or plugged converter carries over to the next.
    RecordedBus on;
    c.bus(on.bus);
    {
      // Lives in an inner scope so that its destructor runs while the recording is still on; the
      // checks on closing come after it.
      TFtUsbDev dev;
      dev.SetPath(c.path.c_str());
      EXPECT_EQ(dev.Open(), c.opens);
      ASSERT_EQ(on.recording.Opens().size(), 1u);
      EXPECT_EQ(on.recording.Opens()[0].path, c.asked);
      recorded_kernel::ExpectExclusiveReadWriteOpen(on.recording.Opens()[0]);
      // Holds for a failed open too, where both are INVALID_HANDLE_VALUE.
      EXPECT_EQ(dev.Handle, on.recording.Opens()[0].returned);
      EXPECT_TRUE(on.recording.Closes().empty()) << "closed while in use";
    }
    recorded_kernel::ExpectOpenedHandlesClosedOnce(on.recording);
    // The check above only compares closes with opens; this ties their number to what the case
    // expects.
    EXPECT_EQ(on.recording.Closes().size(), c.opens ? 1u : 0u);
  }
}

// Setting a path must not open it, and the destructor must not close a handle that was never
// opened.
TEST(RecordedOpen, ObjectNeverOpenedClosesNothing) {
  RecordedBus on;
  on.bus.Plug(kConverterPath);
  {
    TFtUsbDev dev;
    dev.SetPath(kConverterPath.c_str());
  }
  EXPECT_TRUE(on.recording.Opens().empty());
  EXPECT_TRUE(on.recording.Closes().empty());
}

}  // namespace
