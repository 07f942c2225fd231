// SPDX-License-Identifier: MIT
// The emulated usbfs node, driven with plain libusb calls as any libusb
// program drives a real one: what libusb lists, and what the chip sees of
// the control transfers sent to it.
#include "usbfs_device.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <libusb.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "emulated_ft_chip.h"
#include "support/setup_packet.h"
#include "usb_host.h"
#include "usb_test_bed.h"

namespace emulated_usb {
namespace {

using virtual_converter::EmulatedFtChip;
using virtual_converter::RequestKind;

// One device as libusb reports it, held as plain values that outlive libusb's own list. `ports` is
// the path of port numbers down from the root hub, so it is empty for the root hub itself.
struct Listed {
  int bus;
  int address;
  std::vector<std::uint8_t> ports;
  std::uint16_t vendor;
  std::uint16_t product;

  // Both operators compare through this one tuple, so the sort order and equality can't disagree.
  // The order is lexicographic: bus, then address, then the rest. A new field counts in neither
  // until it is added here.
  auto Tie() const { return std::tie(bus, address, ports, vendor, product); }
  bool operator<(const Listed& other) const { return Tie() < other.Tie(); }
  bool operator==(const Listed& other) const { return Tie() == other.Tie(); }
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// `Listed`.
void PrintTo(const Listed& device, std::ostream* os) {
  *os << device.bus << "/" << device.address << " ports";
  // The `int` matters: a `uint8_t` sent to a stream prints as a character, so port 2 would show up
  // as a control code.
  for (const int port : device.ports) *os << " " << port;
  *os << " " << std::hex << device.vendor << ":" << device.product;
}

// Bus 1, port 2, address 5, the same numbers the listing test expects back. The mouse sits on port
// 3 of the hub that SetUp puts on port 1, hence its path {1, 3}.
const UsbDevice kConverter = Converter(1, {2}, 5);
const UsbDevice kMouse = Mouse(1, {1, 3}, 4);

class UsbfsDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The bus is filled before libusb_init, so the devices are already there when libusb first
    // looks for them.
    bed_.Add({RootHub(1), Hub(1, {1}, 2), kMouse, kConverter});
    chip_->SetContents(Words());
    ASSERT_EQ(libusb_init(&context_), LIBUSB_SUCCESS);
  }

  // Runs even when SetUp or the test stopped at a failed ASSERT, so each resource is checked
  // first. The handle goes before the descriptor it works on, and the context goes last because
  // the handle belongs to it.
  void TearDown() override {
    if (handle_) libusb_close(handle_);
    if (fd_ >= 0) close(fd_);
    if (context_) libusb_exit(context_);
  }

  static virtual_converter::Eeprom Words() {
    virtual_converter::Eeprom words;
    for (int i = 0; i < virtual_converter::kEepromWords; ++i) {
      // Each word tells its own address, so a read from the wrong place shows: word 3 holds 0x1103
      // and word 63 holds 0x113F.
      words[i] = static_cast<std::uint16_t>(0x1100 + i);
    }
    return words;
  }

  // Opens the converter's node the way a libusb program without device
  // lists does.
  void OpenConverter() {
    fd_ = open(NodePath(kConverter).c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd_, 0) << errno;
    // libusb uses the descriptor without taking ownership. It must stay open as long as `handle_`
    // does, and libusb_close leaves it to be closed separately.
    ASSERT_EQ(libusb_wrap_sys_device(context_, fd_, &handle_), LIBUSB_SUCCESS);
  }

  std::vector<Listed> ListDevices() {
    libusb_device** devices = nullptr;
    // A negative count is an error. The loop is then skipped and the result is an empty list,
    // which fails the comparison in the caller.
    const ssize_t count = libusb_get_device_list(context_, &devices);
    std::vector<Listed> listed;
    for (ssize_t i = 0; i < count; ++i) {
      libusb_device_descriptor descriptor{};
      libusb_get_device_descriptor(devices[i], &descriptor);
      std::uint8_t ports[7];
      // Returns 0 for a root hub and a negative code on error; the clamp to 0 below turns both
      // into an empty path.
      const int depth = libusb_get_port_numbers(devices[i], ports, 7);
      listed.push_back({libusb_get_bus_number(devices[i]),
                        libusb_get_device_address(devices[i]),
                        {ports, ports + std::max(depth, 0)},
                        descriptor.idVendor,
                        descriptor.idProduct});
    }
    // The 1 also drops the list's reference on each device. Nothing in `listed` points into them,
    // as every field was copied out.
    libusb_free_device_list(devices, 1);
    // Sorted so that callers can compare with a fixed list, whatever order libusb reports the
    // devices in.
    std::sort(listed.begin(), listed.end());
    return listed;
  }

  TestBed bed_;
  std::shared_ptr<EmulatedFtChip> chip_ = std::make_shared<EmulatedFtChip>();
  // Built from `bed_` and `chip_`, so it must be declared after them; destruction then runs in
  // reverse and takes the node away first.
  UsbfsDevice node_{bed_, kConverter, chip_};
  libusb_context* context_ = nullptr;
  // -1 stands for "not open", since 0 is a valid descriptor.
  int fd_ = -1;
  libusb_device_handle* handle_ = nullptr;
};

TEST_F(UsbfsDeviceTest, LibusbListsEveryDeviceWithItsPlaceAndIdentity) {
  EXPECT_EQ(ListDevices(), (std::vector<Listed>{
                               {1, 1, {}, 0x1d6b, 0x0002},
                               {1, 2, {1}, 0x05e3, 0x0608},
                               {1, 4, {1, 3}, 0x046d, 0xc52b},
                               {1, 5, {2}, 0x0403, 0x6001},
                           }));
}

TEST_F(UsbfsDeviceTest, WrappedNodeHasTheDevicesDescriptors) {
  OpenConverter();
  libusb_device_descriptor device{};
  ASSERT_EQ(libusb_get_device_descriptor(libusb_get_device(handle_), &device),
            LIBUSB_SUCCESS);
  EXPECT_EQ(device.idVendor, 0x0403);
  EXPECT_EQ(device.idProduct, 0x6001);
  libusb_config_descriptor* config = nullptr;
  // libusb allocates this descriptor, so it has to be freed below.
  ASSERT_EQ(
      libusb_get_active_config_descriptor(libusb_get_device(handle_), &config),
      LIBUSB_SUCCESS);
  EXPECT_EQ(config->bNumInterfaces, 1);
  EXPECT_EQ(config->interface[0].altsetting[0].bNumEndpoints, 2);
  EXPECT_EQ(config->interface[0].altsetting[0].bInterfaceClass, 0xFF);
  libusb_free_config_descriptor(config);
}

struct VendorCase {
  std::string name;
  // The top bit gives the direction: 0xC0 is a vendor request that reads from the device, 0x40 one
  // that sends to it.
  std::uint8_t request_type;
  std::uint8_t request;
  std::uint16_t value;
  std::uint16_t index;
  // Serves as wLength, as the buffer size and as the expected result, because libusb returns the
  // bytes of the data stage without the setup packet.
  std::uint16_t length;
  RequestKind kind;
  std::vector<std::uint8_t> answer;  // what an IN transfer brings back
};

void PrintTo(const VendorCase& c, std::ostream* os) { *os << c.name; }

class VendorRequestTest : public UsbfsDeviceTest,
                          public ::testing::WithParamInterface<VendorCase> {};

TEST_P(VendorRequestTest, ReachesTheChipAsSentAndBringsItsAnswerBack) {
  const VendorCase& c = GetParam();
  OpenConverter();
  // The filler differs from the expected answers, so a byte the transfer never wrote can't pass
  // for one it did.
  std::vector<std::uint8_t> data(c.length, 0xEE);

  const int result =
      libusb_control_transfer(handle_, c.request_type, c.request, c.value,
                              c.index, data.data(), c.length, 1000);

  EXPECT_EQ(result, c.length);
  const auto requests = chip_->Requests();
  // Exactly one: opening and wrapping the node must not have sent the chip a request of its own.
  // It is an ASSERT because the next checks index the first element.
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].kind, c.kind);
  EXPECT_EQ(requests[0].setup,
            (usbhost::SetupPacket{c.request_type, c.request, c.value, c.index,
                                  c.length}));
  EXPECT_EQ(data, c.answer);
}

// Words arrive low byte first: word 63 is 0x1100 + 63 = 0x113F, so the answer is 0x3F, 0x11. The
// names become part of the test names, which allow no spaces or dashes.
INSTANTIATE_TEST_SUITE_P(
    Requests, VendorRequestTest,
    ::testing::Values(
        VendorCase{"ReadFirstWord",
                   0xC0,
                   0x90,
                   0,
                   0,
                   2,
                   RequestKind::ReadWord,
                   {0x00, 0x11}},
        VendorCase{"ReadLastWord",
                   0xC0,
                   0x90,
                   0,
                   63,
                   2,
                   RequestKind::ReadWord,
                   {0x3F, 0x11}},
        VendorCase{
            "WriteWord", 0x40, 0x91, 0xBEEF, 7, 0, RequestKind::WriteWord, {}},
        VendorCase{"Erase", 0x40, 0x92, 0, 0, 0, RequestKind::Erase, {}}),
    [](const auto& info) { return info.param.name; });

TEST_F(UsbfsDeviceTest, WrittenWordIsInTheChip) {
  OpenConverter();
  ASSERT_EQ(
      libusb_control_transfer(handle_, 0x40, 0x91, 0xBEEF, 7, nullptr, 0, 1000),
      0);
  EXPECT_EQ(chip_->Contents()[7], 0xBEEF);
  // The neighbour keeps its initial value, so the write touched word 7 alone.
  EXPECT_EQ(chip_->Contents()[6], 0x1106);
}

TEST_F(UsbfsDeviceTest, StalledRequestIsAPipeErrorAndTheNextOneWorks) {
  chip_->FailRequest(RequestKind::Erase, 1);
  OpenConverter();
  EXPECT_EQ(
      libusb_control_transfer(handle_, 0x40, 0x92, 0, 0, nullptr, 0, 1000),
      LIBUSB_ERROR_PIPE);
  EXPECT_EQ(
      libusb_control_transfer(handle_, 0x40, 0x92, 0, 0, nullptr, 0, 1000), 0);
  // The chip records the refused erase as well as the one that worked.
  EXPECT_EQ(chip_->Requests().size(), 2u);
}

TEST_F(UsbfsDeviceTest, StandardRequestsAreAnsweredWithoutTheChip) {
  OpenConverter();
  std::uint8_t descriptor[18] = {};
  ASSERT_EQ(libusb_get_descriptor(handle_, LIBUSB_DT_DEVICE, 0, descriptor,
                                  sizeof descriptor),
            18);
  const Bytes expected = Descriptors(kConverter);
  EXPECT_EQ(Bytes(descriptor, descriptor + 18),
            Bytes(expected.begin(), expected.begin() + 18));
  int configuration = 0;
  EXPECT_EQ(libusb_get_configuration(handle_, &configuration), LIBUSB_SUCCESS);
  EXPECT_EQ(configuration, 1);
  EXPECT_TRUE(chip_->Requests().empty());
}

TEST_F(UsbfsDeviceTest, UnpluggedDeviceRefusesEveryTransfer) {
  OpenConverter();
  node_.Unplug();
  std::uint8_t word[2];
  EXPECT_EQ(libusb_control_transfer(handle_, 0xC0, 0x90, 0, 0, word, 2, 1000),
            LIBUSB_ERROR_NO_DEVICE);
  EXPECT_EQ(
      libusb_control_transfer(handle_, 0x40, 0x92, 0, 0, nullptr, 0, 1000),
      LIBUSB_ERROR_NO_DEVICE);
  EXPECT_TRUE(chip_->Requests().empty());
}

// libusb discards a URB whose timeout passes; the node hands it back as
// discarded and the connection goes on working.
TEST_F(UsbfsDeviceTest, UnansweredTransferTimesOutAndIsDiscarded) {
  // Counts transfers from the first one: the erase is left unanswered and the read after it is
  // served.
  node_.NeverComplete(1);
  OpenConverter();
  EXPECT_EQ(libusb_control_transfer(handle_, 0x40, 0x92, 0, 0, nullptr, 0, 50),
            LIBUSB_ERROR_TIMEOUT);
  std::uint8_t word[2] = {};
  EXPECT_EQ(libusb_control_transfer(handle_, 0xC0, 0x90, 0, 3, word, 2, 1000),
            2);
  EXPECT_EQ(word[0], 0x03);
  EXPECT_EQ(word[1], 0x11);
  ASSERT_EQ(chip_->Requests().size(), 1u);  // the unanswered erase never ran
  EXPECT_EQ(chip_->Requests()[0].kind, RequestKind::ReadWord);
}

// A device fallen silent answers nothing more, on any connection.
TEST_F(UsbfsDeviceTest, SilentDeviceLetsEveryTransferFromThenOnTimeOut) {
  // The read is the first transfer and is answered; the second and those after it are not.
  node_.FallSilent(2);
  OpenConverter();
  std::uint8_t word[2] = {};
  EXPECT_EQ(libusb_control_transfer(handle_, 0xC0, 0x90, 0, 3, word, 2, 1000),
            2);
  for (int attempt = 0; attempt < 2; ++attempt) {
    EXPECT_EQ(
        libusb_control_transfer(handle_, 0x40, 0x92, 0, 0, nullptr, 0, 50),
        LIBUSB_ERROR_TIMEOUT);
  }
  EXPECT_EQ(chip_->Requests().size(), 1u);  // neither erase ran
  // The node's own record includes transfers it left unanswered, so both erases appear here though
  // the chip saw neither.
  const auto transfers = node_.Transfers();
  EXPECT_EQ(std::count_if(transfers.begin(), transfers.end(),
                          [](const usbhost::SetupPacket& setup) {
                            return setup.bRequest == 0x92;
                          }),
            2);
}

TEST_F(UsbfsDeviceTest, TransfersHeldUntilUnpluggedFailAsDisconnected) {
  node_.HoldTransfer(2);
  OpenConverter();
  std::uint8_t word[2];
  ASSERT_EQ(libusb_control_transfer(handle_, 0xC0, 0x90, 0, 0, word, 2, 1000),
            2);
  // 0 is what a successful erase would return, so the check at the end passes only if the thread
  // stored the error.
  int held_result = 0;
  {
    // The jthread joins at the end of this block, so `held_result` is read only after the sender
    // has written it.
    std::jthread sender([&] {
      held_result =
          libusb_control_transfer(handle_, 0x40, 0x92, 0, 0, nullptr, 0, 5000);
      // Called only once the transfer has returned, so it can't cut the wait short while the
      // transfer is still under way.
      node_.StopWaiting();
    });
    ASSERT_TRUE(node_.WaitUntilHeld());
    EXPECT_EQ(chip_->Requests().size(), 1u);
    // Has to happen inside the block: the join would otherwise sit out the 5-second timeout, and
    // the result would be a timeout instead of a lost device.
    node_.Unplug();
  }
  EXPECT_EQ(held_result, LIBUSB_ERROR_NO_DEVICE);
  EXPECT_EQ(chip_->Requests().size(), 1u);
}

// Every open reads the descriptors from the start, however many opens and
// closes came before (umockdev reuses its client objects' addresses).
TEST_F(UsbfsDeviceTest, EveryOpenOfTheNodeReadsTheWholeDescriptors) {
  for (int open_count = 1; open_count <= 30; ++open_count) {
    SCOPED_TRACE(open_count);
    OpenConverter();
    libusb_device_descriptor device{};
    ASSERT_EQ(libusb_get_device_descriptor(libusb_get_device(handle_), &device),
              LIBUSB_SUCCESS);
    EXPECT_EQ(device.idProduct, 0x6001);
    libusb_close(handle_);
    // Cleared, like `fd_` below, so that TearDown doesn't close either a second time after the
    // last round.
    handle_ = nullptr;
    close(fd_);
    fd_ = -1;
  }
}

// The lock that keeps a second opener out works on emulated nodes as on
// real ones.
TEST_F(UsbfsDeviceTest, NodeTakesOneExclusiveLockAtATime) {
  const int first = open(NodePath(kConverter).c_str(), O_RDWR | O_CLOEXEC);
  // A second open, not a dup: flock locks belong to the open file description, so two separate
  // opens conflict even within one process.
  const int second = open(NodePath(kConverter).c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(first, 0);
  ASSERT_GE(second, 0);
  EXPECT_EQ(flock(first, LOCK_EX | LOCK_NB), 0);
  errno = 0;
  // LOCK_NB makes the call fail at once; without it the test would block on its own first lock.
  EXPECT_EQ(flock(second, LOCK_EX | LOCK_NB), -1);
  EXPECT_EQ(errno, EWOULDBLOCK);
  // Closing the only descriptor of that open releases its lock, so the second one can now take it.
  close(first);
  EXPECT_EQ(flock(second, LOCK_EX | LOCK_NB), 0);
  close(second);
}

}  // namespace
}  // namespace emulated_usb
