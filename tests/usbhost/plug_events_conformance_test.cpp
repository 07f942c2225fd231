// SPDX-License-Identifier: MIT
// The conformance suite, continued: what plug_events.h promises of every
// host that can be waited on, over the same beds (host_conformance.h).
// The times here are bounds, never measured: a wait for a change made
// 50 ms into it may take up to 10 s before the test fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "ft_vendor_requests.h"
#include "usbhost/host_conformance.h"

namespace host_conformance {
namespace {

using namespace std::chrono_literals;

// Far longer than any host takes to learn of a change.
constexpr std::chrono::milliseconds kLongEnough = 10s;
// A wait that only a change could end early.
constexpr std::chrono::milliseconds kShortWait = 200ms;

bool IsListed(usbhost::UsbHost& host, const std::string& path) {
  const std::vector<std::string> listed = host.PresentDevices().paths;
  return std::count(listed.begin(), listed.end(), path) == 1;
}

// The host's first use, from which no change is lost, then waits that take
// in what setting up the bed left: false when they keep returning true with
// nothing changing (a watcher would spin).
bool Quiet(HostBed& bed) {
  bed.Host().PresentDevices();
  for (int spurious = 0; spurious < 10; ++spurious) {
    if (!bed.Events().WaitForPlugChange(0ms)) return true;
  }
  return false;
}

// Waits while another thread makes `change` a little after the wait began
// (most likely: should the wait begin later, it must still see the change).
bool WaitWhileAnotherThread(HostBed& bed, const std::function<void()>& change) {
  std::thread changer([&] {
    std::this_thread::sleep_for(50ms);
    change();
  });
  const bool woken = bed.Events().WaitForPlugChange(kLongEnough);
  changer.join();
  return woken;
}

}  // namespace

TEST_P(HostConformanceTest,
       WaitIsWokenByAConverterPluggedOrUnpluggedMeanwhile) {
  bed_->PlugConverter(0x0403, 0x6001);  // present throughout
  ASSERT_TRUE(Quiet(*bed_));

  PluggedConverter arriving;
  EXPECT_TRUE(WaitWhileAnotherThread(
      *bed_, [&] { arriving = bed_->PlugConverter(0x0403, 0x6001); }));
  EXPECT_TRUE(IsListed(host(), arriving.path));

  ASSERT_TRUE(Quiet(*bed_));
  EXPECT_TRUE(
      WaitWhileAnotherThread(*bed_, [&] { bed_->Unplug(arriving.path); }));
  EXPECT_FALSE(IsListed(host(), arriving.path));
}

TEST_P(HostConformanceTest, ChangeBeforeAWaitIsNotLost) {
  ASSERT_TRUE(Quiet(*bed_));
  const std::string path = bed_->PlugConverter(0x0403, 0x6001).path;
  EXPECT_TRUE(bed_->Events().WaitForPlugChange(kLongEnough));
  EXPECT_TRUE(IsListed(host(), path));

  ASSERT_TRUE(Quiet(*bed_));
  bed_->Unplug(path);
  EXPECT_TRUE(bed_->Events().WaitForPlugChange(kLongEnough));
  EXPECT_FALSE(IsListed(host(), path));
}

// Talking to a converter wakes a host's event handling, but not its wait.
TEST_P(HostConformanceTest, WaitRunsOutWhenNothingIsPluggedOrUnplugged) {
  const std::string path = bed_->PlugConverter(0x0403, 0x6001).path;
  ASSERT_TRUE(Quiet(*bed_));
  const auto connection = OpenOk(path);
  ASSERT_NE(connection, nullptr);

  std::thread talker([&] {
    for (int i = 0; i < 20; ++i) {
      std::uint8_t word[2];
      EXPECT_EQ(connection
                    ->ControlTransfer({usbhost::kVendorRequestIn,
                                       usbhost::kFtReadEepromWord, 0, 1, 2},
                                      word)
                    .status,
                usbhost::Status::Ok);
    }
  });
  const bool woken = bed_->Events().WaitForPlugChange(kShortWait);
  talker.join();
  EXPECT_FALSE(woken);
  EXPECT_FALSE(bed_->Events().WaitForPlugChange(0ms));
}

}  // namespace host_conformance
