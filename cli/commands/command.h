// SPDX-License-Identifier: MIT
// What the companion was asked to do, as its arguments say, and what a
// command runs with: all that every command, the production line and the
// command table share, and nothing that runs.
#pragma once

#include <ostream>
#include <string>

namespace cli {

class UsbSession;

// The options read from the arguments; which command runs is the command
// table's business, above.
struct Command {
  bool simulate = false;
  bool verbose = false;    // the request log on standard error
  std::string device{};    // the converter to use; empty: the first
  std::string output{};    // write the raw bytes here instead of showing them
  std::string file{};      // the image file to restore or compare with
  bool no_backup = false;  // erase without saving the old image first
  std::string serials{};   // the first serial number of a production line
  std::string log{};       // the production line's CSV file
  // Write the named device whatever its product ID (the chip vendor's
  // still), and restore the file whatever its checksum and IDs.
  bool force = false;
  // The factory database: where it is (libpq's keyword=value pairs), the
  // ODBC driver that reaches it, the series a line or add-series uses, the
  // last serial of a new series, and the role add-bench makes.
  std::string database{};
  std::string odbc_driver{};
  std::string series{};
  std::string first{};
  std::string last{};
  std::string bench{};
  // The line goes on when the database gives a converter no serial.
  bool keep_going = false;
};

// What a command runs with.
struct CommandRun {
  const Command& command;
  const UsbSession& usb;
  std::ostream& out;
  std::ostream& err;
};

}  // namespace cli
