// SPDX-License-Identifier: MIT
// The check of an image file, on any bytes: what restore and verify read
// from a user's file before anything reaches a converter.
#include <cstdlib>
#include <string>

#include "ft_e2_data.h"
#include "fuzz_target.h"
#include "image_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  const std::string problem = cli::ImageProblem({data, size});
  // The message is one line of an error report.
  if (problem.find('\n') != std::string::npos) std::abort();
  // Nothing is passed that the chip would find a wrong checksum in.
  if (problem.empty() &&
      (size != kEepromSize ||
       ImageWordAt(data, kChecksumOffset) != ImageChecksum(data))) {
    std::abort();
  }
  return 0;
}
