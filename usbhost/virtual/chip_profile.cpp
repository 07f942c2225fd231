// SPDX-License-Identifier: MIT
#include "chip_profile.h"

namespace virtual_converter {

const ProfileTraits& TraitsOf(ChipProfile profile) {
  // Clones report the release of the chip they are sold as and keep its
  // memory layout; only their writes and erase give them away.
  static const ProfileTraits kAm = {"FT232AM", 0x0200, true,
                                    false,     false,  WriteRule::Sticks};
  static const ProfileTraits kBm = {"FT232BM", 0x0400, true,
                                    true,      false,  WriteRule::Sticks};
  static const ProfileTraits kR = {"FT232R", 0x0600, false,
                                   true,     true,   WriteRule::UnlockedPairs};
  static const ProfileTraits kNothing = {
      "CloneStoresNothing", 0x0600, false, true, true, WriteRule::Nothing};
  static const ProfileTraits kAnd = {
      "CloneStoresAnd", 0x0600, false, true, true, WriteRule::AndsWithOld};
  static const ProfileTraits kAtOnce = {
      "CloneCommitsAtOnce", 0x0600, false, true, true, WriteRule::Sticks};
  switch (profile) {
    case ChipProfile::FT232AM:
      return kAm;
    case ChipProfile::FT232BM:
      return kBm;
    case ChipProfile::FT232R:
      return kR;
    case ChipProfile::CloneStoresNothing:
      return kNothing;
    case ChipProfile::CloneStoresAnd:
      return kAnd;
    case ChipProfile::CloneCommitsAtOnce:
      break;
  }
  return kAtOnce;
}

}  // namespace virtual_converter
