// SPDX-License-Identifier: MIT
// A converter's tty as a user's terminal program uses it: opened raw, bytes
// written and read back (the emulated converter loops its data back).
#pragma once

#include <string>

namespace kernel_bed {

// A tty held open until destroyed, as another program holds it while a run
// goes on beside it.
class OpenSerialPort {
 public:
  explicit OpenSerialPort(const std::string& tty);
  ~OpenSerialPort();
  OpenSerialPort(const OpenSerialPort&) = delete;
  OpenSerialPort& operator=(const OpenSerialPort&) = delete;

  bool IsOpen() const { return fd_ >= 0; }
  // Writes `bytes` and returns what came back within the bed's patience,
  // which is `bytes` itself when the path through the kernel works.
  std::string Echo(const std::string& bytes);

 private:
  int fd_;
};

// Opens `tty`, echoes `bytes` through it and closes it again.
std::string EchoThrough(const std::string& tty, const std::string& bytes);

}  // namespace kernel_bed
