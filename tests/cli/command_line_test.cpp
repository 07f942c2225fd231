// SPDX-License-Identifier: MIT
// Reading the companion's arguments: options before or after the command,
// the words that act alone, and one line naming each wrong word.
#include "command_line.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// Runs two tables of argument lists through cli::ParseCommandLine, each with one parameterized
// test. The first table pairs accepted and refused lines with the entry, options and error text
// they must give; the second holds lines with an empty word, which must all fail. A row's fields
// are filled by position, so their order here is the order in the table. Error texts are compared
// whole, so rewording a message in the parser means changing its row too.
struct ParseCase {
  // Becomes part of the test's name, so it must be unique within the table and hold only letters,
  // digits or underscores.
  const char* name;
  std::vector<std::string> arguments;
  std::string command;  // the entry's name; empty when parsing fails
  bool simulate;
  std::string output;
  std::string error;
  // Last and defaulted, so a row that stops at `error` still checks that verbose is off.
  bool verbose = false;
};

// GoogleTest finds this through the namespace of ParseCase, so it must stay beside the type.
// Without it, a failing case would be shown as a dump of bytes instead of its name.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

class ParseCommandLineTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseCommandLineTest, ReadsTheArguments) {
  const ParseCase& c = GetParam();
  const cli::ParseResult parsed = cli::ParseCommandLine(c.arguments);
  // An empty `command` doubles as the expectation of failure, so ok must be true exactly in the
  // rows that name an entry.
  EXPECT_EQ(parsed.ok, c.command != "");
  EXPECT_EQ(parsed.error, c.error);
  // A refused line has no entry to read a name from; the empty text stands in for it and matches
  // the row's empty `command`.
  EXPECT_EQ(parsed.entry ? parsed.entry->name : "", c.command);
  // The options are compared for refused lines too. FlagTwice gives --simulate first and still
  // expects false, and OutputTwice expects no file name although "a" was well formed: a failed
  // parse must not hand out options it had already read.
  EXPECT_EQ(parsed.command.simulate, c.simulate);
  EXPECT_EQ(parsed.command.output, c.output);
  EXPECT_EQ(parsed.command.verbose, c.verbose);
}

// Values run name, arguments, command, simulate, output, error and, where needed, verbose.
// SimulateAfter, for instance, passes "list" and "--simulate" and expects the entry "list",
// simulate true and no error. ShortHelp expects "--help" for "-h", so both spellings lead to the
// same entry. The Help row expects simulate false although --simulate comes first, and its unknown
// word "flash" raises no error. SameValueTwice repeats an equal value, so a repeat is refused even
// when nothing would change.
INSTANTIATE_TEST_SUITE_P(
    Arguments, ParseCommandLineTest,
    ::testing::Values(
        ParseCase{"List", {"list"}, "list", false, "", ""},
        ParseCase{"Program", {"program"}, "program", false, "", ""},
        ParseCase{"SimulateBefore",
                  {"--simulate", "program"},
                  "program",
                  true,
                  "",
                  ""},
        ParseCase{
            "SimulateAfter", {"list", "--simulate"}, "list", true, "", ""},
        ParseCase{"Verbose",
                  {"--verbose", "program"},
                  "program",
                  false,
                  "",
                  "",
                  true},
        ParseCase{"VerboseAfterAll",
                  {"list", "--simulate", "--verbose"},
                  "list",
                  true,
                  "",
                  "",
                  true},
        ParseCase{"OutputAfter",
                  {"image", "--output", "a.bin"},
                  "image",
                  false,
                  "a.bin",
                  ""},
        ParseCase{"OutputBefore",
                  {"--output", "a.bin", "image"},
                  "image",
                  false,
                  "a.bin",
                  ""},
        // --help and --version act alone, whatever else is there.
        ParseCase{
            "Help", {"--simulate", "--help", "flash"}, "--help", false, "", ""},
        ParseCase{"ShortHelp", {"-h"}, "--help", false, "", ""},
        ParseCase{
            "Version", {"program", "--version"}, "--version", false, "", ""},
        ParseCase{
            "NoCommand", {}, "", false, "", "no command given (try --help)"},
        ParseCase{"UnknownCommand",
                  {"flash"},
                  "",
                  false,
                  "",
                  "unknown command 'flash'"},
        ParseCase{"UnknownOption",
                  {"program", "--forceful"},
                  "",
                  false,
                  "",
                  "unknown option '--forceful'"},
        ParseCase{"SecondCommand",
                  {"list", "image"},
                  "",
                  false,
                  "",
                  "unexpected word 'image'"},
        ParseCase{"OutputWithoutFile",
                  {"image", "--output"},
                  "",
                  false,
                  "",
                  "--output needs a file name"},
        ParseCase{"OutputWithOtherCommand",
                  {"program", "--output", "x"},
                  "",
                  false,
                  "",
                  "--output goes only with image or read"},
        // Every option once: a second value would silently win.
        ParseCase{"OutputTwice",
                  {"image", "--output", "a", "--output", "b"},
                  "",
                  false,
                  "",
                  "--output is given twice"},
        ParseCase{"DeviceTwice",
                  {"--device", "x", "read", "--device", "y"},
                  "",
                  false,
                  "",
                  "--device is given twice"},
        ParseCase{"SameValueTwice",
                  {"watch", "--log", "a.csv", "--log", "a.csv"},
                  "",
                  false,
                  "",
                  "--log is given twice"},
        ParseCase{"FlagTwice",
                  {"--simulate", "list", "--simulate"},
                  "",
                  false,
                  "",
                  "--simulate is given twice"}),
    [](const auto& info) { return info.param.name; });

// An empty word, as "$GOLDEN" gives when the variable is empty, where a value
// or a file belongs: refused, never taken as no word.
struct EmptyWordCase {
  const char* name;
  std::vector<std::string> arguments;
  // There is no field for a command, since no row here may succeed.
  std::string error;
};

void PrintTo(const EmptyWordCase& c, std::ostream* os) { *os << c.name; }

class EmptyWordTest : public ::testing::TestWithParam<EmptyWordCase> {};

TEST_P(EmptyWordTest, IsRefused) {
  const cli::ParseResult parsed = cli::ParseCommandLine(GetParam().arguments);
  EXPECT_FALSE(parsed.ok);
  // The entry must be null even where a valid command was read before the empty word, as in
  // "read", "--device", "".
  EXPECT_EQ(parsed.entry, nullptr);
  EXPECT_EQ(parsed.error, GetParam().error);
}

// The message depends on what the empty word stands for. After "verify" it is the image file,
// after "--device" the option's value, and after "list", which takes no file, simply an unexpected
// word. In the Command row it comes first and is itself taken as the command, so the "list" behind
// it does not rescue the line. The Serials row has a complete --log after the empty value, and the
// error still names --serials.
INSTANTIATE_TEST_SUITE_P(
    Words, EmptyWordTest,
    ::testing::Values(
        EmptyWordCase{"Device",
                      {"read", "--device", ""},
                      "--device needs a device path, not an empty word"},
        EmptyWordCase{"Output",
                      {"image", "--output", ""},
                      "--output needs a file name, not an empty word"},
        EmptyWordCase{"Serials",
                      {"watch", "--serials", "", "--log", "a.csv"},
                      "--serials needs a first serial number, not an empty "
                      "word"},
        EmptyWordCase{"Log",
                      {"watch", "--log", ""},
                      "--log needs a file name, not an empty word"},
        // Taken as no file, it compared with the built-in image.
        EmptyWordCase{"VerifyFile",
                      {"verify", ""},
                      "verify takes an image file, not an empty word"},
        // Taken as no word, the next one was the file restored.
        EmptyWordCase{"RestoreFileBeforeAnother",
                      {"restore", "", "b.bin"},
                      "restore takes an image file, not an empty word"},
        EmptyWordCase{"Command", {"", "list"}, "unknown command ''"},
        EmptyWordCase{
            "AfterACommandWithoutFile", {"list", ""}, "unexpected word ''"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
