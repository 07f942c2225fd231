// SPDX-License-Identifier: MIT
// One whole reprogramming run on the virtual converter, with 1, 32 and 127
// present interfaces and the converter last, as the slowest case of the
// search. Reports time per run and the platform calls a run makes.
#include <benchmark/benchmark.h>

#include <string>

#include "platform_call_counter.h"
#include "reprogramming.h"
#include "usb_host.h"
#include "virtual_bus.h"

namespace {

void BM_ReprogramRun(benchmark::State& state) {
  const int interfaces = static_cast<int>(state.range(0));
  virtual_converter::VirtualBus bus;
  for (int i = 0; i + 1 < interfaces; ++i) {
    bus.Plug("\\\\?\\usb#vid_046d&pid_c0" + std::to_string(10 + i) + "#" +
             std::to_string(i) + "#{a5dcbf10-6530-11d2-901f-00c04fb951ed}");
  }
  bus.Plug(
      "\\\\?\\usb#vid_0403&pid_6001#a9c4e2f1#"
      "{a5dcbf10-6530-11d2-901f-00c04fb951ed}");
  usbhost::ScopedHost installed(bus);

  char result_text[lumovar::kResultTextSize];
  const std::uint64_t calls_before = PlatformCalls();
  for (auto _ : state) {
    if (!lumovar::Reprogram(result_text).Succeeded()) {
      state.SkipWithError(result_text);
      break;
    }
  }
  state.counters["platform_calls_per_run"] =
      benchmark::Counter(static_cast<double>(PlatformCalls() - calls_before) /
                         static_cast<double>(state.iterations()));
}

BENCHMARK(BM_ReprogramRun)
    ->Arg(1)
    ->Arg(32)
    ->Arg(127)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
