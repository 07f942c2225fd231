// SPDX-License-Identifier: MIT
// A signal that would end the companion arrives while a run erases or
// writes a converter on the emulated bus: the run goes on to its end, the
// converter holds the whole new image, the lines so far and the outcome
// reach standard output (a pipe), and the program ends with the status it
// would have had; a watch finishes the converter under way, starts no
// other, and sums up.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "emulated_converters.h"
#include "ft_vendor_requests.h"
#include "support/background_process.h"
#include "support/lumovar_expected_image.h"
#include "support/reprogram_run.h"
#include "support/temp_directory.h"

namespace {

using emulated_usb::Converter;
using emulated_usb::UsbDevice;
using emulated_usb::UsbfsDevice;
using usbhost::SetupPacket;
using virtual_converter::ChipProfile;
using virtual_converter::EmulatedFtChip;

enum class Command { Program, Restore, Watch };

// Where the run is when the signal comes: named by the request, so that it
// is the same place however many reads come before it.
struct HeldRequest {
  const char* name;
  std::function<bool(const SetupPacket&)> matches;
};

const HeldRequest kErase = {"Erase", [](const SetupPacket& setup) {
                              return setup.bRequest == usbhost::kFtEraseEeprom;
                            }};
// Half way through the image: the first half written, the second not.
const HeldRequest kWrite = {"Write", [](const SetupPacket& setup) {
                              return setup.bRequest ==
                                         usbhost::kFtWriteEepromWord &&
                                     setup.wIndex == 32;
                            }};

// What a failing row shows of its case.
void PrintTo(Command command, std::ostream* os) {
  static const char* const kNames[] = {"Program", "Restore", "Watch"};
  *os << kNames[static_cast<int>(command)];
}
void PrintTo(const HeldRequest& held, std::ostream* os) { *os << held.name; }

using SignalCase = std::tuple<Command, int, HeldRequest>;

const UsbDevice kConverter = Converter(1, {2}, 5);
// Plugged beside it, after it in the bus's order: nothing takes it, and a
// line told to stop during the first converter's run does not start it.
const UsbDevice kBeside = Converter(1, {3}, 6);

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

bool StartsWith(const std::string& text, const std::string& start) {
  return text.rfind(start, 0) == 0;
}

class StopSignalOverUsbfsTest : public ::testing::Test,
                                protected EmulatedConverters {
 protected:
  void SetUp() override { Plug({emulated_usb::RootHub(1)}); }

  // The converter a run takes, whose first transfer that `held` matches
  // waits, and another beside it.
  void PlugConverters(const HeldRequest& held) {
    Plug({kConverter}, ChipProfile::FT232BM,
         [&held](EmulatedFtChip&, UsbfsDevice& node) {
           node.HoldTransferWhere(held.matches);
         });
    Plug({kBeside});
  }

  std::vector<std::string> Arguments(Command command) const {
    switch (command) {
      case Command::Program:
        return {LUMOVAR710_BINARY, "program"};
      case Command::Restore: {
        const Bytes image = ExpectedImage();
        WriteWholeFile(data_ / "new.bin",
                       std::string(image.begin(), image.end()));
        return {LUMOVAR710_BINARY, "restore", data_ / "new.bin"};
      }
      case Command::Watch:
        return {LUMOVAR710_BINARY, "watch", "--log", data_ / "line.csv"};
    }
    return {};
  }

  // Starts `arguments` writing into a pipe, and waits until its run holds.
  std::unique_ptr<BackgroundProcess> StartUntilHeld(
      const std::vector<std::string>& arguments) {
    auto companion = std::make_unique<BackgroundProcess>(
        arguments, "",
        std::vector<std::string>{"XDG_DATA_HOME=" + data_.Path()});
    EXPECT_TRUE(companion->Started());
    const bool held = companion->WaitFor(
        [this](const std::string&) { return Node(kConverter).Holding(); });
    EXPECT_TRUE(held) << companion->Output();
    return companion;
  }

  // Sends `signal` to `command` while its held transfer waits, then lets it
  // go on; the wait status and all the output.
  std::pair<int, std::string> SignalWhileHeld(Command command, int signal) {
    const auto companion = StartUntilHeld(Arguments(command));
    companion->Send(signal);
    Node(kConverter).Release();
    const int status = companion->Wait();
    return {status, companion->Output()};
  }

  TempDirectory data_;  // the companion's XDG_DATA_HOME, its files
};

// Before the erase a signal has its usual effect: nothing is erased, and
// the lines printed so far are out.
TEST_F(StopSignalOverUsbfsTest, ASignalDuringTheBackupReadsEndsProgramAtOnce) {
  PlugConverters({"BackupRead", [](const SetupPacket& setup) {
                    return setup.bRequest == usbhost::kFtReadEepromWord &&
                           setup.wIndex == 10;
                  }});
  const auto [status, output] = SignalWhileHeld(Command::Program, SIGINT);

  ASSERT_TRUE(WIFSIGNALED(status)) << output;
  EXPECT_EQ(WTERMSIG(status), SIGINT);
  EXPECT_EQ(Chip(kConverter).Contents(), reprogram_run::FactoryWords());
  for (const auto& request : Chip(kConverter).Requests()) {
    EXPECT_EQ(request.kind, virtual_converter::RequestKind::ReadWord);
  }
  // Which converter it took, and which it passed over.
  EXPECT_TRUE(StartsWith(output, "lumovar710: taking ")) << output;
}

// A line started under nohup was told to let a hangup pass: it goes on to
// the next converter, and ends on Ctrl-C.
TEST_F(StopSignalOverUsbfsTest, UnderNohupAHangupLeavesTheLineRunning) {
  PlugConverters(kErase);
  std::vector<std::string> arguments = Arguments(Command::Watch);
  arguments.insert(arguments.begin(), "/usr/bin/nohup");
  const auto companion = StartUntilHeld(arguments);
  companion->Send(SIGHUP);
  Node(kConverter).Release();
  EXPECT_TRUE(companion->WaitFor([](const std::string& output) {
    return output.find("  1-3  ") != std::string::npos;
  })) << companion->Output();
  const int status = companion->Stop(SIGINT);

  ASSERT_TRUE(WIFEXITED(status)) << companion->Output();
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(Lines(companion->Output()).back(),
            "lumovar710: the line ends: 2 programmed, 0 failed");
  EXPECT_EQ(Chip(kBeside).Contents(), reprogram_run::ExpectedWords());
}

class StopSignalMidRunTest : public StopSignalOverUsbfsTest,
                             public ::testing::WithParamInterface<SignalCase> {
};

TEST_P(StopSignalMidRunTest, TheRunEndsWholeAndItsOutcomeIsPrinted) {
  const auto& [command, signal, held] = GetParam();
  PlugConverters(held);
  const auto [status, output] = SignalWhileHeld(command, signal);

  ASSERT_TRUE(WIFEXITED(status))
      << "ended by signal " << WTERMSIG(status) << ", output:\n"
      << output;
  EXPECT_EQ(WEXITSTATUS(status), 0) << output;
  EXPECT_EQ(Chip(kConverter).Contents(), reprogram_run::ExpectedWords());
  EXPECT_TRUE(Chip(kBeside).Requests().empty());
  const std::vector<std::string> lines = Lines(output);
  ASSERT_GE(lines.size(), 2u) << output;
  switch (command) {
    case Command::Program:
    case Command::Restore:
      EXPECT_TRUE(std::any_of(
          lines.begin(), lines.end(),
          [](const std::string& line) {
            return StartsWith(line, "lumovar710: backup of the old image: ");
          }))
          << output;
      EXPECT_EQ(lines.back(), command == Command::Program
                                  ? reprogram_run::kReprogrammedText
                                  : "DEVICE RESTORED")
          << output;
      break;
    case Command::Watch: {
      EXPECT_NE(output.find("  1-2  FT232BM  "), std::string::npos) << output;
      EXPECT_EQ(output.find("  1-3  "), std::string::npos) << output;
      EXPECT_EQ(lines.back(),
                "lumovar710: the line ends: 1 programmed, 0 failed");
      const std::vector<std::string> rows =
          Lines(ReadWholeFile(data_ / "line.csv"));
      ASSERT_EQ(rows.size(), 2u) << ReadWholeFile(data_ / "line.csv");
      EXPECT_NE(rows[1].find(",1-2,FT232BM,,"), std::string::npos) << rows[1];
      EXPECT_NE(rows[1].find(reprogram_run::kReprogrammedText),
                std::string::npos)
          << rows[1];
      break;
    }
  }
}

std::string CaseName(const ::testing::TestParamInfo<SignalCase>& info) {
  const auto& [command, signal, held] = info.param;
  const std::string signal_name = signal == SIGINT    ? "Sigint"
                                  : signal == SIGTERM ? "Sigterm"
                                  : signal == SIGHUP  ? "Sighup"
                                                      : "Sigquit";
  return ::testing::PrintToString(command) + signal_name + "During" + held.name;
}

INSTANTIATE_TEST_SUITE_P(
    Runs, StopSignalMidRunTest,
    ::testing::Combine(::testing::Values(Command::Program, Command::Restore,
                                         Command::Watch),
                       ::testing::Values(SIGINT, SIGTERM, SIGHUP, SIGQUIT),
                       ::testing::Values(kErase, kWrite)),
    CaseName);

// The reader of the output goes away in the middle of a run, as `| head`
// does, or `| tee` ended by the Ctrl-C that the companion holds: the lines
// that follow are lost, and the run goes on to its end. A line goes on to
// the next converter and ends on Ctrl-C. The lost output is a failure.
class ClosedPipeMidRunTest : public StopSignalOverUsbfsTest,
                             public ::testing::WithParamInterface<Command> {
 protected:
  // Polls until the converter beside holds the new image.
  bool BesideProgrammed() {
    for (int tries = 0; tries < 3000; ++tries) {
      if (Chip(kBeside).Contents() == reprogram_run::ExpectedWords()) {
        return true;
      }
      usleep(10000);
    }
    return false;
  }
};

TEST_P(ClosedPipeMidRunTest, TheRunEndsWholeAndTheLostOutputFailsIt) {
  const Command command = GetParam();
  PlugConverters(kErase);
  std::vector<std::string> arguments = Arguments(command);
  // Every request a line on standard error, into the same pipe.
  arguments.insert(arguments.begin() + 1, "--verbose");
  const auto companion = StartUntilHeld(arguments);
  companion->CloseOutput();
  Node(kConverter).Release();
  if (command == Command::Watch) {
    EXPECT_TRUE(BesideProgrammed());
    companion->Send(SIGINT);
  }
  const int status = companion->Wait();

  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(Chip(kConverter).Contents(), reprogram_run::ExpectedWords());
}

INSTANTIATE_TEST_SUITE_P(Runs, ClosedPipeMidRunTest,
                         ::testing::Values(Command::Program, Command::Restore,
                                           Command::Watch),
                         [](const auto& info) {
                           return ::testing::PrintToString(info.param);
                         });

}  // namespace
