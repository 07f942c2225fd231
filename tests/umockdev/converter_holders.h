// SPDX-License-Identifier: MIT
// Who else can hold a converter open, each a way the real host must refuse a
// second opener: shared by the host's tests and the whole-run tests.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "libusb_host.h"
#include "usb_host.h"
#include "usb_test_bed.h"

struct HolderCase {
  std::string name;
  // Takes hold of the converter at `path` next to `host`; the function
  // returned lets go.
  std::function<std::function<void()>(libusb_host::LibusbHost& host,
                                      const emulated_usb::UsbDevice& converter,
                                      const std::string& path)>
      hold;
};

inline void PrintTo(const HolderCase& c, std::ostream* os) { *os << c.name; }

inline std::vector<HolderCase> HolderCases() {
  return {
      {"ConnectionOfTheSameHost",
       [](libusb_host::LibusbHost& host, const emulated_usb::UsbDevice&,
          const std::string& path) {
         auto held = std::make_shared<usbhost::OpenResult>(host.Open(path));
         EXPECT_EQ(held->status, usbhost::Status::Ok);
         return std::function<void()>([held] { held->connection.reset(); });
       }},
      // The companion, or a second window, with a libusb of its own.
      {"AnotherHost",
       [](libusb_host::LibusbHost&, const emulated_usb::UsbDevice&,
          const std::string& path) {
         auto other = std::make_shared<libusb_host::LibusbHost>();
         auto held = std::make_shared<usbhost::OpenResult>(other->Open(path));
         EXPECT_EQ(held->status, usbhost::Status::Ok);
         return std::function<void()>(
             [other, held] { held->connection.reset(); });
       }},
      // Any program that takes the same lock on the node.
      {"LockOnTheNode",
       [](libusb_host::LibusbHost&, const emulated_usb::UsbDevice& converter,
          const std::string&) {
         const int fd = open(emulated_usb::NodePath(converter).c_str(),
                             O_RDWR | O_CLOEXEC);
         EXPECT_GE(fd, 0);
         EXPECT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
         return std::function<void()>([fd] { close(fd); });
       }},
  };
}
