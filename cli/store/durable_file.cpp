// SPDX-License-Identifier: MIT
#include "durable_file.h"

#include <cstdio>
#include <random>

namespace cli {
namespace {

// Tries before a write gives up on finding a free temporary name: with
// names nobody can foresee, a second try is already a rare chance.
constexpr int kTemporaryNameTries = 8;

// A name no other process can foresee, so that nothing can be planted
// there beforehand (a FIFO that would hang the write, a link that would
// lead it elsewhere).
std::string TemporaryNameBeside(const std::string& path) {
  std::random_device random;
  char suffix[32];
  std::snprintf(suffix, sizeof suffix, ".partial-%08x%08x", random(), random());
  return path + suffix;
}

// Writes `bytes` to a new file beside `path`, made where nothing stood: its
// name in `temporary` once it is on the disk.
std::string WriteTemporaryBeside(const std::string& path,
                                 std::span<const std::uint8_t> bytes,
                                 const platform::FileAt* like,
                                 std::string& temporary) {
  std::string reason;
  for (int i = 0; i < kTemporaryNameTries; ++i) {
    const std::string name = TemporaryNameBeside(path);
    bool exists = false;
    reason = platform::CreateNewFile(name, exists, bytes, like);
    if (reason.empty()) temporary = name;
    if (!exists) return reason;
  }
  return reason;
}

// Only creating a file tells whether one can be created: permission bits
// are not the whole story (access lists, read-only mounts, root).
std::string CreationProblem(const std::string& path) {
  std::string temporary;
  const std::string reason = WriteTemporaryBeside(path, {}, nullptr, temporary);
  if (!temporary.empty()) platform::RemoveFile(temporary);
  return reason;
}

// Why `path`, as Examine found it, cannot be written by this process: what
// stands there, or what a shell's redirect would be told.
std::string WriteProblem(const platform::FileAt& at) {
  std::string reason = NotWritableReason(at);
  if (!reason.empty()) return reason;
  return at.kind == platform::FileKind::Regular ? platform::MayWrite(at.path)
                                                : CreationProblem(at.path);
}

std::string Unwritable(const std::string& path, const std::string& reason) {
  return "cannot write '" + path + "': " + reason;
}

// A temporary file beside it, flushed, renamed over it.
std::string ReplaceWhole(const platform::FileAt& target,
                         std::span<const std::uint8_t> bytes) {
  std::string temporary;
  std::string reason =
      WriteTemporaryBeside(target.path, bytes, &target, temporary);
  if (reason.empty()) reason = platform::ReplaceDurably(temporary, target.path);
  if (!reason.empty() && !temporary.empty()) platform::RemoveFile(temporary);
  return reason;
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
  const std::string reason = WriteProblem(platform::Examine(path));
  return reason.empty() ? std::string() : Unwritable(path, reason);
}

// Looked at first: a rename puts the file in place of whatever has the name,
// a device node or a FIFO as well, and would replace a file the user may
// not write. A file with other names is written in place, as a redirect
// writes it, so that every name sees the new content: a rename would leave
// the others with the old one.
std::string WriteFileDurably(const std::string& path,
                             std::span<const std::uint8_t> bytes) {
  const platform::FileAt target = platform::Examine(path);
  const bool regular = target.kind == platform::FileKind::Regular;
  std::string reason = NotWritableReason(target);
  if (reason.empty() && regular) reason = platform::MayWrite(target.path);
  if (reason.empty()) {
    reason = regular && target.links > 1
                 ? platform::OverwriteInPlace(target.path, bytes)
                 : ReplaceWhole(target, bytes);
  }
  return reason.empty() ? std::string() : Unwritable(path, reason);
}

std::string MakeDirectories(const std::string& dir) {
  std::string reason = MakeFolderAndParents(dir);
  if (reason.empty()) {
    reason = CreationProblem(platform::JoinPath(dir, "write-check"));
  }
  if (reason.empty()) return {};
  return "cannot create files in folder '" + dir + "': " + reason;
}

}  // namespace cli
