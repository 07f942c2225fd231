// SPDX-License-Identifier: MIT
#include "converter_choice.h"

#include <algorithm>
#include <cctype>

#include "interface_listing.h"
#include "lumovar_image.h"
#include "usb_identity.h"

namespace lumovar {
namespace {

char Lower(char c) {
  return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// Paths are compared without regard to case, as the platform's own are.
bool SamePath(const std::string& a, const std::string& b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(),
                    [](char x, char y) { return Lower(x) == Lower(y); });
}

struct Present {
  std::string path;
  InterfaceRole role;
  DeviceRelease release;
};

class Collected : public InterfaceSink {
 public:
  void Listed(const char* path, InterfaceRole role,
              DeviceRelease release) override {
    all.push_back({path, role, release});
  }
  std::vector<Present> all;
};

ConverterChoice Chosen(const Present& present) {
  ConverterChoice choice;
  choice.status = ChoiceStatus::Chosen;
  choice.path = present.path;
  choice.release = present.release;
  return choice;
}

ConverterChoice ChooseNamed(const std::vector<Present>& all,
                            const std::string& named) {
  for (const Present& present : all) {
    if (!SamePath(present.path, named)) continue;
    // Vendor requests go to the chip vendor's converters and nothing else.
    if (!NamesChipVendor(present.path)) {
      return {ChoiceStatus::NotChipVendor, present.path, {}, {}};
    }
    return Chosen(present);
  }
  return {ChoiceStatus::NotPresent, named, {}, {}};
}

ConverterChoice ChooseFirst(const std::vector<Present>& all,
                            ChoiceScope scope) {
  ConverterChoice choice;
  for (const Present& present : all) {
    if (present.role == InterfaceRole::RunTarget) choice = Chosen(present);
    if (present.role == InterfaceRole::LaterDefault) {
      choice.passed_over.push_back(present.path);
    }
  }
  if (choice.status == ChoiceStatus::Chosen ||
      scope == ChoiceScope::DefaultIdentity) {
    return choice;
  }
  for (const Present& present : all) {
    if (NamesIds(present.path, kVendorId, kProductId)) {
      return Chosen(present);
    }
  }
  return choice;
}

}  // namespace

std::vector<PresentConverter> PresentDefaultConverters() {
  Collected collected;
  ListInterfaces(collected);
  std::vector<PresentConverter> defaults;
  for (const Present& present : collected.all) {
    if (present.role != InterfaceRole::Other) {
      defaults.push_back({present.path, present.release});
    }
  }
  return defaults;
}

ConverterChoice ChooseConverter(const std::string& named, ChoiceScope scope) {
  Collected collected;
  if (ListInterfaces(collected).failed) {
    return {ChoiceStatus::CannotList, named, {}, {}};
  }
  if (!named.empty()) return ChooseNamed(collected.all, named);
  return ChooseFirst(collected.all, scope);
}

}  // namespace lumovar
