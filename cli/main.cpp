// lumovar710: the reprogrammer's command-line companion, a thin front end
// over the same core as the window.
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/commands.h"
#include "libusb_host/libusb_host.h"
#include "usbhost/usb_host.h"
#include "virtual_converter/demo_converter.h"

namespace {

constexpr char kVersion[] = "1.0.0.12";

int Dispatch(const cli::Command& command,
             const virtual_converter::DemoConverter* simulated) {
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
      return cli::ProgramDevice(simulated, std::cout);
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
  // Exactly one host is installed; it is declared before the installation
  // so that it outlives it.
  std::unique_ptr<virtual_converter::DemoConverter> simulated;
  std::unique_ptr<libusb_host::LibusbHost> real;
  std::unique_ptr<usbhost::ScopedHost> installed;
  if (parsed.command.simulate) {
    simulated = virtual_converter::MakeDemoConverter();
    installed = std::make_unique<usbhost::ScopedHost>(simulated->bus);
  } else {
    real = std::make_unique<libusb_host::LibusbHost>();
    installed = std::make_unique<usbhost::ScopedHost>(*real);
  }
  return Dispatch(parsed.command, simulated.get());
}
