// SPDX-License-Identifier: MIT
// What every UsbHost must do, as usb_host.h states it, and how it is waited
// on for plugging, as plug_events.h states it: the conformance suite
// (host_conformance_test.cpp, plug_events_conformance_test.cpp), written
// once and run over each host by a small adapter that instantiates it with
// a bed of its own.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "emulated_ft_chip.h"
#include "plug_events.h"
#include "support/usb_device_path.h"
#include "usb_host.h"

namespace host_conformance {

struct PluggedConverter {
  std::string path;                         // as the host is to list it
  virtual_converter::EmulatedFtChip* chip;  // owned by the bed
};

// A host under test, and the means to plug converters into what it sees.
class HostBed {
 public:
  virtual ~HostBed() = default;

  virtual usbhost::UsbHost& Host() = 0;
  // The same host, waited on for plugging.
  virtual usbhost::PlugEvents& Events() = 0;

  // Plugging and unplugging may be done on another thread than the one
  // using the host (one call at a time), as while the host is waited on.

  // Plugs in a converter with these IDs and this release (bcdDevice),
  // after the devices present.
  virtual PluggedConverter PlugConverter(std::uint16_t vendor,
                                         std::uint16_t product,
                                         std::uint16_t release) = 0;

  // One whose release no test looks at.
  PluggedConverter PlugConverter(std::uint16_t vendor, std::uint16_t product) {
    return PlugConverter(vendor, product, 0x0600);
  }

  // The converter goes away, as when it is pulled out.
  virtual void Unplug(const std::string& path) = 0;

  // The converter's `nth` control transfer (1 for the first it receives)
  // gets no answer, so the host's wait for it times out; it answers the
  // next one again.
  virtual void NeverAnswer(const std::string& path, int nth) = 0;
};

// A kind of host the suite runs over, by its name.
struct HostKind {
  const char* name;
  std::unique_ptr<HostBed> (*make)();
};

inline void PrintTo(const HostKind& kind, std::ostream* os) {
  *os << kind.name;
}

inline std::string HostKindName(
    const ::testing::TestParamInfo<HostKind>& info) {
  return info.param.name;
}

// A device path in the form usb_host.h gives, for a device that sits at
// `instance`.
inline std::string PathOf(std::uint16_t vendor, std::uint16_t product,
                          const std::string& instance) {
  char ids[24];
  std::snprintf(ids, sizeof ids, "vid_%04x&pid_%04x", vendor, product);
  return UsbDevicePath(ids, instance);
}

// The suite's fixture: each test gets a fresh bed from the parameter.
class HostConformanceTest : public ::testing::TestWithParam<HostKind> {
 protected:
  void SetUp() override { bed_ = GetParam().make(); }

  usbhost::UsbHost& host() { return bed_->Host(); }

  std::vector<std::string> Listed() { return ListedWithReleases().paths; }

  usbhost::DeviceList ListedWithReleases() {
    const usbhost::DeviceList list = host().PresentDevices();
    EXPECT_EQ(list.status, usbhost::Status::Ok);
    EXPECT_EQ(list.releases.size(), list.paths.size());
    EXPECT_EQ(list.ids.size(), list.paths.size());
    return list;
  }

  std::unique_ptr<usbhost::UsbConnection> OpenOk(const std::string& path) {
    usbhost::OpenResult opened = host().Open(path);
    EXPECT_EQ(opened.status, usbhost::Status::Ok) << path;
    EXPECT_NE(opened.connection, nullptr) << path;
    return std::move(opened.connection);
  }

  void ExpectOpenFails(const std::string& path, usbhost::Status status) {
    const usbhost::OpenResult opened = host().Open(path);
    EXPECT_EQ(opened.status, status) << path;
    EXPECT_EQ(opened.connection, nullptr) << path;
  }

  std::unique_ptr<HostBed> bed_;
};

}  // namespace host_conformance
