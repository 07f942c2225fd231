// SPDX-License-Identifier: MIT
// The core's CreateFileA and CloseHandle calls, each with its arguments,
// recorded on their way to the stand-in (the linker's --wrap, see
// CMakeLists.txt). The stand-in takes more argument forms than the platform
// needs to see from us, so what the core asks for is checked here, word for
// word, and which handles it gives back.
#pragma once

#include <string>
#include <vector>

#include "win32_api.h"

namespace recorded_kernel {

struct CreateFileCall {
  std::string path;
  DWORD access;
  DWORD share;
  LPSECURITY_ATTRIBUTES security;
  DWORD disposition;
  DWORD flags;
  HANDLE template_file;
  HANDLE returned;
};

// The calls made while this lives, in order; none are kept after it.
class Recording {
 public:
  Recording();
  ~Recording();
  Recording(const Recording&) = delete;
  Recording& operator=(const Recording&) = delete;

  const std::vector<CreateFileCall>& Opens() const;
  const std::vector<HANDLE>& Closes() const;  // the handles given to close
};

// The one form of open the core may ask for, whatever the stand-in takes.
void ExpectExclusiveReadWriteOpen(const CreateFileCall& call);

// Every handle that CreateFileA gave was closed once, in the order opened,
// and nothing else was: no close for an open that failed.
void ExpectOpenedHandlesClosedOnce(const Recording& recording);

}  // namespace recorded_kernel
