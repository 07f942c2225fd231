// SPDX-License-Identifier: MIT
// A reprogramming run's one open of the converter as the platform sees it,
// and its close: made for a handle that opened, whatever the run's outcome,
// and never for one that did not.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "recorded_kernel.h"
#include "support/reprogram_run.h"
#include "support/run_on_bus.h"

namespace {

using recorded_kernel::ExpectExclusiveReadWriteOpen;
using recorded_kernel::ExpectOpenedHandlesClosedOnce;
using recorded_kernel::Recording;
using reprogram_run::PlugFactoryConverter;
using virtual_converter::RequestKind;
using virtual_converter::VirtualBus;

const std::string kConverter =
    "\\\\?\\usb#vid_0403&pid_6001#ft000001#{a5dcbf10-6530-11d2-901f-"
    "00c04fb951ed}";

TEST(RecordedRunHandles, OpensTheConverterOnceAndClosesWhatOpened) {
  struct Case {
    const char* name;
    std::function<void(VirtualBus&)> bus;
    std::string text;
    std::size_t opens;
    bool opened;
  };
  const Case cases[] = {
      {"NoConverter", [](VirtualBus&) {}, reprogram_run::kFindText, 0, false},
      {"ConverterHeldByAnotherProgram",
       [](VirtualBus& bus) {
         PlugFactoryConverter(bus, kConverter);
         bus.HoldOpen(kConverter);
       },
       reprogram_run::kOpenText, 1, false},
      {"EraseRejected",
       [](VirtualBus& bus) {
         PlugFactoryConverter(bus, kConverter)
             ->FailRequest(RequestKind::Erase, 1);
       },
       reprogram_run::kEraseText, 1, true},
      {"Reprogrammed",
       [](VirtualBus& bus) { PlugFactoryConverter(bus, kConverter); },
       reprogram_run::kReprogrammedText, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VirtualBus bus;
    usbhost::ScopedHost installed(bus);
    c.bus(bus);
    Recording recording;
    EXPECT_EQ(reprogram_run::RunReprogram().text, c.text);
    ASSERT_EQ(recording.Opens().size(), c.opens);
    for (const auto& open : recording.Opens()) {
      EXPECT_EQ(open.path, kConverter);
      ExpectExclusiveReadWriteOpen(open);
      EXPECT_EQ(open.returned != INVALID_HANDLE_VALUE, c.opened);
    }
    ExpectOpenedHandlesClosedOnce(recording);
  }
}

}  // namespace
