// SPDX-License-Identifier: MIT
// A reprogramming run's one open of the converter as the platform sees it,
// and its close: made for a handle that opened, whatever the run's outcome,
// and never for one that did not.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "recorded_bus.h"
#include "support/reprogram_run.h"
#include "support/run_on_bus.h"

namespace {

using recorded_kernel::kConverterPath;
using reprogram_run::PlugFactoryConverter;
using virtual_converter::RequestKind;

TEST(RecordedRunHandles, OpensTheConverterOnceAndClosesWhatOpened) {
  struct Case {
    const char* name;
    std::function<void(virtual_converter::VirtualBus&)> bus;
    std::string text;
    std::size_t opens;
    bool opened;
  };
  const Case cases[] = {
      {"NoConverter", [](auto&) {}, reprogram_run::kFindText, 0, false},
      {"ConverterHeldByAnotherProgram",
       [](auto& bus) {
         PlugFactoryConverter(bus, kConverterPath);
         bus.HoldOpen(kConverterPath);
       },
       reprogram_run::kOpenText, 1, false},
      {"EraseRejected",
       [](auto& bus) {
         PlugFactoryConverter(bus, kConverterPath)
             ->FailRequest(RequestKind::Erase, 1);
       },
       reprogram_run::kEraseText, 1, true},
      {"Reprogrammed",
       [](auto& bus) { PlugFactoryConverter(bus, kConverterPath); },
       reprogram_run::kReprogrammedText, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    recorded_kernel::RecordedBus on;
    c.bus(on.bus);
    EXPECT_EQ(reprogram_run::RunReprogram().text, c.text);
    ASSERT_EQ(on.recording.Opens().size(), c.opens);
    for (const auto& open : on.recording.Opens()) {
      EXPECT_EQ(open.path, kConverterPath);
      recorded_kernel::ExpectExclusiveReadWriteOpen(open);
      EXPECT_EQ(open.returned != INVALID_HANDLE_VALUE, c.opened);
    }
    recorded_kernel::ExpectOpenedHandlesClosedOnce(on.recording);
  }
}

}  // namespace
