// SPDX-License-Identifier: MIT
// Where the companion keeps the image it read from a converter before it
// erases it, so that `restore` can give the old image back.
#pragma once

#include <optional>
#include <string>

#include "ee_data.h"

namespace cli {

class BackupStore {
 public:
  // The backup directory under the user's data directory, made if need be;
  // nothing, and the reason in `problem`, when no file can be kept there.
  static std::optional<BackupStore> Open(std::string& problem);

  // Saves `image`, read from the converter at `device_path`, under a name of
  // the date, the time and its serial number (or, without one, its place on
  // the bus) as a FileNamePart, ending "-bad-checksum.bin" when its checksum
  // is wrong, synced to the disk; the file's path, or empty and the reason
  // in `problem`.
  std::string Save(const EepromImage& image, const std::string& device_path,
                   std::string& problem) const;

 private:
  explicit BackupStore(std::string directory)
      : directory_(std::move(directory)) {}

  std::string directory_;
};

}  // namespace cli
