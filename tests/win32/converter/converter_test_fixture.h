// SPDX-License-Identifier: MIT
// What the tests of the companion on the emulated converter share: the
// converter's contents before and after a run, the fixture that seeds and
// plugs it before each test and gives the companion a data folder of the
// test's own (%LOCALAPPDATA%), and the program under test.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "converter_control_client.h"
#include "converter_presence.h"
#include "program_output.h"
#include "support/eeprom_words.h"
#include "support/image_checksum.h"
#include "support/lumovar_expected_image.h"
#include "win32/scratch_folder.h"

namespace emulated_converter {

// The companion under test, from the test program's command line.
inline std::string companion;

inline constexpr DWORD kDriverTimeoutMs = 10000;
inline constexpr DWORD kPlugTimeoutMs = 5000;
// Bounds on waits for a running `watch`, only so that a broken one cannot
// hang the suite.
inline constexpr DWORD kWatchTimeoutMs = 20000;
inline constexpr DWORD kWatchEndTimeoutMs = 10000;

// What a converter holds before anyone reprograms it: neither the image nor
// erased words, so a step that did not happen shows.
inline Words FactoryWords() {
  Words words{};
  for (std::size_t i = 0; i < words.size(); ++i) {
    words[i] = static_cast<std::uint16_t>(0x4000 + i);
  }
  return words;
}

inline Words ExpectedWords() { return WordsOfImage(ExpectedImage().data()); }

// An image another product left on a converter of the default identity:
// a whole one, with its own serial number and a correct checksum, that
// `restore` takes back.
inline Bytes OldImage() {
  Bytes image = {0x00, 0x00, 0x03, 0x04, 0x01, 0x60, 0x00, 0x06, 0xA0, 0x2D,
                 0x00, 0x00, 0x10, 0x01, 0x94, 0x0A, 0x9E, 0x20, 0xBE, 0x12};
  for (const char* text : {"FTDI", "FT232R USB UART", "FT5A1B2C"}) {
    const Bytes descriptor = DescriptorOf(text);
    image.insert(image.end(), descriptor.begin(), descriptor.end());
  }
  image.resize(128, 0x00);
  return WithChecksum(image);
}

// The lines of a file the companion wrote, each ended by CR LF.
inline std::vector<std::string> LinesIn(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t start = 0, end;
       (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

// Local time as the line writes it: "2026-12-16 16:40:12".
inline constexpr std::size_t kTimeLength = 19;

inline std::string Quoted(const std::string& path) {
  return "\"" + path + "\"";
}

class ConverterTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { control_ = new Control(kDriverTimeoutMs); }
  static void TearDownTestSuite() {
    delete control_;
    control_ = nullptr;
  }

  void SetUp() override {
    ASSERT_TRUE(control_->ok()) << "the emulated converter is not installed";
    ASSERT_TRUE(control_->Seed(FactoryWords()));
    Plug(true);
    // The companion's files go to the test's folder, not the user's.
    ASSERT_TRUE(
        SetEnvironmentVariableA("LOCALAPPDATA", data_folder_.Path().c_str()));
  }

  void TearDown() override {
    SetEnvironmentVariableA("LOCALAPPDATA", saved_local_app_data_.c_str());
  }

  // A file in the test's own folder, beside the companion's data folder.
  std::string FileInTest(const std::string& name) const {
    return data_folder_ / name;
  }
  std::string DataFile(const std::string& below_lumovar710) const {
    return data_folder_ / ("lumovar710\\" + below_lumovar710);
  }

  void Plug(bool converter, unsigned others = 0) {
    ASSERT_TRUE(control_->SetPresence(converter, others));
    ASSERT_TRUE(WaitUntilPresent(converter, others, kPlugTimeoutMs))
        << "plugged in: " << converter << ", others: " << others;
  }

  static ProgramOutput Companion(const std::string& arguments) {
    return RunProgram(Quoted(companion) + " " + arguments);
  }

  static Words Eeprom() { return control_->Dump().value_or(Words{}); }

  static inline Control* control_ = nullptr;

 private:
  ScratchFolder data_folder_;
  std::string saved_local_app_data_ =
      std::getenv("LOCALAPPDATA") ? std::getenv("LOCALAPPDATA") : "";
};

}  // namespace emulated_converter
