// SPDX-License-Identifier: MIT
// Which present converter a companion's command works on: the one the user
// named, or the one a run would take, with the others it passed over.
#pragma once

#include <string>
#include <vector>

#include "device_release.h"
#include "device_rule.h"

namespace lumovar {

enum class ChoiceStatus {
  Chosen,
  NoConverter,    // nothing present fits the use
  NotPresent,     // no present interface has the named path
  NotChipVendor,  // the named path is not a converter of the chip vendor's
  NotForUse,      // the named path is the chip vendor's, of another product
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

// `named` is a path as a listing prints it, or empty for the first converter
// of the default identity or, where `use` is not Program, else the first
// of the LUMOVAR710 identity. Whichever it is, it is Chosen only when
// JudgeDevice allows it `use` (with `force` as the user gave it).
ConverterChoice ChooseConverter(const std::string& named, DeviceUse use,
                                bool force);

}  // namespace lumovar
