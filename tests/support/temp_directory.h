// SPDX-License-Identifier: MIT
// A fresh folder under /tmp for one test, removed with all it holds
// afterwards, and small readers of what a test finds in it.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>

#include "support/whole_file.h"

class TempDirectory {
 public:
  TempDirectory() {
    char pattern[] = "/tmp/lumovar710-test-XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TempDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempDirectory(const TempDirectory&) = delete;
  TempDirectory& operator=(const TempDirectory&) = delete;

  const std::string& Path() const { return path_; }
  std::string operator/(const std::string& name) const {
    return path_ + "/" + name;
  }

 private:
  std::string path_;
};

// Every file and folder below `dir`, by its path relative to it, with a
// file's content ("<folder>" for a folder): a failure that should leave
// everything as it was must leave this the same.
inline std::map<std::string, std::string> Snapshot(const std::string& dir) {
  std::map<std::string, std::string> entries;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
    const std::string name =
        std::filesystem::relative(entry.path(), dir).string();
    entries[name] =
        entry.is_directory() ? "<folder>" : ReadWholeFile(entry.path());
  }
  return entries;
}
