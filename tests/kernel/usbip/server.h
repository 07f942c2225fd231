// SPDX-License-Identifier: MIT
// A USB/IP server, the side a remote usbipd plays, whose devices are
// emulated converters: a kernel's vhci-hcd (through `usbip attach`) imports
// one and meets it as a USB device, which ftdi_sio binds as a serial port.
// It listens on 127.0.0.1 and serves each connection on a thread of its
// own. Every member may be called from any thread; nothing throws.
//
// Each exported converter is on bus 1 at port N (bus id "1-N", N from 1 in
// the order of export) and enumerates at full speed with the descriptors
// its chip's EEPROM gives when it is imported (usb_descriptors.h): a detach
// and a new attach act as a replug. Endpoint 0 answers the standard
// requests itself, the serial port's vendor requests ftdi_sio sends from
// its side of the chip (serial_port.h), and hands the EEPROM's, the latency
// timer's and every other vendor request to the chip, whose profile
// decides; a stall is status -EPIPE. Bulk OUT data comes back on bulk IN.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "emulated_ft_chip.h"
#include "exported_device.h"

namespace usbip_converter {

// usbip's own port.
constexpr std::uint16_t kUsbipPort = 3240;

class Server {
 public:
  // Listens on 127.0.0.1 at `port`, or at a free one for 0.
  explicit Server(std::uint16_t port);
  // Ends every connection (a client still attached sees its device go) and
  // joins every thread; a client that holds a connection open cannot stop
  // it.
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // The port listened on; 0 when the server could not listen there.
  std::uint16_t Port() const { return port_; }

  // Exports a converter and returns its bus id.
  std::string Export(std::shared_ptr<virtual_converter::EmulatedFtChip> chip);

  // Unplugs the converter: its connection, if one imported it, is closed
  // now, and once this returns the converter may be imported again (a
  // replug); it stays exported. A detach by the client does the same.
  void Withdraw(const std::string& busid);

  // Faults, counted by the chip's kinds of request (virtual_converter::
  // KindOf) as they arrive over every import since the export, 1 for the
  // first. Standard and serial-port requests count as Other.
  //
  // From the `nth` request of `kind` on, the converter answers nothing
  // more on that connection: neither that control request nor any later
  // one or bulk transfer, and none reaches the chip; unlinks are still
  // answered (-ECONNRESET), so a kernel's timeouts end. A later import
  // answers again until a request of that kind arrives.
  void SilentFrom(const std::string& busid, virtual_converter::RequestKind kind,
                  int nth);
  // At the `nth` request of `kind` the connection is closed instead of an
  // answer, which a kernel takes as the device unplugged; the request does
  // not reach the chip. The converter may be imported again.
  void UnplugAt(const std::string& busid, virtual_converter::RequestKind kind,
                int nth);

  // Every control request the converter met, over every import, in order.
  std::vector<ControlRecord> ControlLog(const std::string& busid) const;
  bool Imported(const std::string& busid) const;

 private:
  struct Connection {
    std::thread thread;
    int socket;
    bool done;
  };

  void Listen(std::uint16_t port);
  void Accept();
  void Serve(Connection& connection);
  void ListDevices(int socket) const;
  void Import(int socket);
  ExportedDevice* Find(const std::string& busid) const;
  void JoinFinished();

  std::uint16_t port_ = 0;
  int listener_ = -1;
  int wake_ = -1;  // an eventfd that tells the accepting thread to stop
  mutable std::mutex mutex_;
  // Never shrinks, so a pointer to a device stays good.
  std::vector<std::unique_ptr<ExportedDevice>> devices_;
  std::list<Connection> connections_;
  bool stopping_ = false;
  std::thread acceptor_;
};

}  // namespace usbip_converter
