// SPDX-License-Identifier: MIT
// Backups kept by several lines at once: converters fresh from the factory
// share a serial number, so backups made in the same second share a name
// unless each process claims its own.
#include "backup_store.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/scoped_variable.h"
#include "support/temp_directory.h"

namespace {

constexpr int kProcesses = 4;
constexpr int kEach = 25;

// An image with no serial number: its backups are named after the place.
EepromImage ImageOf(int process, int n) {
  EepromImage image{};
  image[0] = static_cast<std::uint8_t>(process);
  image[1] = static_cast<std::uint8_t>(n);
  return image;
}

std::vector<std::uint8_t> FileBytes(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

// Every process saves its own images at the same moment, under the same
// name stem: each image must end in a file of its own, none replaced.
TEST(BackupStoreSharedTest, LinesSavingAtOnceKeepEveryBackup) {
  const TempDirectory home;
  const ScopedVariable data_home("XDG_DATA_HOME", home.Path().c_str());
  std::string problem;
  const std::optional<cli::BackupStore> store = cli::BackupStore::Open(problem);
  ASSERT_TRUE(store) << problem;

  int start[2];
  ASSERT_EQ(pipe(start), 0);
  std::vector<pid_t> children;
  for (int process = 0; process < kProcesses; ++process) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(start[1]);
      char go;
      if (read(start[0], &go, 1) != 0) _exit(1);
      for (int n = 0; n < kEach; ++n) {
        std::string why;
        if (store->Save(ImageOf(process, n), "usb#1-1", why).empty()) _exit(1);
      }
      _exit(0);
    }
    children.push_back(child);
  }
  close(start[0]);
  close(start[1]);  // all start together
  for (const pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }

  std::vector<std::vector<std::uint8_t>> kept;
  for (const auto& entry : std::filesystem::directory_iterator(
           home.Path() + "/lumovar710/backups")) {
    kept.push_back(FileBytes(entry.path()));
  }
  ASSERT_EQ(kept.size(), static_cast<std::size_t>(kProcesses * kEach));
  for (int process = 0; process < kProcesses; ++process) {
    for (int n = 0; n < kEach; ++n) {
      const EepromImage image = ImageOf(process, n);
      const std::vector<std::uint8_t> bytes(image.begin(), image.end());
      EXPECT_EQ(std::count(kept.begin(), kept.end(), bytes), 1)
          << "process " << process << ", image " << n;
    }
  }
}

}  // namespace
