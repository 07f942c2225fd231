// SPDX-License-Identifier: MIT
// lumovar710-reprogrammer: the window, on this machine's USB devices.
#include "entry_point.h"
#include "request_log.h"
#include "run_guard.h"
#include "system_host.h"
#include "usb_host.h"

int main(int argc, char** argv) {
  runguard::IgnoreBrokenPipes();
  // LUMOVAR710_DEBUG=1: each request on standard error (README).
  const usbhost::ScopedRequestLog log(usbhost::RequestLogFromEnvironment());
  const auto usb = usbhost::MakeSystemHost();
  usbhost::ScopedHost installed(*usb);
  return vcl::StartProgram(
      argc, argv,
      {"lumovar710-reprogrammer",
       "on a desktop try lumovar710-reprogrammer-demo, or here "
       "'lumovar710 --simulate program'"});
}
