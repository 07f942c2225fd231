// SPDX-License-Identifier: MIT
// One converter the server exports: its chip, its place on the bus, the
// connection that imported it (if one has), the faults it is told to show,
// and its log of control requests, kept over every import.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "emulated_ft_chip.h"

namespace usbip_converter {

// What became of a control request.
enum class ControlOutcome {
  Answered,   // with `status`
  Withheld,   // never answered: the device had gone silent
  Unplugged,  // the connection was closed instead of an answer
};

struct ControlRecord {
  usbhost::SetupPacket setup;
  ControlOutcome outcome;
  std::int32_t status;  // the URB status when answered: 0 or -EPIPE
};

// What the next control request meets, by the faults set.
enum class Fault { None, Silence, Unplug };

class ExportedDevice {
 public:
  ExportedDevice(std::string busid, std::uint32_t port,
                 std::shared_ptr<virtual_converter::EmulatedFtChip> chip)
      : busid_(std::move(busid)), port_(port), chip_(std::move(chip)) {}

  const std::string& BusId() const { return busid_; }
  std::uint32_t Port() const { return port_; }
  // The device's devid in URB headers: its bus (1) and device number.
  std::uint32_t DevId() const { return 1u << 16 | port_; }
  virtual_converter::EmulatedFtChip& Chip() const { return *chip_; }

  // Takes the device for the connection on `socket`; false while another
  // holds it.
  bool Claim(int socket);
  // Gives it back once the connection has ended, before its socket closes.
  void Release();
  bool Imported() const;
  // Ends the importing connection, if any, and waits until it has let go.
  void Disconnect();

  void SilentFrom(virtual_converter::RequestKind kind, int nth);
  void UnplugAt(virtual_converter::RequestKind kind, int nth);
  // Counts a control request of `kind` as it arrives and says which fault,
  // if any, it meets.
  Fault Arrive(virtual_converter::RequestKind kind);

  void Record(const ControlRecord& record);
  std::vector<ControlRecord> ControlLog() const;

 private:
  const std::string busid_;
  const std::uint32_t port_;
  const std::shared_ptr<virtual_converter::EmulatedFtChip> chip_;
  mutable std::mutex mutex_;
  std::condition_variable released_;
  int socket_ = -1;  // the importing connection's; -1 when none
  std::map<virtual_converter::RequestKind, int> arrived_;
  std::map<virtual_converter::RequestKind, int> silent_from_;
  std::map<virtual_converter::RequestKind, int> unplug_at_;
  std::vector<ControlRecord> log_;
};

}  // namespace usbip_converter
