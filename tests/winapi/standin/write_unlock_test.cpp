// SPDX-License-Identifier: MIT
// The driver's write unlock: on an open device, the first write request is
// preceded by the latency timer read, set to 0x77 and read back, and
// CloseHandle sets the old value again; a chip that refuses a step gets no
// more of them, and its writes are sent all the same.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "chip_profile.h"
#include "emulated_ft_chip.h"
#include "ft_vcp_ioctl.h"
#include "support/reprogram_run.h"
#include "support/virtual_bus_fixture.h"
#include "win32_api.h"

namespace {

using reprogram_run::Request;
using virtual_converter::ChipProfile;
using virtual_converter::EmulatedFtChip;
using virtual_converter::RequestKind;

constexpr char kPath[] = "\\\\?\\usb#vid_0403&pid_6001#5&1a2b3c&0&2#{guid}";

constexpr Request kGet = {RequestKind::GetLatencyTimer, 0, 0};
constexpr Request kUnlock = {RequestKind::SetLatencyTimer, 0, 0x77};
Request SetBack(std::uint16_t latency) {
  return {RequestKind::SetLatencyTimer, 0, latency};
}
Request Write(std::uint16_t index, std::uint16_t word) {
  return {RequestKind::WriteWord, index, word};
}
constexpr Request kRead0 = {RequestKind::ReadWord, 0, 0};
constexpr Request kErase = {RequestKind::Erase, 0, 0};

struct UnlockCase {
  std::string name;
  ChipProfile profile;
  std::function<void(EmulatedFtChip&)> fault;
  bool writes;  // the handle sees an erase, a read and two writes, or no write
  std::vector<Request> requests;
  std::uint8_t latency_afterwards;
  std::uint16_t word_0_afterwards;  // FT232R: written only once unlocked
};

void PrintTo(const UnlockCase& c, std::ostream* os) { *os << c.name; }

std::vector<UnlockCase> UnlockCases() {
  const auto none = [](EmulatedFtChip&) {};
  const std::vector<Request> unlocked = {
      kErase,           kRead0,           kGet,       kUnlock, kGet,
      Write(0, 0x1111), Write(1, 0x2222), SetBack(16)};
  return {
      {"FT232BM", ChipProfile::FT232BM, none, true, unlocked, 16, 0x1111},
      {"FT232R", ChipProfile::FT232R, none, true, unlocked, 16, 0x1111},
      {"FT232AMHasNoLatencyTimer",
       ChipProfile::FT232AM,
       none,
       true,
       {kErase, kRead0, kGet, Write(0, 0x1111), Write(1, 0x2222)},
       16,
       0x1111},
      {"NoWriteNoUnlock",
       ChipProfile::FT232R,
       none,
       false,
       {kErase, kRead0},
       16,
       0xFFFF},
      // The unlock value never went in: nothing to set back.
      {"SetRefused",
       ChipProfile::FT232R,
       [](EmulatedFtChip& chip) {
         chip.FailRequest(RequestKind::SetLatencyTimer, 1);
       },
       true,
       {kErase, kRead0, kGet, kUnlock, Write(0, 0x1111), Write(1, 0x2222)},
       16,
       0xFFFF},
      // Only the check failed: the unlock is in, and goes again at the close.
      {"ReadBackRefused", ChipProfile::FT232R,
       [](EmulatedFtChip& chip) {
         chip.FailRequest(RequestKind::GetLatencyTimer, 2);
       },
       true, unlocked, 16, 0x1111},
  };
}

class WriteUnlockTest : public VirtualBusTest,
                        public ::testing::WithParamInterface<UnlockCase> {};

TEST_P(WriteUnlockTest, UnlocksBeforeTheFirstWriteAndSetsBackAtTheClose) {
  const UnlockCase& c = GetParam();
  const auto chip = bus_.Plug(kPath, c.profile);
  c.fault(*chip);
  const HANDLE handle = CreateFileA(kPath, GENERIC_READ | GENERIC_WRITE, 0,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(handle, INVALID_HANDLE_VALUE);
  DWORD returned = 0;
  EXPECT_TRUE(DeviceIoControl(handle, IOCTL_FT_ERASE_EE, nullptr, 0, nullptr, 0,
                              &returned, nullptr));
  std::uint8_t index[4] = {0, 0, 0, 0};
  std::uint8_t word[2] = {};
  EXPECT_TRUE(DeviceIoControl(handle, IOCTL_FT_READ_EE, index, 4, word, 2,
                              &returned, nullptr));
  if (c.writes) {
    for (std::uint8_t i = 0; i < 2; ++i) {
      std::uint8_t write[4] = {i, 0, static_cast<std::uint8_t>(0x11 * (i + 1)),
                               static_cast<std::uint8_t>(0x11 * (i + 1))};
      EXPECT_TRUE(DeviceIoControl(handle, IOCTL_FT_WRITE_EE, write, 4, write, 4,
                                  &returned, nullptr));
    }
  }
  EXPECT_TRUE(CloseHandle(handle));

  EXPECT_EQ(reprogram_run::Recorded(*chip), c.requests);
  EXPECT_EQ(chip->LatencyTimer(), c.latency_afterwards);
  EXPECT_EQ(chip->Contents()[0], c.word_0_afterwards);
}

INSTANTIATE_TEST_SUITE_P(Chips, WriteUnlockTest,
                         ::testing::ValuesIn(UnlockCases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
