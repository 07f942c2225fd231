// SPDX-License-Identifier: MIT
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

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

// The bytes on the disk, and the file closed, whatever went wrong before:
// the first reason counts.
std::string FlushAndClose(int fd, std::string reason) {
  if (reason.empty() && fsync(fd) != 0) reason = Reason();
  if (close(fd) != 0 && reason.empty()) reason = Reason();
  return reason;
}

// The owner and group of `like` as far as this process may give them: false
// when the file stays its own.
bool GiveOwners(int fd, const FileAt& like) {
  return fchown(fd, like.owner, like.group) == 0 ||
         fchown(fd, static_cast<uid_t>(-1), like.group) == 0;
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

FileKind KindOf(mode_t mode) {
  if (S_ISREG(mode)) return FileKind::Regular;
  if (S_ISDIR(mode)) return FileKind::Folder;
  if (S_ISFIFO(mode)) return FileKind::Fifo;
  if (S_ISSOCK(mode)) return FileKind::Socket;
  return FileKind::Device;
}

FileAt Unknown(const std::string& path) {
  return {FileKind::Missing, path, 0, Reason()};
}

// Opens a file that Examine found regular, never waiting should something
// else have taken its place since; -1 and errno when it is not regular now.
int OpenRegular(const std::string& path, int flags) {
  const int fd = open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) return -1;
  struct stat status;
  int error = 0;
  if (fstat(fd, &status) != 0) {
    error = errno;
  } else if (!S_ISREG(status.st_mode)) {
    error = S_ISDIR(status.st_mode) ? EISDIR : EINVAL;
  }
  if (error == 0) return fd;
  close(fd);
  errno = error;
  return -1;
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

// The bytes as they came: Linux keeps no encoding for names.
std::vector<std::string> Arguments(int argc, char** argv) {
  return {argv + 1, argv + argc};
}

const char kPathSeparators[] = "/";

std::string MayWrite(const std::string& path) {
  const int fd = OpenRegular(path, O_WRONLY);
  if (fd < 0) return Reason();
  close(fd);
  return {};
}

std::string OverwriteInPlace(const std::string& path,
                             std::span<const std::uint8_t> bytes) {
  const int fd = OpenRegular(path, O_WRONLY);
  if (fd < 0) return Reason();
  std::string reason = WriteAll(fd, bytes);
  if (reason.empty() && ftruncate(fd, static_cast<off_t>(bytes.size())) != 0)
    reason = Reason();
  return FlushAndClose(fd, reason);
}

std::string ReplaceDurably(const std::string& from, const std::string& to) {
  if (std::rename(from.c_str(), to.c_str()) != 0) return Reason();
  return SyncFolderOf(to);
}

void RemoveFile(const std::string& path) { unlink(path.c_str()); }

// O_EXCL fails on a link as well, dangling or not; O_NOFOLLOW says so
// twice. Owners and mode are set on the open file, never by its name; the
// owners first, since a change of owner clears the set-ID bits. A user may
// give a file only to themself and their own groups: where that is not
// the old file's, the new one is theirs.
std::string CreateNewFile(const std::string& path, bool& exists,
                          std::span<const std::uint8_t> bytes,
                          const FileAt* like) {
  const int fd = open(
      path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  exists = fd < 0 && errno == EEXIST;
  if (fd < 0) return Reason();
  std::string reason = WriteAll(fd, bytes);
  if (reason.empty() && like && like->kind == FileKind::Regular) {
    GiveOwners(fd, *like);
    if (fchmod(fd, static_cast<mode_t>(like->permissions)) != 0) {
      reason = Reason();
    }
  }
  reason = FlushAndClose(fd, reason);
  if (!reason.empty()) unlink(path.c_str());
  return reason;
}

std::vector<std::string> FileNamesEndingIn(const std::string& dir,
                                           const std::string& suffix,
                                           std::string& problem) {
  std::vector<std::string> names;
  std::unique_ptr<DIR, int (*)(DIR*)> folder(opendir(dir.c_str()), closedir);
  if (!folder) {
    problem = Reason();
    return names;
  }
  while (const dirent* entry = readdir(folder.get())) {
    const std::string name = entry->d_name;
    if (name.size() > suffix.size() &&
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
      names.push_back(name);
    }
  }
  return names;
}

std::string MakeDirectory(const std::string& path) {
  if (mkdir(path.c_str(), 0777) == 0) return {};
  if (errno != EEXIST) return Reason();
  struct stat status;
  if (stat(path.c_str(), &status) != 0) return Reason();
  return S_ISDIR(status.st_mode) ? std::string() : std::strerror(ENOTDIR);
}

FileAt Examine(const std::string& path) {
  struct stat status;
  if (lstat(path.c_str(), &status) != 0) {
    return errno == ENOENT ? FileAt{FileKind::Missing, path, 0, {}}
                           : Unknown(path);
  }
  std::string resolved = path;
  if (S_ISLNK(status.st_mode)) {
    if (stat(path.c_str(), &status) != 0) {
      return errno == ENOENT ? FileAt{FileKind::DanglingLink, path, 0, {}}
                             : Unknown(path);
    }
    if (S_ISREG(status.st_mode)) {
      const std::unique_ptr<char, void (*)(void*)> real(
          realpath(path.c_str(), nullptr), std::free);
      if (!real) return Unknown(path);
      resolved = real.get();
    }
  }
  return {KindOf(status.st_mode),
          resolved,
          static_cast<std::uint64_t>(status.st_size),
          {},
          static_cast<std::uint32_t>(status.st_nlink),
          static_cast<std::uint32_t>(status.st_mode & 07777),
          static_cast<std::uint32_t>(status.st_uid),
          static_cast<std::uint32_t>(status.st_gid)};
}

FileBytes ReadRegularFile(const std::string& path, std::size_t limit) {
  FileBytes read{Examine(path), {}};
  if (read.file.kind != FileKind::Regular) return read;
  const int fd = OpenRegular(read.file.path, O_RDONLY);
  if (fd < 0) {
    read.file.problem = Reason();
    return read;
  }
  read.bytes.resize(limit);
  std::size_t count = 0;
  while (count < limit) {
    const ssize_t got = ::read(fd, read.bytes.data() + count, limit - count);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) read.file.problem = Reason();
    if (got <= 0) break;
    count += static_cast<std::size_t>(got);
  }
  close(fd);
  read.bytes.resize(count);
  return read;
}

std::string AppendAndFlush(const std::string& path,
                           std::span<const std::uint8_t> bytes) {
  const int fd = OpenRegular(path, O_WRONLY | O_APPEND | O_CREAT);
  if (fd < 0) return Reason();
  return FlushAndClose(fd, WriteAll(fd, bytes));
}

void FileLock::Release() {
  if (handle_ >= 0) close(static_cast<int>(handle_));
  handle_ = -1;
}

// flock, not fcntl's locks: those belong to the process and any close of the
// file by it, anywhere, would drop them.
std::string FileLock::TryTake(const std::string& path, bool& busy) {
  busy = false;
  const int fd = OpenRegular(path, O_RDWR | O_CREAT);
  if (fd < 0) return Reason();
  while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    busy = errno == EWOULDBLOCK;
    const std::string reason = Reason();
    close(fd);
    return reason;
  }
  Release();
  handle_ = fd;
  return {};
}

}  // namespace cli::platform
