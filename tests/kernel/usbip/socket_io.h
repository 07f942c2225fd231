// SPDX-License-Identifier: MIT
// Whole messages over a connected socket: a read or write either moves every
// byte or reports the connection ended (closed, reset, or shut down by
// another thread, which wakes a blocked call).
#pragma once

#include <cstddef>
#include <cstdint>

#include "wire_format.h"

namespace usbip_converter {

bool ReadExactly(int socket, std::uint8_t* bytes, std::size_t size);
bool WriteAll(int socket, const Bytes& bytes);

// Waits until the socket has something to read (or has ended), at most
// `timeout_ms` (-1: no limit); false on a timeout.
bool WaitReadable(int socket, int timeout_ms);

}  // namespace usbip_converter
