// SPDX-License-Identifier: MIT
// One whole reprogramming run on the virtual converter, with 1, 32 and 127
// present interfaces and the converter last, as the slowest case of the
// search. Reports time per run and the platform calls a run makes; and the
// USB transfers of a run on an FT232BM and on an FT232R.
#include <benchmark/benchmark.h>

#include <string>

#include "chip_profile.h"
#include "platform_call_counter.h"
#include "reprogramming.h"
#include "usb_host.h"
#include "virtual_bus.h"

namespace {

constexpr char kConverterPath[] =
    "\\\\?\\usb#vid_0403&pid_6001#a9c4e2f1#"
    "{a5dcbf10-6530-11d2-901f-00c04fb951ed}";

void BM_ReprogramRun(benchmark::State& state) {
  const int interfaces = static_cast<int>(state.range(0));
  virtual_converter::VirtualBus bus;
  for (int i = 0; i + 1 < interfaces; ++i) {
    bus.Plug("\\\\?\\usb#vid_046d&pid_c0" + std::to_string(10 + i) + "#" +
             std::to_string(i) + "#{a5dcbf10-6530-11d2-901f-00c04fb951ed}");
  }
  bus.Plug(kConverterPath);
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

// A run on one converter whose chip is the argument's: the USB transfers it
// takes, the driver's write unlock included, against the 129 that the
// core's erase, writes and read-backs need.
void BM_TransfersOnChip(benchmark::State& state) {
  constexpr int kFloor = 1 + 64 + 64;
  const auto profile =
      static_cast<virtual_converter::ChipProfile>(state.range(0));
  virtual_converter::VirtualBus bus;
  const auto chip = bus.Plug(kConverterPath, profile);
  usbhost::ScopedHost installed(bus);
  char result_text[lumovar::kResultTextSize];
  for (auto _ : state) {
    chip->ClearRequests();
    if (!lumovar::Reprogram(result_text).Succeeded()) {
      state.SkipWithError(result_text);
      break;
    }
  }
  const auto transfers = static_cast<double>(chip->Requests().size());
  state.SetLabel(std::string(virtual_converter::TraitsOf(profile).name) +
                 ", floor " + std::to_string(kFloor));
  state.counters["usb_transfers_per_run"] = transfers;
  state.counters["above_the_floor"] = transfers - kFloor;
}

BENCHMARK(BM_TransfersOnChip)
    ->Arg(static_cast<int>(virtual_converter::ChipProfile::FT232AM))
    ->Arg(static_cast<int>(virtual_converter::ChipProfile::FT232BM))
    ->Arg(static_cast<int>(virtual_converter::ChipProfile::FT232R))
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
