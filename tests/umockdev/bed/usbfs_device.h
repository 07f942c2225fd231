// SPDX-License-Identifier: MIT
// The kernel's side of one emulated device's usbfs node: answers the ioctls
// that libusb makes on it, as the kernel would, and hands the vendor control
// requests that reach endpoint 0 to an EmulatedFtChip, the same chip that the
// virtual bus uses. Standard requests belong to the USB core and are answered
// here.
//
// umockdev calls the handler on a thread of its own; every member may be
// called from any thread.
#pragma once

#include <umockdev.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "emulated_ft_chip.h"
#include "usb_host.h"
#include "usb_test_bed.h"

namespace emulated_usb {

class UsbfsDevice {
 public:
  // Attaches to the node of `device`, which `bed` must hold, until destroyed.
  // The device descriptor's bcdDevice is the chip's release; a device
  // described with another is refused (std::invalid_argument), since libusb
  // reads the bed's copy of the descriptors too.
  UsbfsDevice(TestBed& bed, const UsbDevice& device,
              std::shared_ptr<virtual_converter::EmulatedFtChip> chip);
  ~UsbfsDevice();
  UsbfsDevice(const UsbfsDevice&) = delete;
  UsbfsDevice& operator=(const UsbfsDevice&) = delete;

  // Every control transfer that reached the device, standard ones included,
  // in order.
  std::vector<usbhost::SetupPacket> Transfers() const;

  // The `nth` control URB (1 for the first) is accepted and never completes,
  // as on a hung device: only discarding it ends it.
  void NeverComplete(int nth);

  // From the `nth` control URB on, none completes: the device has stopped
  // answering for good, and each URB waits until it is discarded.
  void FallSilent(int nth);

  // The `nth` control URB waits, before the device sees it, until Unplug().
  void HoldTransfer(int nth);
  // The first control URB whose setup packet `matches` waits, before the
  // device sees it, until Release() or Unplug(): a request named by what it
  // is, wherever the run puts it.
  void HoldTransferWhere(
      std::function<bool(const usbhost::SetupPacket&)> matches);
  // Whether a transfer waits now, for a test that polls beside a process.
  bool Holding() const;
  // The held transfer goes on: the device answers it as any other.
  void Release();
  // Blocks until a transfer is held (true) or StopWaiting() is called first
  // (false), so that a test can wait for either without a clock.
  bool WaitUntilHeld();
  void StopWaiting();

  // The device is gone: a held transfer, URBs in flight and every later
  // request fail as on a disconnected device.
  void Unplug();

  struct State;

 private:
  TestBed& bed_;
  std::string node_;
  // Shared with umockdev's thread, which may still finish a call after the
  // handler is detached.
  std::shared_ptr<State> state_;
  UMockdevIoctlBase* handler_;
};

}  // namespace emulated_usb
