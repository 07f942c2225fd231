// SPDX-License-Identifier: MIT
// Which present converter a companion's command works on: the one the user
// named, or the one a run would take, with the others it passed over.
#pragma once

#include <string>
#include <vector>

#include "device_release.h"

namespace lumovar {

enum class ChoiceScope {
  DefaultIdentity,        // only a converter that a run would take
  DefaultOrReprogrammed,  // that, or else the first 0403:EC70 one
};

enum class ChoiceStatus {
  Chosen,
  NoConverter,    // nothing present fits the scope
  NotPresent,     // no present interface has the named path
  NotChipVendor,  // the named path is not a converter of the chip vendor's
  CannotList,     // the platform can make no list of the interfaces
};

struct ConverterChoice {
  ChoiceStatus status = ChoiceStatus::NoConverter;
  std::string path;
  DeviceRelease release;
  // Without a named path: the other converters of the default identity,
  // present after the one taken, in the platform's order.
  std::vector<std::string> passed_over;
};

struct PresentConverter {
  std::string path;
  DeviceRelease release;
};

// Every present converter of the default identity, in the platform's order
// (the first is the one a run takes); empty also when no list can be made.
std::vector<PresentConverter> PresentDefaultConverters();

// `named` is a path as a listing prints it, or empty for the first that fits
// `scope`.
ConverterChoice ChooseConverter(const std::string& named, ChoiceScope scope);

}  // namespace lumovar
