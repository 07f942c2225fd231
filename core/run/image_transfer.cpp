// SPDX-License-Identifier: MIT
#include "image_transfer.h"

#include <cstring>

#include "ft_e2_data.h"
#include "run_guard.h"

namespace lumovar {

RunReport RejectedIn(Outcome outcome, const TEeData& device) {
  RunReport report;
  report.outcome = outcome;
  report.platform_error = device.Rejected.first_error;
  report.rejected = device.Rejected.count;
  report.first_rejected_word = device.Rejected.first_word;
  return report;
}

std::vector<WordDifference> WordDifferences(const std::uint8_t* expected,
                                            const std::uint8_t* actual) {
  std::vector<WordDifference> differences;
  for (std::uint32_t i = 0; i < kEepromWordCount; ++i) {
    const auto offset = static_cast<int>(2 * i);
    const std::uint16_t was = ImageWordAt(expected, offset);
    const std::uint16_t is = ImageWordAt(actual, offset);
    if (was != is) differences.push_back({i, was, is});
  }
  return differences;
}

RunReport EraseWriteVerify(TEeData& device) {
  // From the erase to the end of the check nothing the platform sends may
  // end the program: half an image is a converter that no longer works.
  const runguard::RunHold hold;
  if (!device.Erase()) return RejectedIn(Outcome::EraseFailed, device);
  if (!device.WriteAll()) return RejectedIn(Outcome::WriteFailed, device);
  std::uint8_t written[kImageSize];
  std::memcpy(written, device.Image, sizeof written);
  if (!device.Verify()) {
    RunReport report = RejectedIn(Outcome::VerifyFailed, device);
    report.differences = WordDifferences(written, device.Image);
    return report;
  }
  RunReport report;
  report.outcome = Outcome::Reprogrammed;
  return report;
}

}  // namespace lumovar
