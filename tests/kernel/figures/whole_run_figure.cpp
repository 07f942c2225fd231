// SPDX-License-Identifier: MIT
// A figure, not a test: how long the companion's whole `program` takes on a
// real kernel, against the floor of this stack, a bare libusb loop that
// sends the converter the same requests. Both meet the same emulated
// converter through usbcore and usbfs; the ratio is what the program adds
// (its start, the search, the open, the checks) on top of the transfers.
// Runs inside the test guest (`scripts/bench.sh kernel`).
#include <libusb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "kernel_bed.h"
#include "support/process_run.h"
#include "support/reprogram_run.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRounds = 9;

double Milliseconds(Clock::duration elapsed) {
  return std::chrono::duration<double, std::milli>(elapsed).count();
}

// The requests of a whole run, as the companion sends them: the erase, the
// write unlock's latency timer, 64 writes, 64 read-backs, the latency set
// back.
bool BareRun(libusb_device_handle* handle) {
  unsigned char data[2];
  const auto out = [&](std::uint8_t request, std::uint16_t value,
                       std::uint16_t index) {
    return libusb_control_transfer(handle, 0x40, request, value, index, nullptr,
                                   0, 1000) == 0;
  };
  const auto in = [&](std::uint8_t request, std::uint16_t index,
                      std::uint16_t length) {
    return libusb_control_transfer(handle, 0xC0, request, 0, index, data,
                                   length, 1000) == length;
  };
  const virtual_converter::Eeprom words = reprogram_run::ExpectedWords();
  bool ok =
      out(0x92, 0, 0) && in(0x0A, 0, 1) && out(0x09, 0x77, 0) && in(0x0A, 0, 1);
  for (std::uint16_t i = 0; ok && i < 64; ++i) ok = out(0x91, words[i], i);
  for (std::uint16_t i = 0; ok && i < 64; ++i) ok = in(0x90, i, 2);
  return ok && out(0x09, 16, 0);
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Times `round` kRounds times, each on a converter set back to its factory
// image; the median, or a negative figure when a round failed.
double MedianOf(virtual_converter::EmulatedFtChip& chip,
                const std::function<bool()>& round) {
  std::vector<double> times;
  for (int i = 0; i < kRounds; ++i) {
    chip.SetContents(reprogram_run::FactoryWords());
    const auto start = Clock::now();
    if (!round()) return -1;
    times.push_back(Milliseconds(Clock::now() - start));
  }
  return Median(times);
}

}  // namespace

int main() {
  using namespace kernel_bed;
  const Exported exported = TheBed().AddChip(
      virtual_converter::ChipProfile::FT232BM, reprogram_run::FactoryWords());
  const Plugged converter = TheBed().Plug(exported.busid);

  const auto companion_run = [](const char* arguments) {
    return [arguments] {
      return RunCommand(std::string("/usr/bin/lumovar710 ") + arguments)
                 .status == 0;
    };
  };
  // Where the companion's time goes: its start alone, then with the search
  // of the bus, then the whole run.
  const double start = MedianOf(*exported.chip, companion_run("--help"));
  const double listing = MedianOf(*exported.chip, companion_run("list"));
  const double companion =
      MedianOf(*exported.chip, companion_run("program --no-backup"));

  libusb_context* context = nullptr;
  if (libusb_init(&context) != 0) return 1;
  libusb_device_handle* handle =
      libusb_open_device_with_vid_pid(context, 0x0403, 0x6001);
  const double bare =
      handle ? MedianOf(*exported.chip, [handle] { return BareRun(handle); })
             : -1;
  if (handle) libusb_close(handle);
  libusb_exit(context);
  TheBed().Unplug(converter);

  if (start < 0 || listing < 0 || companion < 0 || bare < 0) {
    std::fprintf(stderr, "a round failed (companion %.1f, bare %.1f)\n",
                 companion, bare);
    return 1;
  }
  std::printf("whole run on a real kernel, median of %d rounds:\n", kRounds);
  std::printf("  lumovar710 program --no-backup   %8.1f ms\n", companion);
  std::printf("    its start alone: --help        %8.1f ms\n", start);
  std::printf("    start and search: list         %8.1f ms\n", listing);
  std::printf("  bare libusb loop, same requests  %8.1f ms\n", bare);
  std::printf("  ratio                            %8.2f\n", companion / bare);
  return 0;
}
