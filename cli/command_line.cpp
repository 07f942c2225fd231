#include "command_line.h"

#include <utility>

namespace cli {

const char kUsage[] =
    "Usage: lumovar710 [--simulate] COMMAND [OPTIONS]\n"
    "\n"
    "Commands:\n"
    "  list                   the present USB devices; '>' marks the converter\n"
    "                         a run would reprogram, '*' other default ones\n"
    "  image [--output FILE]  show the 128 bytes that a run writes, or write\n"
    "                         them raw to FILE\n"
    "  program                reprogram the first converter that still has the\n"
    "                         default identity (VID 0403, PID 6001); the last\n"
    "                         line is the outcome; exit status 0 on success\n"
    "\n"
    "Options:\n"
    "  --simulate  use one virtual converter with the chip vendor's default\n"
    "              identity instead of the USB bus (not in the Windows\n"
    "              build)\n"
    "  --help      show this text\n"
    "  --version   show the program's version\n";

namespace {

const Action* ActionNamed(const std::string& word) {
  static const std::pair<const char*, Action> kActions[] = {
      {"list", Action::List},
      {"image", Action::Image},
      {"program", Action::Program},
  };
  for (const auto& [name, action] : kActions) {
    if (word == name) return &action;
  }
  return nullptr;
}

}  // namespace

ParseResult ParseCommandLine(const std::vector<std::string>& arguments) {
  ParseResult result{true, {}, {}};
  Command& command = result.command;
  bool have_action = false;
  bool have_output = false;
  const auto fail = [&](const std::string& error) {
    return ParseResult{false, {}, error};
  };
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& word = arguments[i];
    if (word == "--help" || word == "-h") {
      return {true, Command{Action::Help, false, {}}, {}};
    } else if (word == "--version") {
      return {true, Command{Action::Version, false, {}}, {}};
    } else if (word == "--simulate") {
      command.simulate = true;
    } else if (word == "--output") {
      if (i + 1 == arguments.size()) return fail("--output needs a file name");
      command.output = arguments[++i];
      have_output = true;
    } else if (word.rfind("-", 0) == 0) {
      return fail("unknown option '" + word + "'");
    } else if (have_action) {
      return fail("unexpected word '" + word + "'");
    } else if (const Action* action = ActionNamed(word)) {
      command.action = *action;
      have_action = true;
    } else {
      return fail("unknown command '" + word + "'");
    }
  }
  if (!have_action) return fail("no command given (try --help)");
  if (have_output && command.action != Action::Image) {
    return fail("--output goes only with image");
  }
  return result;
}

}  // namespace cli
