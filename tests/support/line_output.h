// SPDX-License-Identifier: MIT
// What the production line (`lumovar710 watch`) says and writes, written
// out independently of its code: each converter's line, the summary, and
// the image a converter is given with its serial number.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <sstream>
#include <string>
#include <vector>

#include "emulated_ft_chip.h"
#include "support/eeprom_words.h"
#include "support/image_bytes.h"
#include "support/image_checksum.h"
#include "support/lumovar_expected_image.h"
#include "support/reprogram_run.h"

namespace line_output {

// "2026-12-16 16:40:12", which starts each converter's line and CSV row.
constexpr std::size_t kTimeWidth = 19;

// The serial number that the demo converter's factory image holds.
constexpr char kFactorySerial[] = "A9C4E2F1";

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

inline std::string LastLine(const std::string& text) {
  const std::vector<std::string> lines = Lines(text);
  return lines.empty() ? "" : lines.back();
}

// The line's report of each converter, in order, without its time.
inline std::vector<std::string> ConverterLines(const std::string& output) {
  std::vector<std::string> lines;
  for (const std::string& line : Lines(output)) {
    if (line.find(" -> ") != std::string::npos) {
      lines.push_back(line.substr(kTimeWidth));
    }
  }
  return lines;
}

// A converter from the demo factory image, at `place`, programmed with
// `serial`.
inline std::string Programmed(const std::string& place,
                              const std::string& serial,
                              const std::string& chip_kind = "FT232BM") {
  return "  " + place + "  " + chip_kind + "  " + kFactorySerial + " -> " +
         serial + "  " + reprogram_run::kReprogrammedText;
}

inline std::string Summary(int programmed, int failed) {
  return "lumovar710: the line ends: " + std::to_string(programmed) +
         " programmed, " + std::to_string(failed) + " failed";
}

// The image a run writes, with `serial` (as long as the default) in place
// of the default serial number.
inline virtual_converter::Eeprom WordsWithSerial(const std::string& serial) {
  Bytes image = ExpectedImage();
  const Bytes from = DescriptorOf("QV000001");
  const Bytes to = DescriptorOf(serial);
  const auto at =
      std::search(image.begin(), image.end(), from.begin(), from.end());
  EXPECT_EQ(from.size(), to.size());
  std::copy(to.begin(), to.end(), at);
  StoreChecksum(image.data());
  return WordsOfImage(image.data());
}

// The line reads the old image whole, twice, for its backup before it
// writes.
constexpr int kOldImageReads = 2 * virtual_converter::kEepromWords;

inline std::vector<reprogram_run::Request> OldImageReads() {
  std::vector<reprogram_run::Request> reads;
  for (int i = 0; i < kOldImageReads; ++i) {
    reads.push_back(
        {virtual_converter::RequestKind::ReadWord,
         static_cast<std::uint16_t>(i % virtual_converter::kEepromWords), 0});
  }
  return reads;
}

// All that a chip the line programmed once with `serial` sees.
inline std::vector<reprogram_run::Request> OneLineRun(
    const std::string& serial) {
  std::vector<reprogram_run::Request> requests = OldImageReads();
  const std::vector<reprogram_run::Request> run =
      reprogram_run::SeenByChip(reprogram_run::RunRequests(
          reprogram_run::kWholeRun, WordsWithSerial(serial)));
  requests.insert(requests.end(), run.begin(), run.end());
  return requests;
}

}  // namespace line_output
