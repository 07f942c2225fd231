// SPDX-License-Identifier: MIT
// A USB/IP client for the tests, as vhci-hcd and the usbip tool speak to a
// server: its bytes are laid out here, independently of the server's own
// wire format, so that a mistake in either shows. Every wait has a deadline
// far beyond what a working server needs, so a hang fails rather than
// blocks.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace usbip_test {

using Bytes = std::vector<std::uint8_t>;

// Budget for one whole Read, however many pieces its bytes arrive in. A call that makes several
// Reads, such as DeviceList, gets a new one for each.
constexpr auto kPatience = std::chrono::seconds(20);
constexpr std::int32_t kStall = -32;
constexpr std::int32_t kUnlinked = -104;
constexpr std::uint32_t kOut = 0;
constexpr std::uint32_t kIn = 1;

// Big-endian, as every field outside the setup packet is: 0x0111 goes out as 01 11. Submit lays
// out the setup packet itself.
inline void Put16(Bytes& out, std::uint16_t value) {
  out.push_back(static_cast<std::uint8_t>(value >> 8));
  out.push_back(static_cast<std::uint8_t>(value));
}

inline void Put32(Bytes& out, std::uint32_t value) {
  Put16(out, static_cast<std::uint16_t>(value >> 16));
  Put16(out, static_cast<std::uint16_t>(value));
}

// No bounds check: `at + 1` must lie inside `in`. Callers use fixed offsets into a Read of known
// size.
inline std::uint16_t Get16(const Bytes& in, std::size_t at) {
  return static_cast<std::uint16_t>(in[at] << 8 | in[at + 1]);
}

inline std::uint32_t Get32(const Bytes& in, std::size_t at) {
  // Widened before the shift: a 16-bit half would be promoted to a signed int, too narrow for
  // 0xFFFF << 16, the top half of a status such as -32.
  return static_cast<std::uint32_t>(Get16(in, at)) << 16 | Get16(in, at + 2);
}

// A control transfer's setup stage.
struct ControlSetup {
  std::uint8_t type;
  std::uint8_t request;
  std::uint16_t value;
  std::uint16_t index;
  std::uint16_t length;
};

// What the device list and an import tell of a device.
struct Listed {
  std::string busid;
  std::uint32_t busnum;
  std::uint32_t devnum;
  std::uint32_t speed;
  std::uint16_t vendor;
  std::uint16_t product;
  std::uint16_t release;
  std::uint8_t num_interfaces;
  Bytes interface;  // class, subclass, protocol, padding (the list only)
};

struct ImportReply {
  // The device is filled only when this is 0.
  std::optional<std::uint32_t> status;  // none: no reply at all
  Listed device{};
};

// One RET_SUBMIT or RET_UNLINK.
struct Reply {
  std::uint32_t command;
  std::uint32_t seqnum;
  std::int32_t status;
  std::uint32_t actual_length;
  Bytes data;
};

class Client {
 public:
  // A failed connection is not thrown but leaves socket_ at -1, which Connected() reports.
  explicit Client(std::uint16_t port) {
    socket_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(socket_, reinterpret_cast<sockaddr*>(&address),
                sizeof address) != 0) {
      close(socket_);
      socket_ = -1;
    }
  }
  ~Client() {
    if (socket_ >= 0) close(socket_);
  }
  // A copy would close the same descriptor a second time.
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  bool Connected() const { return socket_ >= 0; }

  bool Send(const Bytes& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
      // May take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a connection the
      // server has closed into a false return; the default SIGPIPE would end the test program.
      const ssize_t sent =
          send(socket_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
      if (sent <= 0) return false;
      done += static_cast<std::size_t>(sent);
    }
    return true;
  }

  // Exactly `size` bytes, or none if the connection ended or the patience
  // ran out first.
  std::optional<Bytes> Read(std::size_t size) {
    Bytes bytes(size);
    std::size_t done = 0;
    // Set once, outside the loop, so a server that trickles bytes cannot extend the wait.
    const auto give_up = std::chrono::steady_clock::now() + kPatience;
    while (done < size) {
      if (!Readable(give_up)) return std::nullopt;
      const ssize_t got = recv(socket_, bytes.data() + done, size - done, 0);
      // 0 is the server's close, a negative value an error; bytes already received are dropped in
      // both cases.
      if (got <= 0) return std::nullopt;
      done += static_cast<std::size_t>(got);
    }
    return bytes;
  }

  // Whether the server closed the connection (with nothing more to read).
  bool ClosedByServer() {
    std::uint8_t byte;
    if (!Readable(std::chrono::steady_clock::now() + kPatience)) return false;
    // A reset counts as closed too. If a byte was waiting, the answer is false and that byte is
    // consumed, so later replies would be read out of step.
    return recv(socket_, &byte, 1, 0) <= 0;
  }

  void Disconnect() {
    close(socket_);
    // Keeps the destructor from closing the number again, when it may already belong to another
    // descriptor.
    socket_ = -1;
  }

  std::optional<std::vector<Listed>> DeviceList() {
    Bytes request;
    Put16(request, 0x0111);
    Put16(request, 0x8005);
    Put32(request, 0);
    if (!Send(request)) return std::nullopt;
    // The 8-byte operation header and the device count. The reply's code is the request's without
    // its 0x8000 bit.
    const auto head = Read(12);
    if (!head || Get16(*head, 0) != 0x0111 || Get16(*head, 2) != 0x0005 ||
        Get32(*head, 4) != 0) {
      return std::nullopt;
    }
    std::vector<Listed> devices;
    for (std::uint32_t n = Get32(*head, 8); n > 0; --n) {
      auto device = ReadDevice();
      if (!device) return std::nullopt;
      // Each interface adds 4 bytes after the record. Left unread, they would be taken for the
      // start of the next device.
      for (int i = 0; i < device->num_interfaces; ++i) {
        const auto interface = Read(4);
        if (!interface) return std::nullopt;
        device->interface.insert(device->interface.end(), interface->begin(),
                                 interface->end());
      }
      devices.push_back(*device);
    }
    return devices;
  }

  ImportReply Import(const std::string& busid) {
    Bytes request;
    Put16(request, 0x0111);
    Put16(request, 0x8003);
    Put32(request, 0);
    // Zero-filled, so an id of up to 31 characters ends in a NUL. The id must not exceed the
    // field's 32 bytes.
    Bytes field(32, 0);
    std::copy(busid.begin(), busid.end(), field.begin());
    request.insert(request.end(), field.begin(), field.end());
    ImportReply reply;
    // Only the header at first: a refused import is taken to end there, and waiting for a device
    // record would use up the patience.
    const auto head = Send(request) ? Read(8) : std::nullopt;
    if (!head || Get16(*head, 0) != 0x0111 || Get16(*head, 2) != 0x0003) {
      return reply;
    }
    reply.status = Get32(*head, 4);
    if (*reply.status != 0) return reply;
    const auto device = ReadDevice();
    // Drops the status 0 stored above, so a reply cut short reads as no reply and not as a
    // success.
    if (!device) return {};
    reply.device = *device;
    // Bus 1, device 2 gives 0x00010002. Header puts it in every later command.
    devid_ = device->busnum << 16 | device->devnum;
    return reply;
  }

  // CMD_SUBMIT; `out` is sent after the header for an OUT transfer.
  bool Submit(std::uint32_t seqnum, std::uint32_t endpoint,
              std::uint32_t direction, const ControlSetup& setup,
              std::uint32_t length, const Bytes& out = {}) {
    // Header's 20 bytes, five words and the 8-byte setup make the 48 of a URB header. `length` is
    // sent as given and is not compared with the size of `out`.
    Bytes bytes = Header(1, seqnum, endpoint, direction);
    Put32(bytes, 0);       // transfer flags
    Put32(bytes, length);  // transfer buffer length
    Put32(bytes, 0);       // start frame
    Put32(bytes, 0);       // isochronous packets
    Put32(bytes, 0);       // interval
    // The setup's 16-bit fields go low byte first, as on the USB bus, so Put16 would swap them:
    // value 0x0300 is sent as 00 03.
    bytes.insert(bytes.end(), {setup.type, setup.request,
                               static_cast<std::uint8_t>(setup.value & 0xFF),
                               static_cast<std::uint8_t>(setup.value >> 8),
                               static_cast<std::uint8_t>(setup.index & 0xFF),
                               static_cast<std::uint8_t>(setup.index >> 8),
                               static_cast<std::uint8_t>(setup.length & 0xFF),
                               static_cast<std::uint8_t>(setup.length >> 8)});
    if (direction == kOut) bytes.insert(bytes.end(), out.begin(), out.end());
    // Next needs this to tell whether data follows the reply, since the server leaves the reply's
    // direction zero.
    directions_[seqnum] = direction;
    return Send(bytes);
  }

  // The unlink has a seqnum of its own; `target` is that of the URB to take back.
  bool Unlink(std::uint32_t seqnum, std::uint32_t target) {
    Bytes bytes = Header(2, seqnum, 0, 0);
    Put32(bytes, target);
    // 20 bytes of header and 4 of target, padded to the size a submit's header has.
    bytes.resize(48, 0);
    return Send(bytes);
  }

  // The next RET_SUBMIT or RET_UNLINK, with an IN transfer's data.
  std::optional<Reply> Next() {
    const auto head = Read(48);
    if (!head) return std::nullopt;
    Reply reply{Get32(*head, 0),
                Get32(*head, 4),
                static_cast<std::int32_t>(Get32(*head, 20)),
                0,
                {}};
    if (reply.command == 3) {
      reply.actual_length = Get32(*head, 24);
      // An OUT reply can carry a length as well, but no data follows it; reading some would
      // swallow the next reply. A seqnum never submitted is looked up as 0, which is kOut.
      if (directions_[reply.seqnum] == kIn && reply.actual_length > 0) {
        const auto data = Read(reply.actual_length);
        if (!data) return std::nullopt;
        reply.data = *data;
      }
    }
    return reply;
  }

  // A control transfer on endpoint 0 and its answer.
  std::optional<Reply> Control(const ControlSetup& setup,
                               const Bytes& out = {}) {
    const std::uint32_t seqnum = ++last_seqnum_;
    // Bit 7 of the request type is the direction: 0xC0 is IN, 0x40 is OUT.
    const std::uint32_t direction = setup.type & 0x80 ? kIn : kOut;
    if (!Submit(seqnum, 0, direction, setup, setup.length, out)) {
      return std::nullopt;
    }
    auto reply = Next();
    // Expects no other URB to be pending: another's reply arriving first is consumed and gives
    // none.
    if (!reply || reply->seqnum != seqnum) return std::nullopt;
    return reply;
  }

  // Shares Control's counter, so that URBs submitted by hand do not reuse its numbers.
  std::uint32_t NextSeqnum() { return ++last_seqnum_; }
  // Replaces the id of the last import until another import succeeds.
  void SetDevId(std::uint32_t devid) { devid_ = devid; }

 private:
  Bytes Header(std::uint32_t command, std::uint32_t seqnum,
               std::uint32_t endpoint, std::uint32_t direction) const {
    Bytes bytes;
    Put32(bytes, command);
    Put32(bytes, seqnum);
    Put32(bytes, devid_);
    Put32(bytes, direction);
    Put32(bytes, endpoint);
    return bytes;
  }

  bool Readable(std::chrono::steady_clock::time_point give_up) const {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        give_up - std::chrono::steady_clock::now());
    pollfd entry = {socket_, POLLIN, 0};
    // The check for time left must come first, as poll takes a negative timeout to mean no limit.
    // A hang-up also makes poll return above 0, and recv then reports it.
    return left.count() > 0 &&
           poll(&entry, 1, static_cast<int>(left.count())) > 0;
  }

  std::optional<Listed> ReadDevice() {
    // Path, bus id, then 24 bytes: three words, three 16-bit fields and six single bytes. The path
    // is skipped.
    const auto bytes = Read(256 + 32 + 24);
    if (!bytes) return std::nullopt;
    Listed device;
    device.busid = std::string(reinterpret_cast<const char*>(&(*bytes)[256]));
    device.busnum = Get32(*bytes, 288);
    device.devnum = Get32(*bytes, 292);
    device.speed = Get32(*bytes, 296);
    device.vendor = Get16(*bytes, 300);
    device.product = Get16(*bytes, 302);
    device.release = Get16(*bytes, 304);
    // The record's last byte, after class, subclass, protocol, configuration value and number of
    // configurations.
    device.num_interfaces = (*bytes)[311];
    return device;
  }

  int socket_ = -1;
  std::uint32_t devid_ = 0;
  std::uint32_t last_seqnum_ = 0;
  std::map<std::uint32_t, std::uint32_t> directions_;
};

}  // namespace usbip_test
