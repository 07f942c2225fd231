// SPDX-License-Identifier: MIT
// What the core's interface listing handed to its sink, kept for a test to
// compare with what it expects.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "interface_listing.h"

struct ListedInterface {
  std::string path;
  lumovar::InterfaceRole role;

  bool operator==(const ListedInterface&) const = default;
};

inline void PrintTo(const ListedInterface& listed, std::ostream* os) {
  static const char* const kRoles[] = {"Other", "RunTarget", "LaterDefault"};
  *os << kRoles[static_cast<int>(listed.role)] << ' ' << listed.path;
}

class RecordingSink : public lumovar::InterfaceSink {
 public:
  void Listed(const char* path, lumovar::InterfaceRole role,
              DeviceRelease release) override {
    listed.push_back({path, role});
    releases.push_back(release);
  }
  std::vector<ListedInterface> listed;
  std::vector<DeviceRelease> releases;  // of each listed, at the same index
};
