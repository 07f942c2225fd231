// SPDX-License-Identifier: MIT
// usbip_converter_server: serves converters to a kernel's `usbip attach`
// until SIGTERM or SIGINT.
//
//   usbip_converter_server [--port P] [--count N] [--profile NAME]
//
// P defaults to usbip's 3240 (0: any free port), N to 1, NAME to FT232BM
// (FT232AM, FT232BM, FT232R, CloneStoresNothing, CloneStoresAnd,
// CloneCommitsAtOnce). Each converter's EEPROM holds the tests' factory
// words. Prints "ready PORT" once listening; on the signal, one line per
// converter: its bus id and its EEPROM's 64 words in hex. Exit status 0,
// or 2 on bad arguments or when it cannot listen.
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "server.h"
#include "support/factory_words.h"

namespace {

using virtual_converter::ChipProfile;

constexpr ChipProfile kProfiles[] = {
    ChipProfile::FT232AM,        ChipProfile::FT232BM,
    ChipProfile::FT232R,         ChipProfile::CloneStoresNothing,
    ChipProfile::CloneStoresAnd, ChipProfile::CloneCommitsAtOnce,
};

std::optional<ChipProfile> ProfileNamed(const char* name) {
  for (ChipProfile profile : kProfiles) {
    if (std::strcmp(virtual_converter::TraitsOf(profile).name, name) == 0) {
      return profile;
    }
  }
  return std::nullopt;
}

std::optional<long> NumberIn(const char* text, long low, long high) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (end == text || *end || value < low || value > high) return std::nullopt;
  return value;
}

struct Settings {
  std::uint16_t port = usbip_converter::kUsbipPort;
  int count = 1;
  ChipProfile profile = ChipProfile::FT232BM;
};

std::optional<Settings> Parse(int argc, char** argv) {
  Settings settings;
  for (int i = 1; i < argc; i += 2) {
    if (i + 1 >= argc) return std::nullopt;
    const std::string option = argv[i];
    const char* value = argv[i + 1];
    if (option == "--port") {
      const auto port = NumberIn(value, 0, 65535);
      if (!port) return std::nullopt;
      settings.port = static_cast<std::uint16_t>(*port);
    } else if (option == "--count") {
      // Bus ids "1-1" to "1-99": vhci-hcd has fewer ports than that.
      const auto count = NumberIn(value, 1, 99);
      if (!count) return std::nullopt;
      settings.count = static_cast<int>(*count);
    } else if (option == "--profile") {
      const auto profile = ProfileNamed(value);
      if (!profile) return std::nullopt;
      settings.profile = *profile;
    } else {
      return std::nullopt;
    }
  }
  return settings;
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<Settings> settings = Parse(argc, argv);
  if (!settings) {
    std::fprintf(stderr, "usage: %s [--port P] [--count N] [--profile NAME]\n",
                 argv[0]);
    return 2;
  }
  // Blocked before any thread starts, so every thread inherits the mask and
  // the signal waits for sigwait below.
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTERM);
  sigaddset(&stop, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);

  std::vector<std::pair<std::string,
                        std::shared_ptr<virtual_converter::EmulatedFtChip>>>
      converters;
  {
    usbip_converter::Server server(settings->port);
    if (server.Port() == 0) {
      std::fprintf(stderr, "%s: cannot listen on 127.0.0.1:%u\n", argv[0],
                   settings->port);
      return 2;
    }
    for (int i = 0; i < settings->count; ++i) {
      auto chip = std::make_shared<virtual_converter::EmulatedFtChip>(
          settings->profile);
      chip->SetContents(reprogram_run::FactoryWords());
      converters.emplace_back(server.Export(chip), chip);
    }
    std::printf("ready %u\n", server.Port());
    std::fflush(stdout);
    int signal_number = 0;
    sigwait(&stop, &signal_number);
  }
  for (const auto& [busid, chip] : converters) {
    std::printf("%s", busid.c_str());
    for (std::uint16_t word : chip->Contents()) std::printf(" %04X", word);
    std::printf("\n");
  }
  return 0;
}
