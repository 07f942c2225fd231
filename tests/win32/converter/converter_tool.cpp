// SPDX-License-Identifier: MIT
// converter_tool: the emulated converter's control device from a shell
// script. Each command waits for the driver to come up with the session.
//
//   converter_tool plug [OTHERS]   the converter, after OTHERS other devices
//   converter_tool unplug          (both return once the platform lists it so)
//   converter_tool seed FILE       128 bytes, low byte of word 0 first
//   converter_tool dump FILE
//   converter_tool log             one request a line: KIND WORD VALUE
//   converter_tool hold            keeps the Wine session, and with it the
//                                  converter's state, until killed
//
// Exit status 0 on success, 1 on failure, 2 on a usage error.
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <string>

#include "converter_control_client.h"
#include "converter_presence.h"
#include "support/eeprom_words.h"

namespace {

using emulated_converter::Control;
using emulated_converter::Words;

constexpr DWORD kDriverTimeoutMs = 10000;
constexpr DWORD kPlugTimeoutMs = 5000;

// Returns once the platform lists the converter as the bus now reports it.
int Plugged(Control& control, bool converter, unsigned others) {
  return control.SetPresence(converter, others) &&
                 emulated_converter::WaitUntilPresent(converter, others,
                                                      kPlugTimeoutMs)
             ? 0
             : 1;
}

bool ReadWords(const char* name, Words& words) {
  FILE* file = std::fopen(name, "rb");
  if (!file) return false;
  EepromBytes image{};
  const bool whole =
      std::fread(image.data(), 1, image.size(), file) == image.size() &&
      std::fgetc(file) == EOF;
  std::fclose(file);
  words = WordsOfImage(image.data());
  return whole;
}

bool WriteWords(const char* name, const Words& words) {
  FILE* file = std::fopen(name, "wb");
  if (!file) return false;
  const EepromBytes image = ImageOfWords(words);
  const bool ok =
      std::fwrite(image.data(), 1, image.size(), file) == image.size();
  return std::fclose(file) == 0 && ok;
}

const char* KindName(unsigned kind) {
  switch (kind) {
    case kConverterRead:
      return "read";
    case kConverterWrite:
      return "write";
    case kConverterErase:
      return "erase";
  }
  return "unknown";
}

int Usage() {
  std::fprintf(stderr,
               "usage: converter_tool plug [OTHERS] | unplug | seed FILE | "
               "dump FILE | log | hold\n");
  return 2;
}

int Run(Control& control, const std::string& command, int argc, char** argv) {
  if (command == "plug" && argc <= 1) {
    return Plugged(control, true, argc ? std::stoul(argv[0]) : 0);
  }
  if (command == "unplug" && argc == 0) {
    return Plugged(control, false, 0);
  }
  if (command == "seed" && argc == 1) {
    Words words{};
    return ReadWords(argv[0], words) && control.Seed(words) ? 0 : 1;
  }
  if (command == "dump" && argc == 1) {
    const auto words = control.Dump();
    return words && WriteWords(argv[0], *words) ? 0 : 1;
  }
  if (command == "log" && argc == 0) {
    const auto log = control.Log();
    if (!log) return 1;
    for (const ConverterRequest& r : *log) {
      std::printf("%s %u 0x%04x%s\n", KindName(r.kind), r.word, r.value,
                  r.rejected ? " rejected" : "");
    }
    return 0;
  }
  if (command == "hold" && argc == 0) {
    Sleep(INFINITE);
  }
  return Usage();
}

}  // namespace

int main(int argc, char** argv) {
  // The lines go to a Unix shell: no carriage returns.
  _setmode(_fileno(stdout), _O_BINARY);
  if (argc < 2) return Usage();
  Control control(kDriverTimeoutMs);
  if (!control.ok()) {
    std::fprintf(stderr, "converter_tool: no control device (error %lu)\n",
                 GetLastError());
    return 1;
  }
  return Run(control, argv[1], argc - 2, argv + 2);
}
