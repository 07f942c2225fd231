// SPDX-License-Identifier: MIT
#include "chosen_converter.h"

#include "companion_lines.h"
#include "exit_status.h"
#include "run_report.h"
#include "terminal_text.h"

namespace cli {
namespace {

using lumovar::ChoiceStatus;

// The identities a write of `use` goes to (a read takes any of the chip
// vendor's).
std::string WrittenIdentities(DeviceUse use) {
  const std::string default_identity = "the default identity (0403:6001)";
  if (use == DeviceUse::Program) return default_identity;
  return default_identity + " or the LUMOVAR710 identity (0403:EC70)";
}

std::string NoneFound(DeviceUse use) {
  if (use == DeviceUse::Program) {
    return "no converter with the default identity (VID 0403, PID 6001) is "
           "plugged in";
  }
  return "no converter with " + WrittenIdentities(use) + " is plugged in";
}

std::string WrittenOnly(DeviceUse use) {
  // Two wordings only: a use other than Program is named as restore, so this text suits just the
  // writing uses. ChooseFor asks for it only on NotForUse.
  return std::string(use == DeviceUse::Program ? "program" : "restore") +
         " writes only a converter with " + WrittenIdentities(use);
}

}  // namespace

ChosenConverter ChooseFor(const CommandRun& run, DeviceUse use) {
  // The status starts as kExitFailed, so the cases that only set a cause and break need not touch
  // it; Chosen and the two refusals replace it before they return.
  ChosenConverter chosen{
      lumovar::ChooseConverter(run.command.device, use, run.command.force),
      kExitFailed};
  const lumovar::ConverterChoice& choice = chosen.choice;
  std::string cause;
  switch (choice.status) {
    case ChoiceStatus::Chosen:
      // This note goes to run.out, which ReadCommand points at standard error when the image's raw
      // bytes take standard output, so that the two do not mix.
      if (!choice.passed_over.empty()) {
        run.out << kProgramName << "taking " << TerminalText(choice.path)
                << "; also of the default identity:";
        for (const std::string& path : choice.passed_over) {
          run.out << ' ' << TerminalText(path);
        }
        run.out << " (choose one with --device)\n";
      }
      chosen.exit_status = kExitOk;
      return chosen;
    case ChoiceStatus::NotChipVendor:
      run.err << kProgramName << "'" << TerminalText(choice.path)
              << "' is no converter of the chip vendor (VID 0403); nothing "
                 "was sent to it\n";
      chosen.exit_status = kExitUsage;
      return chosen;
    case ChoiceStatus::NotForUse:
      run.err << kProgramName << WrittenOnly(use) << ", not '" << choice.path
              << "'; nothing was sent to it (--force writes it anyway)\n";
      chosen.exit_status = kExitUsage;
      return chosen;
    case ChoiceStatus::CannotList:
      cause = kCannotList;
      break;
    case ChoiceStatus::NotPresent:
      cause = "no device '" + choice.path +
              "' is present ('lumovar710 list' shows the paths)";
      break;
    case ChoiceStatus::NoConverter:
      cause = NoneFound(use);
      break;
  }
  // Reached only by the three cases that found nothing to work on: the cause comes first, then the
  // outcome line, and the status is still kExitFailed. A --device path that is not present thus
  // ends with 1, where a refused one ends with 2.
  run.out << kProgramName << TerminalText(cause) << '\n'
          << lumovar::kFailedToFind << '\n';
  return chosen;
}

}  // namespace cli
