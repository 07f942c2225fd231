// SPDX-License-Identifier: MIT
// Where the companion keeps its own files: $XDG_DATA_HOME/lumovar710 when
// XDG_DATA_HOME is an absolute path, else ~/.local/share/lumovar710; on
// Windows %LOCALAPPDATA%\lumovar710. The folders are only named here;
// MakeDirectories creates one when it is needed.
#pragma once

#include "file_system.h"

namespace cli {

Folder DataDirectory();

// The converters' images as they were before a run changed them.
Folder BackupsDirectory();

// The serial counters, a file for each template's letters.
Folder SerialsDirectory();

// The runs of a line on the factory database whose record the database
// may not hold yet, a file for each.
Folder JournalDirectory();

}  // namespace cli
