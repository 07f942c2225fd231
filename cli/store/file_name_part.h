// SPDX-License-Identifier: MIT
// Words from outside (a converter's serial number, its place on the bus) as
// part of the names of the companion's own files.
#pragma once

#include <string>
#include <string_view>

namespace cli {

// The longest part FileNamePart gives.
constexpr std::size_t kFileNamePartMax = 32;

// `text` with each character outside A-Z, a-z, 0-9, '.', '_' and '-' made
// '_' (each byte of one that is not ASCII), so that no part of it can name
// a folder ('/', '\', ".." between separators), a stream (':') or a device,
// cut to kFileNamePartMax characters. A part only: the name around it is
// ours, so ".." stays two dots in a longer name.
std::string FileNamePart(std::string_view text);

}  // namespace cli
