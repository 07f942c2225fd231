// SPDX-License-Identifier: MIT
// A run on each kind of chip that enumerates as 0403:6001, clean and with a
// fault at the erase or in the writes, and what each ends with: written out
// from how each chip treats writes and erases, not from the emulation. The
// virtual bus and the emulated usbfs node run the same table.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "chip_profile.h"
#include "emulated_ft_chip.h"
#include "support/reprogram_run.h"

namespace reprogram_run {

using virtual_converter::ChipProfile;

struct ProfileRun {
  std::string name;
  ChipProfile profile;
  std::uint8_t old_latency;  // the latency timer before the run
  std::function<void(virtual_converter::EmulatedFtChip&)> fault;
  std::string text;
  lumovar::RunReport report;
  std::vector<Request> requests;
  Eeprom eeprom_afterwards;
};

inline void PrintTo(const ProfileRun& run, std::ostream* os) {
  *os << run.name;
}

// The read-back of a chip that kept `held` where the image was written.
inline std::vector<lumovar::WordDifference> DifferencesFrom(
    const Eeprom& held) {
  std::vector<lumovar::WordDifference> differences;
  for (std::uint32_t i = 0; i < 64; ++i) {
    if (held[i] != ExpectedWords()[i]) {
      differences.push_back({i, ExpectedWords()[i], held[i]});
    }
  }
  return differences;
}

inline std::vector<ProfileRun> ProfileRuns() {
  const auto no_fault = [](virtual_converter::EmulatedFtChip&) {};
  const auto erase_rejected = [](virtual_converter::EmulatedFtChip& chip) {
    chip.FailRequest(RequestKind::Erase, 1);
  };
  const auto write_of_word_10_rejected =
      [](virtual_converter::EmulatedFtChip& chip) {
        chip.FailRequest(RequestKind::WriteWord, 11);
      };
  const auto reprogrammed = Report(lumovar::Outcome::Reprogrammed);
  const auto erase_failed =
      Report(lumovar::Outcome::EraseFailed, ERROR_GEN_FAILURE, 1);
  const auto write_failed =
      Report(lumovar::Outcome::WriteFailed, ERROR_GEN_FAILURE, 1, 10);
  const DriverAround no_latency_timer = {.latency_timer = false};
  const std::vector<Request> whole_run = SeenByChip(RunRequests());

  // Clones erase nothing; one keeps no write, one keeps old AND new.
  Eeprom anded = FactoryWords();
  for (int i = 0; i < 64; ++i) anded[i] &= ExpectedWords()[i];
  // Erased, then every word but the rejected one.
  Eeprom erased_word_10 = ExpectedWords();
  erased_word_10[10] = 0xFFFF;
  // Not erased, and word 10 never latched; word 11 is committed alone.
  Eeprom factory_word_10 = ExpectedWords();
  factory_word_10[10] = FactoryWords()[10];

  return {
      {"FT232AM", ChipProfile::FT232AM, 16, no_fault, kReprogrammedText,
       reprogrammed, SeenByChip(RunRequests(), no_latency_timer),
       ExpectedWords()},
      {"FT232BM", ChipProfile::FT232BM, 16, no_fault, kReprogrammedText,
       reprogrammed, whole_run, ExpectedWords()},
      // The old latency, not the power-on one, is what goes back.
      {"FT232BMLatencySetBefore", ChipProfile::FT232BM, 1, no_fault,
       kReprogrammedText, reprogrammed,
       SeenByChip(RunRequests(), {.old_latency = 1}), ExpectedWords()},
      {"FT232R", ChipProfile::FT232R, 16, no_fault, kReprogrammedText,
       reprogrammed, whole_run, ExpectedWords()},
      {"FT232RLatencySetBefore", ChipProfile::FT232R, 0x40, no_fault,
       kReprogrammedText, reprogrammed,
       SeenByChip(RunRequests(), {.old_latency = 0x40}), ExpectedWords()},
      {"CloneStoresNothing", ChipProfile::CloneStoresNothing, 16, no_fault,
       kWriteText,
       Report(lumovar::Outcome::VerifyFailed, 0, 0, 0,
              DifferencesFrom(FactoryWords())),
       whole_run, FactoryWords()},
      {"CloneStoresAnd", ChipProfile::CloneStoresAnd, 16, no_fault, kWriteText,
       Report(lumovar::Outcome::VerifyFailed, 0, 0, 0, DifferencesFrom(anded)),
       whole_run, anded},
      // Writes that stick at once need no erase: this clone takes the image.
      {"CloneCommitsAtOnce", ChipProfile::CloneCommitsAtOnce, 16, no_fault,
       kReprogrammedText, reprogrammed, whole_run, ExpectedWords()},

      {"FT232AMEraseRejected", ChipProfile::FT232AM, 16, erase_rejected,
       kEraseText, erase_failed, RunRequests(kThroughErase), FactoryWords()},
      {"FT232REraseRejected", ChipProfile::FT232R, 16, erase_rejected,
       kEraseText, erase_failed, RunRequests(kThroughErase), FactoryWords()},
      {"FT232AMWriteRejected", ChipProfile::FT232AM, 16,
       write_of_word_10_rejected, kWriteText, write_failed,
       SeenByChip(RunRequests(kThroughWrites), no_latency_timer),
       erased_word_10},
      {"FT232BMWriteRejected", ChipProfile::FT232BM, 0x20,
       write_of_word_10_rejected, kWriteText, write_failed,
       SeenByChip(RunRequests(kThroughWrites), {.old_latency = 0x20}),
       erased_word_10},
      {"FT232RWriteRejected", ChipProfile::FT232R, 16,
       write_of_word_10_rejected, kWriteText, write_failed,
       SeenByChip(RunRequests(kThroughWrites)), factory_word_10},
      {"CloneStoresAndWriteRejected", ChipProfile::CloneStoresAnd, 16,
       write_of_word_10_rejected, kWriteText, write_failed,
       SeenByChip(RunRequests(kThroughWrites)),
       [&] {
         Eeprom words = anded;
         words[10] = FactoryWords()[10];
         return words;
       }()},
  };
}

// The chip as a row starts: the factory image, the row's latency and fault,
// and nothing recorded.
inline void Prepare(virtual_converter::EmulatedFtChip& chip,
                    const ProfileRun& run) {
  chip.SetContents(FactoryWords());
  chip.Control({0x40, 0x09, run.old_latency, 0, 0}, nullptr);
  run.fault(chip);
  chip.ClearRequests();
}

// What reads of the words past the 64 answer, up to 0x5F; nullopt where the
// chip refuses them.
inline std::vector<std::optional<std::uint16_t>> WordsPastTheImage(
    virtual_converter::EmulatedFtChip& chip) {
  std::vector<std::optional<std::uint16_t>> words;
  for (std::uint16_t index = 0x40; index < 0x60; ++index) {
    std::uint8_t data[2] = {};
    const usbhost::TransferResult result =
        chip.Control({0xC0, 0x90, 0, index, 2}, data);
    words.push_back(result.status == usbhost::Status::Ok
                        ? std::optional<std::uint16_t>(data[0] | data[1] << 8)
                        : std::nullopt);
  }
  return words;
}

}  // namespace reprogram_run
