// SPDX-License-Identifier: MIT
// A whole run on each kind of chip sold with the default identity, through
// the real host: the same table as on the virtual bus, and the device
// descriptor that the kernel hands out carrying the chip's release.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "real_usb_path_fixture.h"
#include "support/profile_runs.h"
#include "support/reprogram_run.h"
#include "support/usb_device_path.h"

namespace {

using reprogram_run::ProfileRun;

const emulated_usb::UsbDevice kConverter = emulated_usb::Converter(1, {2}, 5);
const std::string kConverterPath = ConverterPath("1-2");

// Each test gets the converter alone on bus 1's root hub, with one chip profile per parameter. A
// run is judged from both ends: what it reported, and what the chip recorded and now holds.
class ChipProfileOverUsbfsTest
    : public RealUsbPathTest,
      public ::testing::WithParamInterface<ProfileRun> {
 protected:
  void SetUp() override {
    // The profile goes in here because the descriptor's release must equal the chip's before the
    // node attaches. Plug changes only its own copy of kConverter, and Chip() still finds the
    // chip, since it looks it up by node path.
    Plug({emulated_usb::RootHub(1), kConverter}, GetParam().profile);
  }
};

TEST_P(ChipProfileOverUsbfsTest, EndsAsTheChipImpliesAndSetsTheLatencyBack) {
  const ProfileRun& c = GetParam();
  virtual_converter::EmulatedFtChip& chip = Chip(kConverter);
  reprogram_run::Prepare(chip, c);
  const auto past_before = reprogram_run::WordsPastTheImage(chip);
  // Cleared after the setup, so that only the run's own requests are compared with c.requests.
  chip.ClearRequests();

  const reprogram_run::Outcome run = reprogram_run::RunReprogram();

  EXPECT_EQ(run.text, c.text);
  EXPECT_EQ(run.result, c.report.Succeeded());
  EXPECT_EQ(run.report, c.report);
  EXPECT_EQ(reprogram_run::Recorded(chip), c.requests);
  EXPECT_EQ(chip.Contents(), c.eeprom_afterwards);
  EXPECT_EQ(chip.LatencyTimer(), c.old_latency);
  EXPECT_EQ(reprogram_run::WordsPastTheImage(chip), past_before);
}

TEST_P(ChipProfileOverUsbfsTest, DeviceDescriptorCarriesTheChipsRelease) {
  usbhost::OpenResult opened = host_.Open(kConverterPath);
  ASSERT_EQ(opened.status, usbhost::Status::Ok);
  std::uint8_t descriptor[18] = {};
  // GET_DESCRIPTOR for the device descriptor, a standard request: the node handler answers it, not
  // the chip.
  const usbhost::TransferResult result = opened.connection->ControlTransfer(
      {0x80, 0x06, 0x0100, 0, sizeof descriptor}, descriptor);
  ASSERT_EQ(result.status, usbhost::Status::Ok);
  ASSERT_EQ(result.transferred, sizeof descriptor);
  // bcdDevice lies at offsets 12 and 13, low byte first: 0x00 and 0x06 make 0x0600.
  EXPECT_EQ(descriptor[12] | descriptor[13] << 8,
            Chip(kConverter).DeviceRelease());
}

INSTANTIATE_TEST_SUITE_P(Profiles, ChipProfileOverUsbfsTest,
                         ::testing::ValuesIn(reprogram_run::ProfileRuns()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
