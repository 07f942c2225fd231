// SPDX-License-Identifier: MIT
// The companion as the guest's package installed it, run as a user runs it,
// with its backups and counters in a folder of the test's own.
#pragma once

#include <string>

#include "support/process_run.h"
#include "support/temp_directory.h"

namespace kernel_bed {

inline const TempDirectory& DataHome() {
  static const TempDirectory home;
  return home;
}

// `arguments` go through the shell as they stand.
inline ProcessRun Companion(const std::string& arguments) {
  return RunCommand("XDG_DATA_HOME='" + DataHome().Path() +
                    "' /usr/bin/lumovar710 " + arguments);
}

}  // namespace kernel_bed
