// SPDX-License-Identifier: MIT
// What a production line's own records say of a series of serial numbers
// beside its counter: the counter can be damaged or removed, and a series
// started again at its first number would give numbers that are already on
// converters. The log (`--log`) has the serial given to each converter;
// the backups are named after a converter's old serial, which is a number
// of the series only for a converter that comes back, so they are not read.
#pragma once

#include <optional>
#include <string>

#include "serial_numbers.h"

namespace cli {

struct SeriesRecord {
  // The largest number of `first`'s series (prefix and width) in the log's
  // "new serial" column; none when the log holds none or cannot be read.
  std::optional<SerialNumber> last;
  std::string log;  // the log it was found in
};

// Reads the line's log at `log` (none when empty) for `first`'s series.
SeriesRecord LastInLog(const SerialNumber& first, const std::string& log);

// What to tell a user who must go on after the records: "the log 'x' holds
// QV000002 as the last serial given: go on with --serials QV000003".
std::string GoOnAfter(const SeriesRecord& record);

}  // namespace cli
