// SPDX-License-Identifier: MIT
// A production line killed in the middle of its first converter's run: the
// line runs in a child process on a bus of its own, whose transfers are
// slowed so that the run is still under way once its number was taken.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "demo_converter.h"
#include "production_line.h"
#include "support/usb_device_path.h"
#include "usb_host.h"
#include "virtual_bus.h"

struct KilledLine {
  bool taken;   // `taken` said so before the kill
  bool killed;  // the child ended by the kill, not by itself
};

// Starts the line of `command` on one converter, waits until `taken` says
// the run took its number (at most half a minute), and kills the child.
template <typename Taken>
KilledLine KillLineOnceTaken(const cli::Command& command, Taken taken) {
  const pid_t child = fork();
  if (child < 0) return {false, false};
  if (child == 0) {
    virtual_converter::VirtualBus slow;
    usbhost::ScopedHost installed(slow);
    slow.SetLatency(std::chrono::milliseconds(20));
    slow.Plug(ConverterPath("1-1"))
        ->SetContents(virtual_converter::kDemoFactoryImage);
    std::string problem;
    auto line = cli::ProductionLine::Start(command, problem);
    if (line) line->Pass(nullptr);
    _exit(0);  // reached only if the kill came too late
  }
  bool seen = false;
  for (int i = 0; i < 3000 && !seen; ++i) {
    seen = taken();
    if (!seen) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  return {seen, WIFSIGNALED(status)};
}
