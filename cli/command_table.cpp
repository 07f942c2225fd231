// SPDX-License-Identifier: MIT
#include "command_table.h"

#include "converter_commands.h"
#include "exit_status.h"
#include "factory_commands.h"
#include "list_and_image_commands.h"
#include "usage_text.h"
#include "usb_session.h"
#include "watch_command.h"

namespace cli {
namespace {

// The project's one version number, from the build (CMakeLists.txt).
constexpr char kVersion[] = LUMOVAR_VERSION;

// The handlers share the table's one signature and pick what they need from the run. This one
// passes only the output stream, so the listing's failure message goes there too, not to the error
// stream.
int ListCommand(const CommandRun& run) { return ListDevices(run.out); }

// Gets the whole command, because its output option decides between a report on run.out and a raw
// file, with problems going to run.err.
int ImageCommand(const CommandRun& run) {
  return ShowImage(run.command, run.out, run.err);
}

// Asked-for help is a success and goes to standard output's stream, unlike the message for a wrong
// command line, which the parser returns as an error.
int HelpCommand(const CommandRun& run) {
  run.out << Usage();
  return kExitOk;
}

int VersionCommand(const CommandRun& run) {
  run.out << "lumovar710 " << kVersion << '\n';
  return kExitOk;
}

// The order here is the order in the usage text and in messages. In the options, a member not
// named keeps its default from CommandOptions, so an option is refused unless its member is set:
// watch with --device gives "--device goes only with read, program, restore or verify", a list
// gathered from these rows. Designated members must follow the struct's declaration order. The
// closing true is sends; a row without it promises that the command sends no converter a request,
// so a new command that does must set it.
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
     {.no_backup = true,
      .line = true,
      .database = true,
      .series = true,
      .keep_going = true},
     WatchCommand,
     true},
    {"setup-database",
     "create or upgrade the factory database's schema\n"
     "and its bench role (run as the database's owner)",
     {.database = true},
     SetupDatabaseCommand},
    {"add-series",
     "add a series of serial numbers to the factory\n"
     "database, from --first to --last",
     {.database = true, .series = true, .range = true},
     AddSeriesCommand},
    {"add-bench",
     "add a bench's login role, which may only take\n"
     "serials and record runs",
     {.database = true, .bench = true},
     AddBenchCommand},
    {"lookup",
     "show where and when a serial, or the chip with\n"
     "that ID, was programmed, and what it held before",
     {.database = true,
      .file = FileArgument::Required,
      .word = "SERIAL",
      .word_needed = "a serial or a chip ID"},
     LookupCommand},
};

// After the usage text come the flag member, the text member and the commands' member. The parser
// looks only at value: when it is null it writes through flag, otherwise through text, without
// checking either pointer, so the one that matches must be set. With --serials QV000001, value is
// "FIRST", so the next word lands in Command::serials. Options that share a goes_with member, such
// as --serials and --log, are allowed by the same commands; a null one, as for --simulate, is
// accepted with every command.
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
    {"--database", "CONNECTION", "a connection",
     "take serials from the factory database (watch:\n"
     "with --series) and record each run there;\n"
     "CONNECTION as PostgreSQL's clients take it, e.g.\n"
     "'service=factory', the password never in it but\n"
     "in the client's password or service file",
     nullptr, &Command::database, &CommandOptions::database},
    {"--odbc-driver", "NAME", "a driver name",
     "the PostgreSQL ODBC driver's name, if not\n"
     "'PostgreSQL Unicode' (Windows: with its (x64))",
     nullptr, &Command::odbc_driver, &CommandOptions::database},
    {"--keep-going", nullptr, nullptr,
     "with --database: when the database gives a\n"
     "converter no serial, leave it as it was and go on\n"
     "watching, rather than end the line",
     &Command::keep_going, nullptr, &CommandOptions::keep_going},
    {"--series", "NAME", "a series name",
     "the database's series of serial numbers", nullptr, &Command::series,
     &CommandOptions::series},
    {"--first", "SERIAL", "a serial number",
     "the first serial number of a new series", nullptr, &Command::first,
     &CommandOptions::range},
    {"--last", "SERIAL", "a serial number",
     "the last serial number of a new series", nullptr, &Command::last,
     &CommandOptions::range},
    {"--bench", "ROLE", "a role name",
     "the new bench's login role in the database", nullptr, &Command::bench,
     &CommandOptions::bench},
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

// The span takes its length from the array, so a new row needs no count changed. It refers to
// static storage, which lets a ParseResult keep a pointer to its entry after parsing.
std::span<const CommandEntry> Commands() { return kCommands; }

// The parser recognises a repeated option by its row's address, so this must keep handing out the
// same array: a second --device finds the same row in the set and is refused as given twice.
std::span<const OptionEntry> Options() { return kOptions; }

// Kept out of kCommands, so it is matched by its own test ahead of the option lookup and returns
// at once with an empty Command. Words before it must still parse: an unknown command followed by
// --help is an error, and in "--device --help" the second word is taken as the path. The extern
// declaration in the header gives this const object external linkage.
const CommandEntry kHelpCommand = {"--help", "show this text", {}, HelpCommand};
// Matched by its full name only; -h has a short form, but -v is reported as an unknown option.
const CommandEntry kVersionCommand = {
    "--version", "show the program's version", {}, VersionCommand};

}  // namespace cli
