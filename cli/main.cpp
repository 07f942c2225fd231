// lumovar710: the reprogrammer's command-line companion, a thin front end
// over the same core as the window.
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "command_line.h"
#include "commands.h"
#include "usb_session.h"

namespace {

constexpr char kVersion[] = "1.0.0.12";

int Dispatch(const cli::Command& command, const cli::UsbSession& usb) {
  switch (command.action) {
    case cli::Action::Help:
      std::cout << cli::kUsage;
      return cli::kExitOk;
    case cli::Action::Version:
      std::cout << "lumovar710 " << kVersion << '\n';
      return cli::kExitOk;
    case cli::Action::List:
      return cli::ListDevices(std::cout);
    case cli::Action::Image:
      return cli::ShowImage(command, std::cout, std::cerr);
    case cli::Action::Program:
      return cli::ProgramDevice(usb.SimulatedEeprom(), usb.PermissionHint(),
                                std::cout);
  }
  return cli::kExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
  const cli::ParseResult parsed =
      cli::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed.ok) {
    std::cerr << "lumovar710: " << parsed.error << '\n';
    return cli::kExitUsage;
  }
  const std::unique_ptr<cli::UsbSession> usb =
      cli::OpenUsbSession(parsed.command.simulate);
  if (!usb) {
    std::cerr << "lumovar710: --simulate is not available in this build\n";
    return cli::kExitUsage;
  }
  return Dispatch(parsed.command, *usb);
}
