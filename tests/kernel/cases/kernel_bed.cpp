// SPDX-License-Identifier: MIT
#include "kernel_bed.h"

#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

#include "support/process_run.h"
#include "support/whole_file.h"

namespace kernel_bed {
namespace {

namespace fs = std::filesystem;

// Plugs emulated converters into the running kernel by driving the `usbip` command and then
// watching sysfs until the effect shows. A chip is exported first, which yields the bus id that
// attaching needs; plugging turns that id into the kernel's device name, and the sysfs helpers
// build their paths from that name. Port numbers are not stored: they are read afresh from `usbip
// port` whenever something is detached. Plugging and unplugging end by letting udev's event queue
// drain.
const std::string kDevices = "/sys/bus/usb/devices/";

// Waits for `done` until kPatience runs out; true when it held.
template <typename Done>
bool WaitUntil(Done done) {
  const auto give_up = std::chrono::steady_clock::now() + kPatience;
  while (!done()) {
    // One last check, so that a condition which came true during the final sleep still counts.
    if (std::chrono::steady_clock::now() > give_up) return done();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

// Where the client lists each imported device: its vhci port, the name
// the kernel gave it and the server's bus id, from `usbip port`'s
//   Port 00: <Port in Use> at Full Speed(12Mbps)
//          ...
//          3-1 -> usbip://127.0.0.1:3240/1-1
struct ClientPort {
  std::string port;
  std::string name;
  std::string busid;
};

std::vector<ClientPort> ClientPorts() {
  const std::string port_lead = "Port ";
  const std::string remote_mark = " -> usbip://";
  std::vector<ClientPort> ports;
  for (const std::string& line : RunCommand("usbip port").lines) {
    if (line.rfind(port_lead, 0) == 0) {
      const std::size_t colon = line.find(':');
      // For "Port 00: ..." the colon is at 7 and the lead is 5 long, so the port is "00"; name and
      // bus id stay empty until the arrow line fills them.
      ports.push_back(
          {line.substr(port_lead.size(), colon - port_lead.size()), {}, {}});
    } else if (line.find(remote_mark) != std::string::npos && !ports.empty()) {
      std::istringstream fields(line);
      std::string remote;
      // The second read into `remote` overwrites the "->", leaving the URL, whose part after the
      // last slash is the bus id: "1-1".
      fields >> ports.back().name >> remote >> remote;
      ports.back().busid = remote.substr(remote.rfind('/') + 1);
    }
  }
  return ports;
}

// An unlisted bus id gives empty fields, which the callers test for.
ClientPort FindClientPort(const std::string& busid) {
  for (const ClientPort& port : ClientPorts()) {
    if (port.busid == busid) return port;
  }
  return {};
}

void Settle() { RunCommand("udevadm settle --timeout=60"); }

}  // namespace

KernelBed::KernelBed() : server_(usbip_converter::kUsbipPort) {}

Exported KernelBed::AddChip(virtual_converter::ChipProfile profile,
                            const virtual_converter::Eeprom& words) {
  auto chip = std::make_shared<virtual_converter::EmulatedFtChip>(profile);
  chip->SetContents(words);
  const std::string busid = server_.Export(chip);
  return {std::move(chip), busid};
}

void KernelBed::Attach(const std::string& busid) {
  const ProcessRun attach = RunCommand("usbip attach -r 127.0.0.1 -b " + busid);
  if (attach.status != 0) {
    throw std::runtime_error("usbip attach " + busid + ": " + attach.out);
  }
}

Plugged KernelBed::Plug(const std::string& busid) {
  Attach(busid);
  ClientPort client;
  const bool enumerated = WaitUntil([&] {
    client = FindClientPort(busid);
    // A listed port is not enough: the name must be a real one, not "0-0", and its sysfs folder
    // must already hold idVendor.
    return !client.name.empty() && client.name != "0-0" &&
           fs::exists(kDevices + client.name + "/idVendor");
  });
  if (!enumerated) {
    throw std::runtime_error("the kernel did not enumerate " + busid + "\n" +
                             KernelLog());
  }
  Settle();
  return {busid, client.name};
}

void KernelBed::Unplug(const Plugged& converter) {
  const ClientPort client = FindClientPort(converter.busid);
  if (client.port.empty()) return;  // already gone, as the test meant
  RunCommand("usbip detach -p " + client.port);
  WaitUntil([&] { return !fs::exists(kDevices + converter.name); });
  Settle();
}

KernelBed& TheBed() {
  static KernelBed bed;
  return bed;
}

void KernelBed::UnplugAll() {
  // The loop walks a list read beforehand, so detaching does not disturb it.
  for (const ClientPort& port : ClientPorts()) {
    RunCommand("usbip detach -p " + port.port);
  }
  WaitUntil([] { return ClientPorts().empty(); });
  Settle();
}

std::string Attribute(const Plugged& converter, const std::string& name) {
  std::string value = ReadWholeFile(kDevices + converter.name + "/" + name);
  while (!value.empty() && value.back() == '\n') value.pop_back();
  return value;
}

std::string SerialPortOf(const Plugged& converter) {
  // Configuration 1, interface 0 of the device: "3-1:1.0".
  const fs::path interface = kDevices + converter.name + ":1.0";
  std::string tty;
  WaitUntil([&] {
    // With an error code, a folder that is not there yet reads as empty instead of throwing, and
    // the wait goes on.
    std::error_code missing;
    for (const auto& entry : fs::directory_iterator(interface, missing)) {
      const std::string name = entry.path().filename().string();
      // The sysfs entry alone does not do; the /dev node must exist before anyone can open it.
      if (name.rfind("ttyUSB", 0) == 0 && fs::exists("/dev/" + name)) {
        tty = "/dev/" + name;
      }
    }
    return !tty.empty();
  });
  return tty;
}

std::string InterfaceDriver(const Plugged& converter) {
  std::error_code unbound;
  // The link's last path component is the driver's name; an interface without a driver has no
  // link.
  const fs::path driver =
      fs::read_symlink(kDevices + converter.name + ":1.0/driver", unbound);
  return unbound ? "" : driver.filename().string();
}

std::string KernelLog() {
  return RunCommand("dmesg | grep -E 'usb|ftdi|vhci|tty' | tail -n 40").out;
}

}  // namespace kernel_bed
