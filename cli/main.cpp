// SPDX-License-Identifier: MIT
// lumovar710: the reprogrammer's command-line companion, a thin front end
// over the same core as the window.
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "command_line.h"
#include "commands.h"
#include "file_system.h"
#include "usb_session.h"

int main(int argc, char** argv) {
  const cli::ParseResult parsed =
      cli::ParseCommandLine(cli::platform::Arguments(argc, argv));
  if (!parsed.ok) {
    std::cerr << "lumovar710: " << parsed.error << '\n';
    return cli::kExitUsage;
  }
  const std::unique_ptr<cli::UsbSession> usb =
      cli::OpenUsbSession(parsed.command);
  if (!usb) {
    std::cerr << "lumovar710: --simulate is not available in this build\n";
    return cli::kExitUsage;
  }
  return parsed.command.entry->handler(
      {parsed.command, *usb, std::cout, std::cerr});
}
