// SPDX-License-Identifier: MIT
// A SetupAPI of the test's own in place of the platform's, put there at link
// time (the linker's --wrap, see CMakeLists.txt): the four device-interface
// calls and the device property call answer from a script, which can hold
// the failures that the platform's SetupAPI may answer with and no USB host
// produces, and hardware IDs in forms no host gives. Opening a
// device and talking to it stay with the stand-in, over the installed host.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "win32_api.h"

namespace scripted_setupapi {

// How the platform answers for one interface.
enum class Answer {
  Path,         // enumerated, and its path handed out
  NoInterface,  // SetupDiEnumDeviceInterfaces fails at its index
  NoPathSize,   // the detail call fails without telling the path's size
  NoPath,       // the detail call tells the size, then fails to give the path
};

struct Interface {
  std::string path;
  Answer answer = Answer::Path;
  // SPDRP_HARDWAREID's bytes as the platform gives them, and their type;
  // nothing: the device has none (ERROR_INVALID_DATA).
  std::optional<std::string> hardware_ids = std::nullopt;
  DWORD hardware_ids_type = REG_MULTI_SZ;
};

struct Script {
  std::vector<Interface> interfaces;  // in index order
  // ERROR_GEN_FAILURE at every index past the last interface, where the
  // platform normally says ERROR_NO_MORE_ITEMS.
  bool fails_past_end = false;
};

// The calls answer from `script` while this lives. Every device information
// set made meanwhile must be destroyed by the time it goes.
class ScopedScript {
 public:
  explicit ScopedScript(Script script);
  ~ScopedScript();
  ScopedScript(const ScopedScript&) = delete;
  ScopedScript& operator=(const ScopedScript&) = delete;
};

}  // namespace scripted_setupapi
