// SPDX-License-Identifier: MIT
// A fresh folder under the Windows temporary folder for one test, removed
// with all it holds afterwards.
#pragma once

#include <windows.h>

#include <filesystem>
#include <string>

#include "support/whole_file.h"

class ScratchFolder {
 public:
  ScratchFolder() {
    static int made = 0;
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    path_ = std::string(temp) + "lumovar710-test-" +
            std::to_string(GetCurrentProcessId()) + "-" +
            std::to_string(++made);
    CreateDirectoryA(path_.c_str(), nullptr);
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::string& Path() const { return path_; }
  std::string operator/(const std::string& name) const {
    return path_ + "\\" + name;
  }
  // The names in the folder, one a line, sorted.
  std::string Names() const {
    std::string names;
    for (const auto& entry : std::filesystem::directory_iterator(path_)) {
      names += entry.path().filename().string() + "\n";
    }
    return names;
  }

 private:
  std::string path_;
};
