// SPDX-License-Identifier: MIT
// Emulated converters on a real Linux kernel: the USB/IP server in this
// process exports them on the guest's loopback, and the kernel's own USB/IP
// client (`usbip attach`) plugs each into vhci-hcd, after which usbcore
// enumerates it, udev runs the installed rules and ftdi_sio binds as they
// would for a converter on a real port. Only runs inside the test guest.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "emulated_ft_chip.h"
#include "server.h"

namespace kernel_bed {

// Far beyond what the guest needs under emulation; only so that what never
// happens fails the test instead of hanging it.
constexpr std::chrono::seconds kPatience{60};

// A chip the server offers, and its name there ("1-1").
struct Exported {
  std::shared_ptr<virtual_converter::EmulatedFtChip> chip;
  std::string busid;
};

// One converter as the kernel sees it once plugged.
struct Plugged {
  std::string busid;  // the server's name of it, "1-1"
  std::string name;   // the kernel's, "3-1": its folder in /sys/bus/usb/devices
};

class KernelBed {
 public:
  KernelBed();

  // Exports a new chip of `profile` holding `words`; not yet plugged.
  Exported AddChip(virtual_converter::ChipProfile profile,
                   const virtual_converter::Eeprom& words);

  // Plugs the exported converter in: the client's attach alone, for a
  // converter that may be gone again before anyone looks.
  void Attach(const std::string& busid);
  // Plugs it in and waits until usbcore has enumerated it and udev has
  // handled its events.
  Plugged Plug(const std::string& busid);
  // Unplugs it as its user does: the client detaches the port, and the
  // device is gone from sysfs when this returns. The server keeps it, so
  // it can be plugged in again (a replug).
  void Unplug(const Plugged& converter);
  // Unplugs whatever the client still has attached, so that a test that
  // failed half way leaves the next one a bus without converters.
  void UnplugAll();

  usbip_converter::Server& Server() { return server_; }

 private:
  usbip_converter::Server server_;
};

// The one bed of the test program: the server holds usbip's port.
KernelBed& TheBed();

// The converter's attribute in sysfs ("idProduct", "serial"), without the
// newline; empty when it has none.
std::string Attribute(const Plugged& converter, const std::string& name);

// The tty ftdi_sio made for the converter's interface ("/dev/ttyUSB0"),
// waited for; empty when none came within kPatience.
std::string SerialPortOf(const Plugged& converter);

// The driver bound to the converter's interface ("ftdi_sio"), or empty.
std::string InterfaceDriver(const Plugged& converter);

// The kernel's latest lines about USB devices and their drivers, for a
// failure's message.
std::string KernelLog();

}  // namespace kernel_bed
