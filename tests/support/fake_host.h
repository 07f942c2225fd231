// SPDX-License-Identifier: MIT
// One USB host for the outcomes a VirtualBus cannot give (a refused open, a
// short answer) and for counting what a caller asks of a host: it lists fixed
// paths, or forwards to another host, and answers as it is told.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "usb_host.h"

class FakeHost : public usbhost::UsbHost {
 public:
  // Listed when nothing is behind, each an FT232R: its release and the
  // IDs it enumerates with.
  std::vector<std::string> paths;
  static constexpr std::uint16_t kRelease = 0x0600;
  static constexpr usbhost::DeviceIds kIds = {0x0403, 0x6001};
  // When set, lists and opens are its answers; counted all the same.
  usbhost::UsbHost* behind = nullptr;
  // The answers of an open and of every transfer, when nothing is behind.
  usbhost::Status open_status = usbhost::Status::Ok;
  bool give_connection = true;
  usbhost::TransferResult transfer = {usbhost::Status::Ok, 2};

  // Called with the path before an open is answered: a test changes the bus
  // behind there, between the caller's list and its open.
  std::function<void(const std::string& path)> before_open;

  int lists = 0;
  std::vector<std::string> opened;  // every path asked, in order

  usbhost::DeviceList PresentDevices() override {
    ++lists;
    if (behind) return behind->PresentDevices();
    usbhost::DeviceList list;
    list.paths = paths;
    list.releases.assign(paths.size(), kRelease);
    list.ids.assign(paths.size(), kIds);
    return list;
  }

  usbhost::OpenResult Open(const std::string& path) override {
    opened.push_back(path);
    if (before_open) before_open(path);
    if (behind) return behind->Open(path);
    usbhost::OpenResult result{open_status, nullptr};
    if (give_connection) result.connection = std::make_unique<Connection>(this);
    return result;
  }

 private:
  class Connection : public usbhost::UsbConnection {
   public:
    explicit Connection(FakeHost* host) : host_(host) {}
    usbhost::TransferResult ControlTransfer(const usbhost::SetupPacket& setup,
                                            std::uint8_t* data) override {
      // A short answer still delivers what it carried.
      if (data) {
        for (int i = 0; i < host_->transfer.transferred && i < setup.wLength;
             ++i) {
          data[i] = 0x11;
        }
      }
      return host_->transfer;
    }

   private:
    FakeHost* host_;
  };
};
