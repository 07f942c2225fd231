// SPDX-License-Identifier: MIT
// The identity that a run gives the converter (its IDs are the chip
// vendor's and kLumovarProductId), and the steps that lay it out in an
// image: the part of a run that needs no device.
#pragma once

#include <cstdint>

#include "ft_e2_data.h"

namespace lumovar {

constexpr char kManufacturer[] = "FTDI";
constexpr char kProduct[] = "LUMOVAR710 Converter    ";  // four blanks: 24
constexpr char kSerialNumber[] = "QV000001";
constexpr std::uint16_t kUsbVersion = 0x0110;

// Builds the image and patches serial number, port name prefix and the two
// IDs into it. False when the port name prefix does not fit.
bool LayOutImage(TFtE2Data& data);

// The same image with another serial number, as a production line gives
// each converter its own; false, with no image to write, when any string
// does not fit whole (the number itself, or the port name prefix behind
// it), so a number that is accepted is the one the chip holds.
bool LayOutImage(TFtE2Data& data, const char* serial_number);

}  // namespace lumovar
