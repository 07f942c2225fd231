// SPDX-License-Identifier: MIT
// lumovar710: the reprogrammer's command-line companion, a thin front end
// over the same core as the window.
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "command_line.h"
#include "companion_lines.h"
#include "exit_status.h"
#include "file_system.h"
#include "open_usb_session.h"
#include "output_check.h"
#include "run_guard.h"

int main(int argc, char** argv) {
  runguard::IgnoreBrokenPipes();
  const cli::ParseResult parsed =
      cli::ParseCommandLine(cli::platform::Arguments(argc, argv));
  if (!parsed.ok) return cli::RefuseInput(std::cerr, parsed.error);
  const std::unique_ptr<cli::UsbSession> usb =
      cli::OpenUsbSession(parsed.command);
  if (!usb) {
    return cli::RefuseInput(std::cerr,
                            "--simulate is not available in this build");
  }
  // Each line out as it is made: a pipe or a file keeps every line written
  // before whatever ends the program.
  std::cout << std::unitbuf;
  const int status =
      parsed.entry->handler({parsed.command, *usb, std::cout, std::cerr});
  return cli::StatusAfterOutput(status, parsed.entry->sends, std::cout,
                                std::cerr);
}
