// SPDX-License-Identifier: MIT
// Runs a fuzz target once on each file of the folders named, without
// libFuzzer: the corpus kept in the repository as a regression suite, in
// every build (with the sanitizers in theirs).
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <vector>

#include "fuzz_target.h"

int main(int argc, char** argv) {
  std::vector<std::filesystem::path> files;
  for (int i = 1; i < argc; ++i) {
    for (const auto& entry : std::filesystem::directory_iterator(argv[i])) {
      if (entry.is_regular_file()) files.push_back(entry.path());
    }
  }
  std::sort(files.begin(), files.end());
  if (files.empty()) {
    std::cerr << "no inputs to replay\n";  // an empty corpus proves nothing
    return 1;
  }
  for (const auto& file : files) {
    std::cout << file.filename().string() << std::endl;
    std::ifstream in(file, std::ios::binary);
    const std::vector<char> read{std::istreambuf_iterator<char>(in), {}};
    // A buffer of exactly the input's size, as libFuzzer passes it, so a
    // read past its end meets the sanitizer.
    const auto input = std::make_unique<std::uint8_t[]>(read.size());
    std::copy(read.begin(), read.end(), input.get());
    LLVMFuzzerTestOneInput(input.get(), read.size());
  }
  std::cout << files.size() << " inputs replayed\n";
  return 0;
}
