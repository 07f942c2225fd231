// SPDX-License-Identifier: MIT
// The present USB device interfaces as a listing shows them: each once, in
// the platform's order, with what a reprogramming run would make of it. The
// run's own search decides which converter it takes, so a listing and a run
// on the same bus agree.
#pragma once

#include "device_release.h"

namespace lumovar {

// What a run would make of one present interface.
enum class InterfaceRole {
  Other,         // not of the default identity: a run leaves it alone
  RunTarget,     // the first of the default identity: the one a run takes
  LaterDefault,  // of the default identity too, but after the run target
};

// Receives the listed interfaces one at a time, each with its device's
// release (ChipKindName tells what it means); `path` lasts for the call.
class InterfaceSink {
 public:
  virtual void Listed(const char* path, InterfaceRole role,
                      DeviceRelease release) = 0;

 protected:
  ~InterfaceSink() = default;
};

struct InterfaceListing {
  bool failed;          // no list could be made at all; nothing was listed
  int listed;           // interfaces passed to the sink
  bool has_run_target;  // one of them was a RunTarget
};

// Walks the present USB device interfaces into `sink`. A path the platform
// does not hand out is left out, as is a selection that repeats the one
// before.
InterfaceListing ListInterfaces(InterfaceSink& sink);

}  // namespace lumovar
