// SPDX-License-Identifier: MIT
// What may stand where a program expects a regular file: each kind a user
// might name by mistake, or another user plant on purpose. Made below a
// test's own folder, so that a program that replaces one destroys nothing of
// the system's.
#pragma once

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>

enum class Special {
  Device,        // a character device node like /dev/full
  Fifo,          //
  Socket,        // a UNIX socket
  Folder,        //
  LinkToDevice,  // a symbolic link to /dev/null
  DanglingLink,  // a symbolic link to nothing
};

// A test's name for it.
inline const char* NameOf(Special kind) {
  switch (kind) {
    case Special::Device:
      return "Device";
    case Special::Fifo:
      return "Fifo";
    case Special::Socket:
      return "Socket";
    case Special::Folder:
      return "Folder";
    case Special::LinkToDevice:
      return "LinkToDevice";
    case Special::DanglingLink:
      return "DanglingLink";
  }
  return "";
}

// What a failing test says of its row.
inline void PrintTo(Special kind, std::ostream* os) { *os << NameOf(kind); }

// False where it cannot be made: a device node needs root.
inline bool MakeSpecial(Special kind, const std::string& path) {
  switch (kind) {
    case Special::Device:
      return mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0;
    case Special::Fifo:
      return mkfifo(path.c_str(), 0666) == 0;
    case Special::Socket: {
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      if (path.size() >= sizeof address.sun_path) return false;
      std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
      const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
      const bool bound =
          fd >= 0 && bind(fd, reinterpret_cast<const sockaddr*>(&address),
                          sizeof address) == 0;
      if (fd >= 0) close(fd);
      return bound;
    }
    case Special::Folder:
      return std::filesystem::create_directory(path);
    case Special::LinkToDevice:
      return symlink("/dev/null", path.c_str()) == 0;
    case Special::DanglingLink:
      return symlink("nothing-here", path.c_str()) == 0;
  }
  return false;
}

// The file type bits of what stands at `path` itself, a link not followed:
// what a refused write must leave as it was.
inline mode_t TypeAt(const std::string& path) {
  struct stat status;
  if (lstat(path.c_str(), &status) != 0) return 0;
  return status.st_mode & S_IFMT;
}

// Ends the test process with SIGALRM should the scope last more than
// `seconds`: a call that must never wait on a FIFO fails the test then,
// instead of hanging the suite.
class WaitGuard {
 public:
  explicit WaitGuard(unsigned seconds = 20) { alarm(seconds); }
  ~WaitGuard() { alarm(0); }
  WaitGuard(const WaitGuard&) = delete;
  WaitGuard& operator=(const WaitGuard&) = delete;
};
