// SPDX-License-Identifier: MIT
#include "durable_file.h"

#include <cstdio>

#include "file_system.h"

namespace cli {
namespace {

std::string TemporaryNameBeside(const std::string& path) {
  return path + ".partial-" + std::to_string(platform::ProcessId());
}

// The parents are made as far as they can be; a parent that cannot be
// made shows in the failure of the folder itself.
std::string MakeFolderAndParents(const std::string& dir) {
  for (std::size_t i = 1; i < dir.size(); ++i) {
    if (platform::IsPathSeparator(dir[i]) &&
        !platform::IsPathSeparator(dir[i - 1])) {
      platform::MakeDirectory(dir.substr(0, i));
    }
  }
  return platform::MakeDirectory(dir);
}

}  // namespace

std::string WriteFileDurably(const std::string& path,
                             std::span<const std::uint8_t> bytes) {
  const std::string temporary = TemporaryNameBeside(path);
  std::string reason = platform::WriteAndFlush(temporary, bytes);
  if (reason.empty()) reason = platform::ReplaceDurably(temporary, path);
  if (reason.empty()) return {};
  std::remove(temporary.c_str());
  return "cannot write '" + path + "': " + reason;
}

// Only creating a file tells whether one can be created: permission bits
// are not the whole story (access lists, read-only mounts, root).
std::string MakeDirectories(const std::string& dir) {
  std::string reason = MakeFolderAndParents(dir);
  if (reason.empty()) {
    const std::string probe =
        TemporaryNameBeside(platform::JoinPath(dir, "write-check"));
    reason = platform::WriteAndFlush(probe, {});
    std::remove(probe.c_str());
  }
  if (reason.empty()) return {};
  return "cannot create files in folder '" + dir + "': " + reason;
}

}  // namespace cli
