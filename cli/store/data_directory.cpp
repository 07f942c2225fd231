// SPDX-License-Identifier: MIT
#include "data_directory.h"

namespace cli {
namespace {

// A folder with a problem passes through with its path as it is, so the first failure reaches the
// caller through each further call. Callers must look at `problem` before they use `path`.
Folder Below(Folder folder, const char* name) {
  if (folder.problem.empty())
    folder.path = platform::JoinPath(folder.path, name);
  return folder;
}

}  // namespace

Folder DataDirectory() {
  Folder home = platform::UserDataHome();
  if (!home.problem.empty()) {
    home.problem = "no folder for lumovar710's files: " + home.problem;
  }
  return Below(home, "lumovar710");
}

Folder BackupsDirectory() { return Below(DataDirectory(), "backups"); }

Folder SerialsDirectory() { return Below(DataDirectory(), "serials"); }

Folder JournalDirectory() { return Below(DataDirectory(), "journal"); }

}  // namespace cli
