// SPDX-License-Identifier: MIT
// Files the companion must not lose or find half written after a crash or a
// power cut: backups and serial counters.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace cli {

// Writes `bytes` as the whole of `path`, on the disk when it returns: empty
// then, else a problem line naming the file. A temporary file beside it is
// written and flushed first and renamed over it, so on any failure the old
// file, if there was one, is as it was and no temporary file stays behind.
std::string WriteFileDurably(const std::string& path,
                             std::span<const std::uint8_t> bytes);

// Creates `dir` and its missing parents: empty when it is then a folder that
// this process can create files in, else a problem line naming it.
std::string MakeDirectories(const std::string& dir);

}  // namespace cli
