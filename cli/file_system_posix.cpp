// SPDX-License-Identifier: MIT
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "file_system.h"

namespace cli::platform {
namespace {

std::string Reason() { return std::strerror(errno); }

bool IsAbsolute(const char* path) { return path && path[0] == '/'; }

std::string WriteAll(int fd, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return Reason();
    }
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
  return {};
}

// A rename lives in the folder's entries, which reach the disk on their own
// schedule unless the folder itself is synced.
std::string SyncFolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "."
                             : slash == 0               ? "/"
                                                        : path.substr(0, slash);
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Reason();
  std::string reason;
  // Some file systems cannot sync a folder (EINVAL) and keep no more to do.
  if (fsync(fd) != 0 && errno != EINVAL) reason = Reason();
  close(fd);
  return reason;
}

}  // namespace

// XDG_DATA_HOME counts only as an absolute path (the XDG base directory
// rules), and ~/.local/share is their default.
Folder UserDataHome() {
  const char* data_home = std::getenv("XDG_DATA_HOME");
  if (IsAbsolute(data_home)) return {data_home, {}};
  const char* home = std::getenv("HOME");
  if (IsAbsolute(home))
    return {JoinPath(JoinPath(home, ".local"), "share"), {}};
  return {{}, "neither XDG_DATA_HOME nor HOME is set to an absolute path"};
}

const char kPathSeparators[] = "/";

long ProcessId() { return static_cast<long>(getpid()); }

std::string WriteAndFlush(const std::string& path,
                          std::span<const std::uint8_t> bytes) {
  const int fd =
      open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return Reason();
  std::string reason = WriteAll(fd, bytes);
  if (reason.empty() && fsync(fd) != 0) reason = Reason();
  if (close(fd) != 0 && reason.empty()) reason = Reason();
  return reason;
}

std::string ReplaceDurably(const std::string& from, const std::string& to) {
  if (std::rename(from.c_str(), to.c_str()) != 0) return Reason();
  return SyncFolderOf(to);
}

std::string MakeDirectory(const std::string& path) {
  if (mkdir(path.c_str(), 0777) == 0) return {};
  if (errno != EEXIST) return Reason();
  struct stat status;
  if (stat(path.c_str(), &status) != 0) return Reason();
  return S_ISDIR(status.st_mode) ? std::string() : std::strerror(ENOTDIR);
}

}  // namespace cli::platform
