// SPDX-License-Identifier: MIT
// What the companion needs of the platform's file system to keep its own
// files. Each platform's build provides it (file_system_{posix,windows}.cpp);
// a failed step answers with the platform's reason, and an empty string
// means done.
#pragma once

#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

namespace cli {

// Paths are UTF-8 here on every platform; each platform's calls translate
// them where needed.

// A folder, or why there is none: a problem line, with an empty path.
struct Folder {
  std::string path;
  std::string problem;
};

namespace platform {

// Where the user's programs keep their data.
Folder UserDataHome();

// The program's arguments after its name, in UTF-8 like every path here.
std::vector<std::string> Arguments(int argc, char** argv);

// What separates a path's folders here; the first is the one written.
extern const char kPathSeparators[];

inline bool IsPathSeparator(char c) {
  return c != '\0' && std::strchr(kPathSeparators, c);
}

inline std::string JoinPath(const std::string& dir, const std::string& name) {
  if (!dir.empty() && IsPathSeparator(dir.back())) return dir + name;
  return dir + kPathSeparators[0] + name;
}

// What a path names once its symbolic links are followed.
enum class FileKind {
  Missing,       // nothing there yet: a write creates it
  Regular,       // a file: a write replaces its content
  Folder,        // the rest is never written or read as a file
  Device,        //
  Fifo,          //
  Socket,        //
  DanglingLink,  // a link to nothing; a write would create the file it names
};

struct FileAt {
  FileKind kind;
  // A regular file's own path, where its links lead, so that it can be
  // replaced beside itself; else the path asked about.
  std::string path;
  std::uint64_t size;   // a regular file's
  std::string problem;  // why it could not be told; then kind is Missing
  // A regular file's names (hard links): with more than one, a file put in
  // its place would leave the others with the old content.
  std::uint32_t links = 1;
  // A regular file's permission bits and owners where the platform has
  // them (POSIX); a file that replaces it gets the same, the owners as far
  // as this process may give them (root: always).
  std::uint32_t permissions = 0;
  std::uint32_t owner = 0;
  std::uint32_t group = 0;
};

// How a message names what stands where a file was expected: "a FIFO".
inline const char* KindName(FileKind kind) {
  switch (kind) {
    case FileKind::Missing:
      return "nothing";
    case FileKind::Regular:
      return "a regular file";
    case FileKind::Folder:
      return "a directory";
    case FileKind::Device:
      return "a device";
    case FileKind::Fifo:
      return "a FIFO";
    case FileKind::Socket:
      return "a socket";
    case FileKind::DanglingLink:
      return "a symbolic link to nothing";
  }
  return "";
}

// Looks at `path` without reading or writing anything there, so that a
// FIFO or a device is never waited on or woken.
FileAt Examine(const std::string& path);

struct FileBytes {
  FileAt file;                      // a Regular kind: the bytes were read
  std::vector<std::uint8_t> bytes;  // at most the limit
};

// The first `limit` bytes of the regular file at `path`; nothing is opened
// where another kind of file stands.
FileBytes ReadRegularFile(const std::string& path, std::size_t limit);

// Appends `bytes` to the regular file at `path`, created if missing, and
// has the platform put them on the disk.
std::string AppendAndFlush(const std::string& path,
                           std::span<const std::uint8_t> bytes);

// Why this process may not write the regular file at `path`, as a shell's
// redirect would be refused ("Permission denied"); empty when it may. The
// file is opened for writing and closed, its content untouched: only the
// platform knows every reason (permission bits, access lists, a read-only
// disk), and root may write what the bits forbid.
std::string MayWrite(const std::string& path);

// Writes `bytes` over the regular file at `path` in place, cutting it to
// their length, and has them put on the disk: every name of the file sees
// them.
std::string OverwriteInPlace(const std::string& path,
                             std::span<const std::uint8_t> bytes);

// Renames `from` over `to`, replacing a file there, and has the new name
// on the disk before returning.
std::string ReplaceDurably(const std::string& from, const std::string& to);

// Removes a file this process made; what is left of a failed write.
void RemoveFile(const std::string& path);

// Makes `path` a new file in one step that fails when anything at all
// stands there (`exists` then set), a link to nothing included: two
// processes never come away with the same new name, and nothing planted
// there is opened or followed. The file gets `bytes`, put on the disk, and
// `like`'s permissions and owners when that is a regular file (else those a
// new file gets); on a failure after it was made, it is removed again.
std::string CreateNewFile(const std::string& path, bool& exists,
                          std::span<const std::uint8_t> bytes = {},
                          const FileAt* like = nullptr);

// The names in folder `dir` that end in `suffix`, in no set order; the
// reason, and none, when it cannot be read.
std::vector<std::string> FileNamesEndingIn(const std::string& dir,
                                           const std::string& suffix,
                                           std::string& problem);

// Creates the one folder `path` in an existing parent; done as well when it
// is a folder already.
std::string MakeDirectory(const std::string& path);

// A lock that one process at a time holds on a file of its own, which is
// created if missing and never replaced (a lock is on the file, not on its
// name): it keeps processes that read, change and write another file from
// interleaving. Released when destroyed, or when the process ends however.
class FileLock {
 public:
  FileLock() = default;
  ~FileLock() { Release(); }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  // Holds the lock of `path` when no other process does (`busy` set
  // when one does), without waiting: empty when held, else the reason.
  std::string TryTake(const std::string& path, bool& busy);

 private:
  void Release();

  std::intptr_t handle_ = -1;  // the platform's handle of the open file
};

}  // namespace platform
}  // namespace cli
