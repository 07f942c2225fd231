// SPDX-License-Identifier: MIT
#include "server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "device_session.h"
#include "socket_io.h"
#include "usb_descriptors.h"
#include "wire_format.h"

namespace usbip_converter {
namespace {

// Accepts loopback connections and runs one USB/IP operation on each: a list of the devices free
// to import, or the import of one. The accepting thread starts a thread per connection, which
// reads the header, then answers the list or stays in a DeviceSession until the import ends.
// Callers reach devices by bus id through Find, also from other threads. One mutex guards the
// device list and the connection list with its done flags, and is not held during socket reads and
// writes. Shutdown stops the accepting thread first, then the connections.
constexpr std::uint8_t kVendorInterface = 0xFF;
// After a failed accept (out of descriptors, say), wait this long before
// the next try rather than spin on a listener that stays readable.
constexpr int kAcceptRetryMs = 100;

// Values are matched to DeviceSummary by position, so their order must follow it. Port 2 gives a
// path ending in "usb1/1-2" and the bus id "1-2".
DeviceSummary SummaryOf(const ExportedDevice& device,
                        const UsbDescriptors& descriptors) {
  return {"/sys/devices/platform/usbip-converter/usb1/" + device.BusId(),
          device.BusId(),
          1,
          device.Port(),
          descriptors.vendor,
          descriptors.product,
          descriptors.release,
          1,
          kVendorInterface};
}

}  // namespace

Server::Server(std::uint16_t port) {
  Listen(port);
  if (port_ == 0) return;
  // The thread starts only once both descriptors exist, so a joinable acceptor_ tells the
  // destructor that wake_ can be written. If the eventfd fails, port_ goes back to 0 and the
  // caller sees the same failure as for a port it could not get.
  wake_ = eventfd(0, EFD_CLOEXEC);
  if (wake_ < 0) {
    port_ = 0;
    return;
  }
  acceptor_ = std::thread([this] { Accept(); });
}

void Server::Listen(std::uint16_t port) {
  listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener_ < 0) return;
  const int on = 1;
  setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  // An early return leaves port_ at 0, which is how failure is reported; the destructor still
  // closes the listener. For port 0 the kernel picks the number at bind, so it has to be read back
  // with getsockname.
  if (bind(listener_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
      listen(listener_, SOMAXCONN) != 0 ||
      getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) !=
          0) {
    return;
  }
  port_ = ntohs(address.sin_port);
}

Server::~Server() {
  if (acceptor_.joinable()) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    const std::uint64_t one = 1;
    if (write(wake_, &one, sizeof one) != sizeof one) {
      // An eventfd's counter takes a one without fail; nothing to recover.
    }
    // Joined before connections_ is walked, so that no connection can be added after the shutdown
    // pass and then be joined while its client keeps it open.
    acceptor_.join();
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (Connection& connection : connections_) {
      // Shut down rather than closed: this wakes a thread blocked on the socket, and that thread
      // still closes it itself. A done connection is skipped because its descriptor may already be
      // closed and its number reused.
      if (!connection.done) shutdown(connection.socket, SHUT_RDWR);
    }
  }
  // No thread adds a connection any more.
  for (Connection& connection : connections_) connection.thread.join();
  if (wake_ >= 0) close(wake_);
  if (listener_ >= 0) close(listener_);
}

std::string Server::Export(
    std::shared_ptr<virtual_converter::EmulatedFtChip> chip) {
  // Held from the count to the push_back, so two exports at once cannot get the same number. The
  // first converter gets port 1 and bus id "1-1".
  std::lock_guard<std::mutex> lock(mutex_);
  const std::uint32_t port = static_cast<std::uint32_t>(devices_.size() + 1);
  const std::string busid = "1-" + std::to_string(port);
  devices_.push_back(
      std::make_unique<ExportedDevice>(busid, port, std::move(chip)));
  return busid;
}

void Server::Withdraw(const std::string& busid) {
  // An unknown bus id is ignored, here and in the two fault setters below.
  if (ExportedDevice* device = Find(busid)) device->Disconnect();
}

void Server::SilentFrom(const std::string& busid,
                        virtual_converter::RequestKind kind, int nth) {
  if (ExportedDevice* device = Find(busid)) device->SilentFrom(kind, nth);
}

void Server::UnplugAt(const std::string& busid,
                      virtual_converter::RequestKind kind, int nth) {
  if (ExportedDevice* device = Find(busid)) device->UnplugAt(kind, nth);
}

std::vector<ControlRecord> Server::ControlLog(const std::string& busid) const {
  const ExportedDevice* device = Find(busid);
  return device ? device->ControlLog() : std::vector<ControlRecord>{};
}

bool Server::Imported(const std::string& busid) const {
  const ExportedDevice* device = Find(busid);
  return device && device->Imported();
}

// The pointer is used after the mutex is released. That holds because devices are never removed,
// and growth of the vector moves the unique_ptrs, not the devices.
ExportedDevice* Server::Find(const std::string& busid) const {
  std::lock_guard<std::mutex> lock(mutex_);
  for (const auto& device : devices_) {
    if (device->BusId() == busid) return device.get();
  }
  return nullptr;
}

void Server::Accept() {
  for (;;) {
    pollfd entries[2] = {{listener_, POLLIN, 0}, {wake_, POLLIN, 0}};
    if (poll(entries, 2, -1) < 0 && errno != EINTR) return;
    // The eventfd is never read, so once written it stays readable and is seen here even if it
    // first ended the retry pause below.
    if (entries[1].revents) return;
    if (!entries[0].revents) continue;
    const int socket = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (socket < 0) {
      if (errno != EINTR && errno != ECONNABORTED && errno != EAGAIN) {
        // Polls the eventfd instead of sleeping, so a stop cuts the pause short.
        poll(&entries[1], 1, kAcceptRetryMs);
      }
      continue;
    }
    // URBs are small and each waits for its answer.
    const int on = 1;
    setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    JoinFinished();
    std::lock_guard<std::mutex> lock(mutex_);
    connections_.push_back({std::thread(), socket, false});
    Connection& connection = connections_.back();
    // The thread keeps a reference to its list element, which stays good because a std::list does
    // not move elements as others come and go. The mutex is still held, so Serve cannot set done
    // before the thread is stored.
    connection.thread = std::thread([this, &connection] { Serve(connection); });
  }
}

void Server::JoinFinished() {
  std::list<Connection> finished;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto it = connections_.begin(); it != connections_.end();) {
      const auto next = std::next(it);
      // Splicing moves the node itself, so the reference held by its thread stays good. The
      // successor is taken beforehand because `it` then belongs to the other list.
      if (it->done) finished.splice(finished.end(), connections_, it);
      it = next;
    }
  }
  for (Connection& connection : finished) connection.thread.join();
}

void Server::Serve(Connection& connection) {
  const int socket = connection.socket;
  std::uint8_t bytes[kOperationHeaderSize];
  if (ReadExactly(socket, bytes, sizeof bytes)) {
    const OperationHeader header = ParseOperationHeader(bytes);
    // Another version or code gets no reply; the connection is just closed.
    if (header.version == kProtocolVersion) {
      if (header.code == kRequestDeviceList) ListDevices(socket);
      if (header.code == kRequestImport) Import(socket);
    }
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Set before the close, so the destructor never shuts down a descriptor number that has passed
    // to something else.
    connection.done = true;
  }
  close(socket);
}

void Server::ListDevices(int socket) const {
  // Collected first because the count precedes the entries and must match them. A listed device
  // may still be claimed before the client asks for it; Import then answers busy.
  std::vector<const ExportedDevice*> listed;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& device : devices_) {
      if (!device->Imported()) listed.push_back(device.get());
    }
  }
  Bytes reply;
  AppendDeviceListHeader(reply, static_cast<std::uint32_t>(listed.size()));
  for (const ExportedDevice* device : listed) {
    AppendDeviceSummary(
        reply, SummaryOf(*device, DescriptorsOf(device->Chip())), true);
  }
  WriteAll(socket, reply);
}

void Server::Import(int socket) {
  std::uint8_t field[kBusIdSize];
  if (!ReadExactly(socket, field, sizeof field)) return;
  const std::optional<std::string> busid = ParseBusId(field);
  if (!busid) return;
  ExportedDevice* device = Find(*busid);
  Bytes reply;
  if (!device || !device->Claim(socket)) {
    AppendOperationHeader(reply, kReplyImport,
                          device ? kDeviceBusy : kNoSuchDevice);
    WriteAll(socket, reply);
    return;
  }
  // Read once per import, after the claim, so the reply and the session describe the same device.
  UsbDescriptors descriptors = DescriptorsOf(device->Chip());
  AppendOperationHeader(reply, kReplyImport, kOperationOk);
  AppendDeviceSummary(reply, SummaryOf(*device, descriptors), false);
  if (WriteAll(socket, reply)) {
    DeviceSession(socket, *device, std::move(descriptors)).Run();
  }
  // Reached also when the reply could not be sent, or the device would stay busy. The socket is
  // still open here; Serve closes it after this returns.
  device->Release();
}

}  // namespace usbip_converter
