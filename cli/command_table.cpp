// SPDX-License-Identifier: MIT
#include "command_table.h"

#include "converter_commands.h"
#include "exit_status.h"
#include "list_and_image_commands.h"
#include "usage_text.h"
#include "usb_session.h"
#include "watch_command.h"

namespace cli {
namespace {

// The project's one version number, from the build (CMakeLists.txt).
constexpr char kVersion[] = LUMOVAR_VERSION;

int ListCommand(const CommandRun& run) { return ListDevices(run.out); }

int ImageCommand(const CommandRun& run) {
  return ShowImage(run.command, run.out, run.err);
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
     "show the 128 bytes that a run writes",
     {.output = true},
     ImageCommand},
    {"read",
     "read the converter's 128 bytes and show them,\n"
     "decoded, with its chip kind",
     {.output = true, .device = true},
     ReadCommand,
     true},
    {"program",
     "back up the first converter that still has the\n"
     "default identity (VID 0403, PID 6001), then\n"
     "reprogram it; the last line is the outcome",
     {.device = true, .no_backup = true, .force = true},
     ProgramCommand,
     true},
    {"restore",
     "back up the converter, then write the image in\n"
     "FILE (checked before anything is sent) and verify",
     {.device = true,
      .no_backup = true,
      .force = true,
      .file = FileArgument::Required},
     RestoreCommand,
     true},
    {"verify",
     "compare the converter with the image a run\n"
     "writes, or with FILE, writing nothing",
     {.device = true, .file = FileArgument::Optional},
     VerifyCommand,
     true},
    {"watch",
     "the production line: program each converter of\n"
     "the default identity once as it is plugged in\n"
     "(backup, program, verify), a line for each, until\n"
     "Ctrl-C",
     {.no_backup = true, .line = true},
     WatchCommand,
     true},
};

const OptionEntry kOptions[] = {
    {"--device", "PATH", "a device path",
     "the converter to use, as list prints it; without\n"
     "it the first of the default identity (read,\n"
     "verify and restore: else the first 0403:EC70);\n"
     "program writes only a 0403:6001 one, restore\n"
     "also 0403:EC70, read and verify read any 0403\n"
     "one; no other vendor's device gets a request",
     nullptr, &Command::device, &CommandOptions::device},
    {"--output", "FILE", "a file name",
     "write the 128 bytes raw to FILE instead, a\n"
     "regular file or a new one; - is standard output",
     nullptr, &Command::output, &CommandOptions::output},
    {"--no-backup", nullptr, nullptr,
     "erase without saving the old image first", &Command::no_backup, nullptr,
     &CommandOptions::no_backup},
    {"--force", nullptr, nullptr,
     "write the --device named even when the command\n"
     "does not write its IDs: another product of the\n"
     "chip vendor's (an FT2232, an FT232H...), or for\n"
     "program one already 0403:EC70; restore: write\n"
     "FILE even with a wrong checksum (a backup of a\n"
     "blank or damaged EEPROM), strings outside the\n"
     "image, or IDs other than 0403:6001 and 0403:EC70,\n"
     "after which this tool cannot find the converter\n"
     "again",
     &Command::force, nullptr, &CommandOptions::force},
    {"--serials", "FIRST", "a first serial number",
     "give each converter the next serial number from\n"
     "FIRST on (e.g. QV000001), counted in a file that\n"
     "is on the disk before each erase",
     nullptr, &Command::serials, &CommandOptions::line},
    {"--log", "FILE", "a file name",
     "append a CSV row for each converter to FILE", nullptr, &Command::log,
     &CommandOptions::line},
    {"--simulate", nullptr, nullptr,
     "use one virtual converter with the chip vendor's\n"
     "default identity instead of the USB bus (not in\n"
     "the Windows build)",
     &Command::simulate, nullptr, nullptr},
    {"--verbose", nullptr, nullptr,
     "log each EEPROM request on standard error as the\n"
     "driver stand-in and the USB host pass it on\n"
     "(accepted and without effect in the Windows build)",
     &Command::verbose, nullptr, nullptr},
};

}  // namespace

std::span<const CommandEntry> Commands() { return kCommands; }

std::span<const OptionEntry> Options() { return kOptions; }

const CommandEntry kHelpCommand = {"--help", "show this text", {}, HelpCommand};
const CommandEntry kVersionCommand = {
    "--version", "show the program's version", {}, VersionCommand};

}  // namespace cli
