// SPDX-License-Identifier: MIT
// One whole reprogramming run through the real host (LibusbHost, libusb and
// usbfs ioctls, the kernel's side emulated by umockdev) against the same run
// on the virtual converter, which the core sees through the same platform
// calls. Prints how much the real path costs on top, and how many USB
// transfers a run makes against the 129 it cannot do without (erase, 64
// writes, 64 read-backs). Must run under umockdev-wrapper
// (`scripts/bench.sh usb`).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "emulated_ft_chip.h"
#include "reprogramming.h"
#include "system_host.h"
#include "usb_host.h"
#include "usb_test_bed.h"
#include "usbfs_device.h"
#include "virtual_bus.h"

namespace {

constexpr int kFewestTransfers = 1 + 64 + 64;

void RunUntilDone(benchmark::State& state) {
  char result_text[lumovar::kResultTextSize];
  for (auto _ : state) {
    if (!lumovar::Reprogram(result_text).Succeeded()) {
      state.SkipWithError(result_text);
      break;
    }
  }
}

void SetTransfersPerRun(benchmark::State& state, std::size_t transfers) {
  state.counters["usb_transfers_per_run"] =
      static_cast<double>(transfers) / static_cast<double>(state.iterations());
}

void BM_RunOnVirtualBus(benchmark::State& state) {
  virtual_converter::VirtualBus bus;
  const auto chip = bus.Plug(
      "\\\\?\\usb#vid_0403&pid_6001#1-2#{a5dcbf10-6530-11d2-901f-"
      "00c04fb951ed}");
  usbhost::ScopedHost installed(bus);
  RunUntilDone(state);
  SetTransfersPerRun(state, chip->Requests().size());
}

void BM_RunOverUsbfs(benchmark::State& state) {
  const auto chip = std::make_shared<virtual_converter::EmulatedFtChip>();
  emulated_usb::UsbDevice converter = emulated_usb::Converter(1, {2}, 5);
  converter.release = chip->DeviceRelease();
  emulated_usb::TestBed bed;
  bed.Add(
      {emulated_usb::RootHub(1), emulated_usb::Mouse(1, {1}, 2), converter});
  emulated_usb::UsbfsDevice node(bed, converter, chip);
  const auto host = usbhost::MakeSystemHost();
  usbhost::ScopedHost installed(*host);
  RunUntilDone(state);
  // Standard requests count too: they cross the bus like the chip's own.
  SetTransfersPerRun(state, node.Transfers().size());
}

BENCHMARK(BM_RunOnVirtualBus)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunOverUsbfs)->Unit(benchmark::kMillisecond);

// Shows every run as usual and keeps each benchmark's time per run and
// transfers per run for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  struct Figures {
    double seconds_per_run;
    double transfers_per_run;
  };

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      // With repetitions, their mean stands for the benchmark.
      const bool figure =
          run.run_type == Run::RT_Iteration || run.aggregate_name == "mean";
      if (run.error_occurred || !figure) continue;
      const auto transfers = run.counters.find("usb_transfers_per_run");
      figures_[run.run_name.function_name] = {
          run.GetAdjustedRealTime() /
              benchmark::GetTimeUnitMultiplier(run.time_unit),
          transfers == run.counters.end() ? 0.0 : transfers->second.value};
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void PrintSummary() const {
    const auto virtual_bus = figures_.find("BM_RunOnVirtualBus");
    const auto usbfs = figures_.find("BM_RunOverUsbfs");
    if (virtual_bus == figures_.end() || usbfs == figures_.end()) return;
    std::printf(
        "\nOne run over usbfs takes %.1f times as long as on the virtual bus "
        "(%.3f ms against %.3f ms).\n",
        usbfs->second.seconds_per_run / virtual_bus->second.seconds_per_run,
        usbfs->second.seconds_per_run * 1e3,
        virtual_bus->second.seconds_per_run * 1e3);
    std::printf(
        "USB transfers per run: %.0f over usbfs, %.0f on the virtual bus; the "
        "fewest possible: %d.\n",
        usbfs->second.transfers_per_run, virtual_bus->second.transfers_per_run,
        kFewestTransfers);
  }

 private:
  std::map<std::string, Figures> figures_;
};

}  // namespace

int main(int argc, char** argv) {
  if (!emulated_usb::UnderUmockdevPreload()) {
    std::fprintf(stderr,
                 "usb_path_benchmark: run under umockdev-wrapper "
                 "(scripts/bench.sh usb)\n");
    return 2;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  reporter.PrintSummary();
  return 0;
}
