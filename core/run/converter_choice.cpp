// SPDX-License-Identifier: MIT
#include "converter_choice.h"

#include <algorithm>
#include <cctype>

#include "interface_listing.h"
#include "usb_identity.h"

namespace lumovar {
namespace {

// Picks the interface that a command works on. ListInterfaces fills a Collected in listing order,
// ChooseNamed or ChooseFirst takes one entry from it, and JudgeDevice has the last word on that
// entry's path, so a path the user named meets the same rule as one found here.
char Lower(char c) {
  // std::tolower is undefined for a negative value other than EOF, which a plain char above 0x7F
  // can be.
  return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// Paths are compared without regard to case, as the platform's own are.
bool SamePath(const std::string& a, const std::string& b) {
  // The sizes are compared first because std::equal reads as many characters from `b` as `a` has.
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
    // The path goes into a std::string of its own, as the pointer lasts only for this call.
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
    if (SamePath(present.path, named)) return Chosen(present);
  }
  return {ChoiceStatus::NotPresent, named, {}, {}};
}

ConverterChoice ChooseFirst(const std::vector<Present>& all, DeviceUse use) {
  ConverterChoice choice;
  for (const Present& present : all) {
    // This assignment replaces the whole choice, passed_over included. Nothing is lost, because
    // ListInterfaces gives the RunTarget role to the first default converter and LaterDefault only
    // to those after it.
    if (present.role == InterfaceRole::RunTarget) choice = Chosen(present);
    if (present.role == InterfaceRole::LaterDefault) {
      choice.passed_over.push_back(present.path);
    }
  }
  // For Program the search ends here, so without a default converter the status stays NoConverter
  // even when a LUMOVAR710 one is present.
  if (choice.status == ChoiceStatus::Chosen || use == DeviceUse::Program) {
    return choice;
  }
  for (const Present& present : all) {
    if (NamesIds(present.path, kChipVendorId, kLumovarProductId)) {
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

ConverterChoice ChooseConverter(const std::string& named, DeviceUse use,
                                bool force) {
  Collected collected;
  if (ListInterfaces(collected).failed) {
    return {ChoiceStatus::CannotList, named, {}, {}};
  }
  ConverterChoice choice = named.empty() ? ChooseFirst(collected.all, use)
                                         : ChooseNamed(collected.all, named);
  // NoConverter and NotPresent leave no present path to judge, so they return before the rule is
  // asked.
  if (choice.status != ChoiceStatus::Chosen) return choice;
  // The path judged is the path the command then opens.
  switch (JudgeDevice(choice.path, use, force)) {
    case DeviceVerdict::Allowed:
      return choice;
    case DeviceVerdict::NotChipVendor:
      return {ChoiceStatus::NotChipVendor, choice.path, {}, {}};
    case DeviceVerdict::NotForUse:
      break;
  }
  return {ChoiceStatus::NotForUse, choice.path, {}, {}};
}

}  // namespace lumovar
