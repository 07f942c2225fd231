// SPDX-License-Identifier: MIT
#include "xpm_reader.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>

namespace lumovar::tools {
namespace {

// Turns the C source text of an XPM drawing into a list of pixel colours, with no value for
// transparent ones. ReadXpm takes the quoted strings in order: the values line, then the colour
// lines, which fill a map from pixel key to colour, then the pixel rows, which are looked up in
// that map. Malformed input ends in the std::runtime_error that Fail throws.
[[noreturn]] void Fail(const std::string& what) {
  throw std::runtime_error(what);
}

// The quoted strings, in order; everything else of the C source (comments
// included, which may hold quotes) is skipped.
std::vector<std::string> QuotedStrings(std::string_view text) {
  std::vector<std::string> strings;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text.compare(i, 2, "/*") == 0) {
      const std::size_t end = text.find("*/", i + 2);
      if (end == std::string_view::npos) Fail("unterminated comment");
      i = end + 2;
    } else if (text.compare(i, 2, "//") == 0) {
      // With no newline left, find gives npos, the largest size, and min turns that into the end
      // of the text.
      i = std::min(text.find('\n', i), text.size());
    } else if (text[i] == '"') {
      std::string value;
      for (++i;; ++i) {
        if (i >= text.size() || text[i] == '\n') Fail("unterminated string");
        if (text[i] == '"') break;
        // A backslash lets a pixel key be a quote or a backslash.
        if (text[i] == '\\' && ++i >= text.size()) Fail("unterminated string");
        value += text[i];
      }
      strings.push_back(std::move(value));
      // Steps over the closing quote, which would otherwise open another string.
      ++i;
    } else {
      ++i;
    }
  }
  return strings;
}

struct Values {
  int width = 0;
  int height = 0;
  int colours = 0;
  int chars_per_pixel = 0;
};

Values ReadValues(const std::string& line) {
  std::istringstream in(line);
  Values v;
  if (!(in >> v.width >> v.height >> v.colours >> v.chars_per_pixel) ||
      v.width < 1 || v.height < 1 || v.colours < 1 || v.chars_per_pixel < 1) {
    Fail("bad values line \"" + line + "\"");
  }
  return v;
}

bool IsNone(const std::string& value) {
  if (value.size() != 4) return false;
  for (std::size_t i = 0; i < 4; ++i) {
    // The cast matters because tolower is undefined for a negative char.
    if (std::tolower(static_cast<unsigned char>(value[i])) != "none"[i])
      return false;
  }
  return true;
}

XpmColour ParseColour(const std::string& value) {
  if (IsNone(value)) return std::nullopt;
  const bool hex =
      value.size() == 7 && value[0] == '#' &&
      value.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
  if (!hex)
    Fail("unsupported colour \"" + value + "\" (only None and #RRGGBB)");
  // Six hex digits are at most 0xFFFFFF, so stoul cannot overflow here.
  return static_cast<std::uint32_t>(std::stoul(value.substr(1), nullptr, 16));
}

// The "c" (colour display) value of a colour line's key-value pairs.
XpmColour ColourOfLine(const std::string& pairs, const std::string& key) {
  std::istringstream in(pairs);
  std::vector<std::string> tokens;
  for (std::string token; in >> token;) tokens.push_back(token);
  if (tokens.size() % 2 != 0)
    Fail("malformed colour line for key \"" + key + "\"");
  // Keys sit at even positions, so a value that happens to be "c" is not taken for one.
  for (std::size_t i = 0; i < tokens.size(); i += 2) {
    if (tokens[i] == "c") return ParseColour(tokens[i + 1]);
  }
  Fail("no colour (c) for key \"" + key + "\"");
}

}  // namespace

XpmImage ReadXpm(std::string_view text) {
  const std::vector<std::string> strings = QuotedStrings(text);
  if (strings.empty()) Fail("no XPM strings");
  const Values v = ReadValues(strings[0]);
  // One values line, then the colours, then the rows: 4 colours and 16 rows need 21 strings. The
  // exact match keeps the indexing below in range.
  const std::size_t expected =
      1 + std::size_t(v.colours) + std::size_t(v.height);
  if (strings.size() != expected) {
    Fail(std::to_string(strings.size()) + " strings, not the " +
         std::to_string(expected) + " that the values line announces");
  }
  const std::size_t cpp = std::size_t(v.chars_per_pixel);

  std::map<std::string, XpmColour> colours;
  for (int c = 1; c <= v.colours; ++c) {
    const std::string& line = strings[std::size_t(c)];
    if (line.size() < cpp) Fail("colour line \"" + line + "\" is too short");
    // The key is cut by length, not at white space, because a space can be a pixel key.
    const std::string key = line.substr(0, cpp);
    // emplace keeps an existing entry and reports false, which reveals a repeated key.
    if (!colours.emplace(key, ColourOfLine(line.substr(cpp), key)).second) {
      Fail("pixel key \"" + key + "\" defined twice");
    }
  }

  XpmImage image{v.width, v.height, {}};
  // A width of 16 at 2 characters a pixel needs 32 characters, so the loop below always cuts whole
  // keys.
  const std::size_t row_chars = std::size_t(v.width) * cpp;
  for (int y = 0; y < v.height; ++y) {
    const std::string& row =
        strings[1 + std::size_t(v.colours) + std::size_t(y)];
    if (row.size() != row_chars) {
      Fail("pixel row " + std::to_string(y) + " has " +
           std::to_string(row.size()) + " characters, not " +
           std::to_string(row_chars));
    }
    for (std::size_t x = 0; x < row_chars; x += cpp) {
      const auto colour = colours.find(row.substr(x, cpp));
      if (colour == colours.end()) {
        Fail("pixel row " + std::to_string(y) + " uses the undefined key \"" +
             row.substr(x, cpp) + "\"");
      }
      // Pixels are added left to right, top row first, so pixel (x, y) ends up at y * width + x.
      image.pixels.push_back(colour->second);
    }
  }
  return image;
}

}  // namespace lumovar::tools
