// SPDX-License-Identifier: MIT
// Text views of an EEPROM image for people: a hex dump and a decoded
// summary. Both read only the 128 bytes they are given.
#pragma once

#include <cstdint>
#include <string>

#include "ee_data.h"

namespace cli {

// Sixteen bytes a line: offset, bytes in hex, the printable ones as text.
std::string HexDump(const std::uint8_t* bytes, int size);

// IDs, power, the three strings and whether the checksum holds.
std::string DescribeImage(const EepromImage& image);

// The hex dump, a blank line and the summary.
std::string ReportImage(const EepromImage& image);

}  // namespace cli
