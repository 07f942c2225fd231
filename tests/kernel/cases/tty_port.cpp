// SPDX-License-Identifier: MIT
#include "tty_port.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>

#include "kernel_bed.h"

namespace kernel_bed {

// Opens a tty raw at 115200 baud, then writes bytes and gathers what returns until as many have
// arrived, the time is up or reading fails. A failed open leaves a negative descriptor, on which
// echoing gives an empty string and destruction closes nothing.
OpenSerialPort::OpenSerialPort(const std::string& tty)
    : fd_(open(tty.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC)) {
  termios settings{};
  if (fd_ < 0 || tcgetattr(fd_, &settings) != 0) return;
  // Raw, so that the line discipline neither echoes nor translates.
  cfmakeraw(&settings);
  cfsetspeed(&settings, B115200);
  tcsetattr(fd_, TCSANOW, &settings);
  tcflush(fd_, TCIOFLUSH);
}

OpenSerialPort::~OpenSerialPort() {
  if (fd_ >= 0) close(fd_);
}

std::string OpenSerialPort::Echo(const std::string& bytes) {
  if (fd_ < 0) return {};
  if (write(fd_, bytes.data(), bytes.size()) !=
      static_cast<ssize_t>(bytes.size())) {
    return {};
  }
  std::string echoed;
  const auto give_up = std::chrono::steady_clock::now() + kPatience;
  while (echoed.size() < bytes.size() &&
         std::chrono::steady_clock::now() < give_up) {
    pollfd ready{fd_, POLLIN, 0};
    // Waiting at most 100 ms at a time brings the loop back to its deadline even when nothing
    // arrives.
    if (poll(&ready, 1, 100) <= 0) continue;
    char chunk[256];
    const ssize_t got = read(fd_, chunk, sizeof chunk);
    if (got <= 0) break;
    // Replies may come in pieces, so they are joined.
    echoed.append(chunk, static_cast<std::size_t>(got));
  }
  return echoed;
}

std::string EchoThrough(const std::string& tty, const std::string& bytes) {
  OpenSerialPort port(tty);
  return port.Echo(bytes);
}

}  // namespace kernel_bed
