// SPDX-License-Identifier: MIT
// usbip_converter_server as the guest's smoke runs start it: it says when
// it listens, serves its converters, and on a signal tells their EEPROMs.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <cstdio>
#include <sstream>

#include "support/background_process.h"
#include "support/factory_words.h"
#include "usbip_client.h"

namespace usbip_test {
namespace {

// Runs the server program as a child process and checks it from outside, through its output, its
// exit status and USB/IP clients. One test reads the port from the ready line, writes two EEPROM
// words of the second converter, stops the program with a signal and compares the whole output
// with lines built by DumpLine. The other starts it with arguments it must refuse.
std::string DumpLine(const std::string& busid,
                     const virtual_converter::Eeprom& words) {
  std::string line = busid;
  for (std::uint16_t word : words) {
    char hex[8];
    std::snprintf(hex, sizeof hex, " %04X", word);
    line += hex;
  }
  return line + "\n";
}

// Gives 0 when the text does not start with a ready line, which the caller can tell from a real
// port because a listening server never prints 0.
std::uint16_t PortIn(const std::string& output) {
  unsigned port = 0;
  return std::sscanf(output.c_str(), "ready %u", &port) == 1
             ? static_cast<std::uint16_t>(port)
             : 0;
}

TEST(ServerProgram, ServesUntilASignalThenDumpsEachEeprom) {
  for (int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    BackgroundProcess program({USBIP_CONVERTER_SERVER, "--port", "0", "--count",
                               "2", "--profile", "FT232R"},
                              "");
    ASSERT_TRUE(program.Started());
    // Waits for the newline, not just for some output, so the port number cannot be read half
    // written.
    ASSERT_TRUE(program.WaitFor([](const std::string& output) {
      return output.find('\n') != std::string::npos;
    }));
    const std::uint16_t port = PortIn(program.Output());
    ASSERT_NE(port, 0) << program.Output();

    Client lister(port);
    const auto list = lister.DeviceList();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ((*list)[1].busid, "1-2");
    EXPECT_EQ((*list)[1].vendor, 0x0403);
    EXPECT_EQ((*list)[1].product, 0x6001);
    EXPECT_EQ((*list)[1].release, 0x0600) << "the profile's";

    // A word written through the server shows in the dump, an FT232R's
    // with the unlock and its pair.
    Client writer(port);
    // Only "1-2" is imported, so the untouched "1-1" shows in the dump that a write stays with its
    // own converter.
    ASSERT_EQ(writer.Import("1-2").status, 0u);
    // For the writes the third field is the value and the fourth the word's index: 0x1234 goes to
    // word 4 and 0x5678 to word 5.
    for (const ControlSetup& setup : {ControlSetup{0x40, 0x09, 0x77, 0, 0},
                                      ControlSetup{0x40, 0x91, 0x1234, 4, 0},
                                      ControlSetup{0x40, 0x91, 0x5678, 5, 0}}) {
      const auto reply = writer.Control(setup);
      ASSERT_TRUE(reply);
      ASSERT_EQ(reply->status, 0);
    }

    // The writer is still attached, so the program must end that connection itself to exit at all.
    const int status = program.Stop(signal);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    virtual_converter::Eeprom written = reprogram_run::FactoryWords();
    written[4] = 0x1234;
    written[5] = 0x5678;
    EXPECT_EQ(program.Output(),
              "ready " + std::to_string(port) + "\n" +
                  DumpLine("1-1", reprogram_run::FactoryWords()) +
                  DumpLine("1-2", written));
    EXPECT_TRUE(writer.ClosedByServer());
  }
}

TEST(ServerProgram, RefusesBadArguments) {
  // Each row fails a different check: a missing value, one past either end of a range (65536, -1,
  // 0, 100), trailing text after a number, an unknown profile and an unknown option.
  const std::vector<std::vector<std::string>> rows = {
      {"--port"},
      {"--port", "65536"},
      {"--port", "-1"},
      {"--count", "0"},
      {"--count", "100"},
      {"--count", "2x"},
      {"--profile", "FT232H"},
      {"--speed", "1"},
  };
  for (const auto& row : rows) {
    std::vector<std::string> arguments = {USBIP_CONVERTER_SERVER};
    arguments.insert(arguments.end(), row.begin(), row.end());
    BackgroundProcess program(arguments, "");
    ASSERT_TRUE(program.Started());
    const int status = program.Wait();
    ASSERT_TRUE(WIFEXITED(status)) << row[0];
    EXPECT_EQ(WEXITSTATUS(status), 2) << row[0] << " " << row.back();
    // Status 2 also means the server could not listen; the usage text shows that the arguments
    // were refused.
    EXPECT_NE(program.Output().find("usage:"), std::string::npos);
  }
}

}  // namespace
}  // namespace usbip_test
