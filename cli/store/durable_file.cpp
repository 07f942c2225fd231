// SPDX-License-Identifier: MIT
#include "durable_file.h"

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

std::string NotWritableReason(const platform::FileAt& at) {
  if (!at.problem.empty()) return at.problem;
  if (at.kind == platform::FileKind::Missing ||
      at.kind == platform::FileKind::Regular) {
    return {};
  }
  return "it is " + std::string(platform::KindName(at.kind)) +
         ", not a regular file";
}

std::string WritableFileProblem(const std::string& path) {
  const std::string reason = NotWritableReason(platform::Examine(path));
  if (reason.empty()) return {};
  return "cannot write '" + path + "': " + reason;
}

// Looked at first: a rename puts the file in place of whatever has the name,
// a device node or a FIFO as well.
std::string WriteFileDurably(const std::string& path,
                             std::span<const std::uint8_t> bytes) {
  const platform::FileAt target = platform::Examine(path);
  std::string reason = NotWritableReason(target);
  if (!reason.empty()) return "cannot write '" + path + "': " + reason;
  const std::string temporary = TemporaryNameBeside(target.path);
  reason = platform::WriteAndFlush(temporary, bytes);
  if (reason.empty()) reason = platform::ReplaceDurably(temporary, target.path);
  if (reason.empty()) return {};
  platform::RemoveFile(temporary);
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
    platform::RemoveFile(probe);
  }
  if (reason.empty()) return {};
  return "cannot create files in folder '" + dir + "': " + reason;
}

}  // namespace cli
