// SPDX-License-Identifier: MIT
#include "socket_io.h"

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>

namespace usbip_converter {

bool ReadExactly(int socket, std::uint8_t* bytes, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t got = recv(socket, bytes + done, size - done, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    done += static_cast<std::size_t>(got);
  }
  return true;
}

bool WriteAll(int socket, const Bytes& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    // A client gone away must end the connection, not the program.
    const ssize_t sent =
        send(socket, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return false;
    done += static_cast<std::size_t>(sent);
  }
  return true;
}

bool WaitReadable(int socket, int timeout_ms) {
  pollfd entry = {socket, POLLIN, 0};
  for (;;) {
    const int ready = poll(&entry, 1, timeout_ms);
    if (ready < 0 && errno == EINTR) continue;
    // An error is for the next read to find.
    return ready != 0;
  }
}

}  // namespace usbip_converter
