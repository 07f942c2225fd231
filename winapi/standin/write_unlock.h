// SPDX-License-Identifier: MIT
// What the driver does so that word writes take on every chip that can take
// them: a genuine FT232R ignores them unless its latency timer holds 0x77
// first. Before the first write on an open device the driver reads the
// latency timer, sets 0x77 and reads it back; before the device is closed
// it sets the old value again, whatever became of the run. A chip without
// a latency timer (FT232AM) stalls the first read and is written without.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>

#include "usb_host.h"

namespace winapi_standin {

class WriteUnlock {
 public:
  // Unlocks once per open device; later calls do nothing. Failures are not
  // the write's: it is sent anyway and reports its own outcome.
  void BeforeWrite(usbhost::UsbConnection& device);

  // Sets the latency timer back if BeforeWrite changed it.
  void Undo(usbhost::UsbConnection& device);

 private:
  std::mutex mutex_;
  bool tried_ = false;
  std::optional<std::uint8_t> old_latency_;  // set once 0x77 went in
};

}  // namespace winapi_standin
