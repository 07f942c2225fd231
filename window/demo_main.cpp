// SPDX-License-Identifier: MIT
// lumovar710-reprogrammer-demo: the same window with one virtual converter
// of the default identity plugged in, whose requests take as long as on a
// real bus, so that the whole flow can be watched on any machine.
#include <chrono>

#include "demo_converter.h"
#include "entry_point.h"
#include "request_log.h"
#include "run_guard.h"
#include "usb_host.h"

int main(int argc, char** argv) {
  runguard::IgnoreBrokenPipes();
  // LUMOVAR710_DEBUG=1: each request on standard error (README).
  const usbhost::ScopedRequestLog log(usbhost::RequestLogFromEnvironment());
  const auto demo = virtual_converter::MakeDemoConverter();
  // A few milliseconds a request: a run of 129 requests takes about half a
  // second, long enough to see the window wait.
  demo->bus.SetLatency(std::chrono::milliseconds(4));
  usbhost::ScopedHost installed(demo->bus);
  return vcl::StartProgram(
      argc, argv,
      {"lumovar710-reprogrammer-demo",
       "on a desktop try lumovar710-reprogrammer-demo, or here "
       "'lumovar710 --simulate program'"});
}
