// SPDX-License-Identifier: MIT
#include "command_table.h"

#include "commands.h"
#include "usage_text.h"
#include "usb_session.h"

namespace cli {
namespace {

// The project's one version number, from the build (CMakeLists.txt).
constexpr char kVersion[] = LUMOVAR_VERSION;

int ListCommand(const CommandRun& run) { return ListDevices(run.out); }

int ImageCommand(const CommandRun& run) {
  return ShowImage(run.command, run.out, run.err);
}

int ProgramCommand(const CommandRun& run) {
  return ProgramDevice(run.usb.SimulatedEeprom(), run.usb.PermissionHint(),
                       run.out);
}

int HelpCommand(const CommandRun& run) {
  run.out << Usage();
  return kExitOk;
}

int VersionCommand(const CommandRun& run) {
  run.out << "lumovar710 " << kVersion << '\n';
  return kExitOk;
}

const CommandEntry kCommands[] = {
    {"list",
     "the present USB devices; '>' marks the converter\n"
     "a run would reprogram, '*' other default ones",
     {},
     ListCommand},
    {"image",
     "show the 128 bytes that a run writes, or write\n"
     "them raw to FILE",
     {.output = true},
     ImageCommand},
    {"program",
     "reprogram the first converter that still has the\n"
     "default identity (VID 0403, PID 6001); the last\n"
     "line is the outcome; exit status 0 on success",
     {},
     ProgramCommand},
};

}  // namespace

std::span<const CommandEntry> Commands() { return kCommands; }

const CommandEntry kHelpCommand = {"--help", "show this text", {}, HelpCommand};
const CommandEntry kVersionCommand = {
    "--version", "show the program's version", {}, VersionCommand};

}  // namespace cli
