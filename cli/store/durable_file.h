// SPDX-License-Identifier: MIT
// Files the companion must not lose or find half written after a crash or a
// power cut: backups and serial counters.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "file_system.h"

namespace cli {

// Why no file of ours may be written at what Examine found: empty for a
// regular file (its links followed) or nothing yet, else "it is a FIFO, not
// a regular file". A device, a FIFO, a socket or a folder is never replaced
// by a file; a link to nothing is refused rather than followed, since a
// link planted in a shared folder would choose where a new file goes.
std::string NotWritableReason(const platform::FileAt& at);

// "cannot write 'x': ..." when `path` cannot take one of our files, or this
// process may not write it as a shell's redirect may not ("Permission
// denied"); empty when it may. A command asks before it sends anything.
std::string WritableFileProblem(const std::string& path);

// Writes `bytes` as the whole of `path`, on the disk when it returns: empty
// then, else a problem line naming the file. A file this process may not
// write is refused as WritableFileProblem says. A temporary file beside it,
// made under a name nobody can foresee where nothing stood, is written and
// flushed first and renamed over it with the old file's permissions, so on
// any failure the old file, if there was one, is as it was and no temporary
// file stays behind. Only a regular file is replaced; a symbolic link to one
// stays a link, and the file it leads to is replaced beside itself. A file
// with more than one name (hard links) is written in place instead, as a
// redirect writes it: all its names keep showing one content.
std::string WriteFileDurably(const std::string& path,
                             std::span<const std::uint8_t> bytes);

// Creates `dir` and its missing parents: empty when it is then a folder that
// this process can create files in, else a problem line naming it.
std::string MakeDirectories(const std::string& dir);

}  // namespace cli
