// SPDX-License-Identifier: MIT
// Just enough XML to check a manifest: the elements of a tag name, their
// attributes and what they enclose. Elements of one name must not nest.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct XmlElement {
  std::string start_tag;  // "<name ...>" as written
  std::string content;    // between the start and end tags; "" if empty
};

std::vector<XmlElement> Elements(std::string_view xml, std::string_view tag);

// The value of an attribute written in double quotes; none if absent.
std::optional<std::string> Attribute(const XmlElement& element,
                                     std::string_view name);
