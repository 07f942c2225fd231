// The one narrow interface between the platform stand-in and a USB host:
// which devices are present, opening one exclusively, and control transfers
// on endpoint 0. The virtual converter's bus and (on Linux) a real host
// implement it; the kernel stand-in is its only caller.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace usbhost {

// Outcome of a host operation. The platform stand-in translates these into
// the platform's error codes in one place.
enum class Status {
  Ok,
  NotFound,      // no present device has that path
  Busy,          // another opener holds the device
  AccessDenied,  // the user may not open the device
  Stall,         // the device refused the request
  Disconnected,  // the device went away
  Timeout,       // the device did not answer in time
  IoError,       // any other failure of the host
};

// The eight-byte setup stage of a control transfer.
struct SetupPacket {
  std::uint8_t bmRequestType;
  std::uint8_t bRequest;
  std::uint16_t wValue;
  std::uint16_t wIndex;
  std::uint16_t wLength;
};

// Direction bit of bmRequestType: set for device-to-host transfers.
constexpr std::uint8_t kDirectionIn = 0x80;

struct TransferResult {
  Status status;
  std::uint16_t transferred;  // bytes moved in the data stage
};

// An exclusively opened device. Destroying it releases the device.
class UsbConnection {
 public:
  virtual ~UsbConnection() = default;

  // Sends one control transfer and blocks until it has finished. `data`
  // holds setup.wLength bytes: filled by an IN transfer, sent by an OUT one.
  virtual TransferResult ControlTransfer(const SetupPacket& setup,
                                         std::uint8_t* data) = 0;
};

// How far the host got in describing one present device. Besides a working
// entry, a host can fail to list the device's interface at all, to say how
// long its path is, or to hand the path out.
enum class Listing { Ok, NoInterface, NoPathSize, NoPath };

struct DeviceEntry {
  std::string path;
  Listing listing = Listing::Ok;
};

// The devices present at one moment, in the host's order.
struct DeviceList {
  Status status = Status::Ok;  // not Ok: no list could be made at all
  std::vector<DeviceEntry> devices;
  // The host answers errors for every index past the last device instead of
  // saying that there are no more.
  bool fails_past_end = false;
};

struct OpenResult {
  Status status;
  std::unique_ptr<UsbConnection> connection;  // set when status is Ok
};

class UsbHost {
 public:
  virtual ~UsbHost() = default;

  // The devices present now, in the host's stable order.
  virtual DeviceList PresentDevices() = 0;

  // Opens the device with that path for this caller alone.
  virtual OpenResult Open(const std::string& path) = 0;
};

// The host that the platform stand-in talks to. With none installed, no
// device is present.
UsbHost& InstalledHost();

// Installs `host` (nullptr: none) and returns the one it replaces. The host
// must outlive every connection opened through it.
UsbHost* InstallHost(UsbHost* host);

// Installs a host for the lifetime of this object, then restores the
// previous one.
class ScopedHost {
 public:
  explicit ScopedHost(UsbHost& host) : previous_(InstallHost(&host)) {}
  ~ScopedHost() { InstallHost(previous_); }
  ScopedHost(const ScopedHost&) = delete;
  ScopedHost& operator=(const ScopedHost&) = delete;

 private:
  UsbHost* previous_;
};

}  // namespace usbhost
