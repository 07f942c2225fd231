// SPDX-License-Identifier: MIT
#include "file_name_part.h"

namespace cli {
namespace {

// Not std::isalnum: the locale must not let other letters in.
bool Safe(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
         (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
}

}  // namespace

std::string FileNamePart(std::string_view text) {
  std::string part(text.substr(0, kFileNamePartMax));
  for (char& c : part) {
    if (!Safe(c)) c = '_';
  }
  return part;
}

}  // namespace cli
