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

namespace cli {

// A folder, or why there is none: a problem line, with an empty path.
struct Folder {
  std::string path;
  std::string problem;
};

namespace platform {

// Where the user's programs keep their data.
Folder UserDataHome();

// What separates a path's folders here; the first is the one written.
extern const char kPathSeparators[];

inline bool IsPathSeparator(char c) {
  return c != '\0' && std::strchr(kPathSeparators, c);
}

inline std::string JoinPath(const std::string& dir, const std::string& name) {
  if (!dir.empty() && IsPathSeparator(dir.back())) return dir + name;
  return dir + kPathSeparators[0] + name;
}

// Tells this process's temporary files from those of another writing the
// same file.
long ProcessId();

// Creates or truncates `path`, writes `bytes` and has the platform put them
// on the disk before the file is closed.
std::string WriteAndFlush(const std::string& path,
                          std::span<const std::uint8_t> bytes);

// Renames `from` over `to`, replacing a file there, and has the new name
// on the disk before returning.
std::string ReplaceDurably(const std::string& from, const std::string& to);

// Creates the one folder `path` in an existing parent; done as well when it
// is a folder already.
std::string MakeDirectory(const std::string& path);

}  // namespace platform
}  // namespace cli
