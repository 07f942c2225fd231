// SPDX-License-Identifier: MIT
#include "run_report.h"

namespace lumovar {

// Maps each outcome to its constant text; callers pass that text to wsprintfA as the format, so a
// new one must not contain a per-cent sign.
const char* OutcomeText(Outcome outcome) {
  switch (outcome) {
    case Outcome::NotFound:
      return kFailedToFind;
    case Outcome::NotOpened:
      return kFailedToOpen;
    case Outcome::PrefixTooLong:
      return kPrefixTooLong;
    case Outcome::EraseFailed:
      return kFailedToErase;
    case Outcome::WriteFailed:
    case Outcome::VerifyFailed:
      return kFailedToWrite;
    case Outcome::ReadFailed:
      return kFailedToRead;
    case Outcome::Read:
      return kDeviceRead;
    case Outcome::Matches:
      return kDeviceMatches;
    case Outcome::Differs:
      return kDeviceDiffers;
    case Outcome::Reprogrammed:
      // Falls to the return below, which also answers for a value outside the enumeration.
      break;
  }
  return kReprogrammed;
}

}  // namespace lumovar
