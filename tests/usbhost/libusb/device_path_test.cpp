// SPDX-License-Identifier: MIT
// How real USB devices are named: the paths the host lists and the device
// nodes it opens.
#include "device_path.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "ft_usb_dev.h"
#include "support/usb_device_path.h"

namespace {

using libusb_host::DeviceNodePath;
using libusb_host::DevicePath;
using libusb_host::InstanceId;
using Ports = std::vector<std::uint8_t>;

// Pins the text that names a USB device: the instance and path built from its IDs, bus and port
// chain, and the device node built from its bus and address. A table compares exact strings, a
// sweep over many places looks for two that share a path, and the largest values test the length
// limit. Expected paths come from the UsbDevicePath helper, so the table itself spells out only
// the ID and instance parts.
struct PathCase {
  const char* name;
  std::uint16_t vendor;
  std::uint16_t product;
  std::uint8_t bus;
  Ports ports;
  std::string instance;
  std::string path;
};

// Lets a failing case be reported by its name instead of a dump of its bytes.
void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }

class DevicePathTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(DevicePathTest, NamesTheDeviceByItsIdsAndPlace) {
  const PathCase& c = GetParam();
  // Checked apart from the full path, so a failure tells whether the instance or the rest is
  // wrong.
  EXPECT_EQ(InstanceId(c.bus, c.ports), c.instance);
  EXPECT_EQ(DevicePath(c.vendor, c.product, c.bus, c.ports), c.path);
}

// One device a row reads best as a table.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Table, DevicePathTest,
    ::testing::Values(
        PathCase{"DefaultConverterBehindOneHub", 0x0403, 0x6001, 1, {1, 4},
                 "1-1.4", UsbDevicePath("vid_0403&pid_6001", "1-1.4")},
        PathCase{"ReprogrammedConverterOnARootPort", 0x0403, 0xEC70, 2, {3},
                 "2-3", UsbDevicePath("vid_0403&pid_ec70", "2-3")},
        PathCase{"HexIsLowerCase", 0xABCD, 0xEF01, 3, {2},
                 "3-2", UsbDevicePath("vid_abcd&pid_ef01", "3-2")},
        PathCase{"HexIsPaddedToFourDigits", 0x0001, 0x000A, 1, {1},
                 "1-1", UsbDevicePath("vid_0001&pid_000a", "1-1")},
        PathCase{"AllOnes", 0xFFFF, 0xFFFF, 1, {1},
                 "1-1", UsbDevicePath("vid_ffff&pid_ffff", "1-1")},
        PathCase{"RootHubHasNoPortChain", 0x1D6B, 0x0002, 1, {},
                 "1-0", UsbDevicePath("vid_1d6b&pid_0002", "1-0")},
        PathCase{"NumbersAreDecimalWithoutPadding", 0x0403, 0x6001, 12, {10, 2},
                 "12-10.2", UsbDevicePath("vid_0403&pid_6001", "12-10.2")},
        PathCase{"DeepestChainAndLargestNumbers", 0x0403, 0x6001, 255,
                 {255, 255, 255, 255, 255, 255, 255},
                 "255-255.255.255.255.255.255.255",
                 UsbDevicePath("vid_0403&pid_6001",
                               "255-255.255.255.255.255.255.255")}),
    [](const auto& info) { return info.param.name; });
// clang-format on

// "1-1.1" and "1-11", "11-1" and "1-1.1": the separators keep every place
// apart, so no two devices plugged in at once share a path.
TEST(DevicePathUniquenessTest, EveryPlaceHasItsOwnPath) {
  // A set drops duplicates, so two places sharing a path would leave it smaller than the count.
  std::set<std::string> paths;
  int places = 0;
  for (int bus = 1; bus <= 12; ++bus) {
    for (int a = 1; a <= 12; ++a) {
      for (int b = 0; b <= 12; ++b) {
        // Zero means that the chain ends. Without a second port there can be no third; otherwise
        // {a, c} would be visited twice and look like a collision.
        for (int c = 0; c <= (b == 0 ? 0 : 12); ++c) {
          Ports ports{static_cast<std::uint8_t>(a)};
          if (b > 0) ports.push_back(static_cast<std::uint8_t>(b));
          if (c > 0) ports.push_back(static_cast<std::uint8_t>(c));
          paths.insert(DevicePath(0x0403, 0x6001,
                                  static_cast<std::uint8_t>(bus), ports));
          ++places;
        }
      }
    }
  }
  // Each of the 144 pairs of bus and first port gives 1 chain of one port and 12 * 13 = 156 longer
  // ones, so 144 * 157 = 22608 places.
  EXPECT_EQ(places, 12 * 12 * (1 + 12 * 13));
  EXPECT_EQ(paths.size(), static_cast<std::size_t>(places));
}

// The core keeps paths of at most kDevicePathSize characters with their
// terminator and treats a longer one as not handed out.
TEST(DevicePathLengthTest, TheLongestPathFitsTheCore) {
  // Parentheses make kMaxPortChain ports of 255 each; braces would make a list of two ports. Three
  // digits per number give the longest text.
  const Ports deepest(libusb_host::kMaxPortChain, 255);
  const std::string longest = DevicePath(0xFFFF, 0xFFFF, 255, deepest);
  // size() leaves out the terminator, which the added 1 counts.
  EXPECT_LT(longest.size() + 1, static_cast<std::size_t>(kDevicePathSize));
}

// A node goes by the address the device was given on its bus, not by its ports, so it cannot be
// derived from a PathCase.
struct NodeCase {
  std::uint8_t bus;
  std::uint8_t address;
  const char* node;
};

TEST(DeviceNodePathTest, IsTheUsbfsNodeWithThreeDigitNumbers) {
  const NodeCase cases[] = {
      {1, 1, "/dev/bus/usb/001/001"},     {1, 4, "/dev/bus/usb/001/004"},
      {2, 17, "/dev/bus/usb/002/017"},    {12, 127, "/dev/bus/usb/012/127"},
      {255, 255, "/dev/bus/usb/255/255"},
  };
  for (const NodeCase& c : cases) {
    // Without int{} the stream would print these bytes as characters.
    EXPECT_EQ(DeviceNodePath(c.bus, c.address), c.node)
        << "bus " << int{c.bus} << ", address " << int{c.address};
  }
}

}  // namespace
