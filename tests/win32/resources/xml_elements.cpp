// SPDX-License-Identifier: MIT
#include "xml_elements.h"

#include <cctype>

namespace {

// Finds elements by plain text search instead of building a tree: Elements copies out each
// matching start tag with the text up to the next end tag of that name, and Attribute then
// searches such a start tag for a quoted value. Both use IsSpace to tell a whole name from the
// tail or start of a longer one.
bool IsSpace(char c) {
  return std::isspace(static_cast<unsigned char>(c)) != 0;
}

}  // namespace

std::vector<XmlElement> Elements(std::string_view xml, std::string_view tag) {
  std::vector<XmlElement> found;
  const std::string open = "<" + std::string(tag);
  const std::string close = "</" + std::string(tag) + ">";
  for (std::size_t at = xml.find(open); at != std::string_view::npos;
       at = xml.find(open, at + 1)) {
    const std::size_t after = at + open.size();
    // "<dpiAware" must not match "<dpiAwareness".
    if (after >= xml.size() ||
        !(IsSpace(xml[after]) || xml[after] == '>' || xml[after] == '/')) {
      continue;
    }
    const std::size_t tag_end = xml.find('>', after);
    if (tag_end == std::string_view::npos) break;
    XmlElement element{std::string(xml.substr(at, tag_end + 1 - at)), ""};
    // A start tag that ends in a slash has no end tag; searching for one would take the end tag of
    // a later element.
    if (xml[tag_end - 1] != '/') {
      const std::size_t content_end = xml.find(close, tag_end);
      // A missing end tag stops the search, and the elements found so far are still returned.
      if (content_end == std::string_view::npos) break;
      element.content = xml.substr(tag_end + 1, content_end - tag_end - 1);
    }
    found.push_back(std::move(element));
  }
  return found;
}

std::optional<std::string> Attribute(const XmlElement& element,
                                     std::string_view name) {
  const std::string& tag = element.start_tag;
  const std::string key = std::string(name) + "=\"";
  for (std::size_t at = tag.find(key); at != std::string::npos;
       at = tag.find(key, at + 1)) {
    if (at == 0 || !IsSpace(tag[at - 1]))
      continue;  // "name=" must not match "type.name="
    const std::size_t begin = at + key.size();
    const std::size_t end = tag.find('"', begin);
    if (end == std::string::npos) return std::nullopt;
    return tag.substr(begin, end - begin);
  }
  return std::nullopt;
}
