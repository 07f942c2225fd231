// SPDX-License-Identifier: MIT
#include "backup_store.h"

#include "bus_place.h"
#include "data_directory.h"
#include "durable_file.h"
#include "file_name_part.h"
#include "file_system.h"
#include "ft_e2_data.h"
#include "local_time.h"
#include "string_table.h"

namespace cli {
namespace {

// What tells this converter's backup from others: its old serial number,
// or its place on the bus when the old image has none; either as the
// supplier or the platform wrote it, so only as a FileNamePart.
std::string Label(const EepromImage& image, const std::string& device_path) {
  const std::optional<std::string> serial = StringInImage(image.data(), 2);
  if (serial && !serial->empty()) return FileNamePart(*serial);
  const std::string place = BusPlace(device_path);
  return place.empty() ? "converter" : FileNamePart(place);
}

}  // namespace

std::optional<BackupStore> BackupStore::Open(std::string& problem) {
  const Folder folder = BackupsDirectory();
  problem = folder.problem;
  if (problem.empty()) problem = MakeDirectories(folder.path);
  if (!problem.empty()) {
    problem = "backups cannot be kept: " + problem;
    return std::nullopt;
  }
  return BackupStore(folder.path);
}

std::string BackupStore::Save(const EepromImage& image,
                              const std::string& device_path,
                              std::string& problem) const {
  const std::string stem =
      LocalTimeNow("%Y%m%d-%H%M%S") + "-" + Label(image, device_path);
  // A blank or damaged EEPROM is kept all the same; its name warns that
  // `restore` takes it back only with --force.
  const std::string ending =
      ChecksumIsRight(image.data()) ? ".bin" : "-bad-checksum.bin";
  // Two converters with the same serial in the same second keep both, even
  // from two lines at once: a name is claimed by creating it, and only then
  // written.
  std::string path = platform::JoinPath(directory_, stem + ending);
  for (int n = 2;; ++n) {
    bool exists = false;
    const std::string reason = platform::CreateNewFile(path, exists);
    if (reason.empty()) break;
    if (!exists) {
      problem = "cannot write '" + path + "': " + reason;
      return {};
    }
    path =
        platform::JoinPath(directory_, stem + "-" + std::to_string(n) + ending);
  }
  problem = WriteFileDurably(path, image);
  if (!problem.empty()) {
    platform::RemoveFile(path);
    return {};
  }
  return path;
}

}  // namespace cli
