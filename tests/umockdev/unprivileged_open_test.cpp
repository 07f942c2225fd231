// SPDX-License-Identifier: MIT
// A converter whose node the user may not write, as on a system without the
// udev rule: the run cannot open it and says why, and the companion says what
// to do. Root passes every permission check, so run_unprivileged.sh runs this
// program as an unprivileged user.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "libusb_host.h"
#include "support/process_run.h"
#include "support/reprogram_run.h"
#include "support/usb_device_path.h"
#include "usb_host.h"
#include "usb_test_bed.h"
#include "usbfs_device.h"
#include "win32_api.h"

namespace {

using reprogram_run::ExpectedWords;
using reprogram_run::FactoryWords;
using reprogram_run::Outcome;
using reprogram_run::Recorded;
using reprogram_run::Request;
using reprogram_run::RunReprogram;
using reprogram_run::RunRequests;

const emulated_usb::UsbDevice kConverter = emulated_usb::Converter(1, {2}, 5);
const std::string kConverterPath = ConverterPath("1-2");

// Runs the companion in this test bed: it inherits the preload library and
// the bed's location from this process's environment.
ProcessRun RunCompanion(const std::string& arguments) {
  const char* companion = std::getenv("LUMOVAR710");
  if (!companion) return NotStarted("LUMOVAR710 does not name the companion");
  return RunCommand(std::string(companion) + " " + arguments);
}

class UnprivilegedTest : public ::testing::TestWithParam<mode_t> {
 protected:
  void SetUp() override {
    ASSERT_NE(geteuid(), 0u)
        << "runs as an unprivileged user only (run_unprivileged.sh): root "
           "passes every permission check";
    bed_.Add({emulated_usb::RootHub(1), kConverter});
    chip_->SetContents(FactoryWords());
    node_ =
        std::make_unique<emulated_usb::UsbfsDevice>(bed_, kConverter, chip_);
    // The node is this user's own file in the bed; its mode alone decides.
    const std::string node =
        bed_.RootDir() + emulated_usb::NodePath(kConverter);
    ASSERT_EQ(chmod(node.c_str(), GetParam()), 0) << node;
  }

  bool Writable() const { return (GetParam() & S_IWUSR) != 0; }

  emulated_usb::TestBed bed_;
  std::shared_ptr<virtual_converter::EmulatedFtChip> chip_ =
      std::make_shared<virtual_converter::EmulatedFtChip>();
  std::unique_ptr<emulated_usb::UsbfsDevice> node_;
  libusb_host::LibusbHost host_;
  usbhost::ScopedHost installed_{host_};
};

TEST_P(UnprivilegedTest, HostOpensTheNodeOnlyWhenTheUserMayWriteIt) {
  const usbhost::OpenResult opened = host_.Open(kConverterPath);
  EXPECT_EQ(opened.status,
            Writable() ? usbhost::Status::Ok : usbhost::Status::AccessDenied);
  EXPECT_EQ(opened.connection != nullptr, Writable());
}

TEST_P(UnprivilegedTest, RunSaysWhyItCouldNotOpenTheConverter) {
  const Outcome run = RunReprogram();
  const DWORD error = GetLastError();

  if (Writable()) {
    EXPECT_EQ(run.text, reprogram_run::kReprogrammedText);
    EXPECT_EQ(Recorded(*chip_), reprogram_run::SeenByChip(RunRequests()));
    EXPECT_EQ(chip_->Contents(), ExpectedWords());
  } else {
    EXPECT_EQ(run.text, reprogram_run::kOpenText);
    EXPECT_FALSE(run.result);
    EXPECT_EQ(error, ERROR_ACCESS_DENIED);
    EXPECT_EQ(Recorded(*chip_), std::vector<Request>());
    EXPECT_EQ(chip_->Contents(), FactoryWords());
  }
}

TEST_P(UnprivilegedTest, CompanionHintsAtThePermissionAboveTheOutcome) {
  // The unprivileged user has no home to keep a backup in; the run itself
  // is what this is about.
  const ProcessRun run = RunCompanion("program --no-backup");

  std::ostringstream printed;
  for (const std::string& line : run.lines) printed << line << '\n';
  SCOPED_TRACE(printed.str());
  ASSERT_FALSE(run.lines.empty());
  const auto hint = [](const std::string& line) {
    return line.find("permission denied") != std::string::npos;
  };
  if (Writable()) {
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.lines.back(), reprogram_run::kReprogrammedText);
    EXPECT_EQ(std::count_if(run.lines.begin(), run.lines.end(), hint), 0);
    EXPECT_EQ(chip_->Contents(), ExpectedWords());
  } else {
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.lines.back(), reprogram_run::kOpenText);
    ASSERT_GE(run.lines.size(), 2u);
    EXPECT_TRUE(hint(run.lines[run.lines.size() - 2]));
    EXPECT_EQ(std::count_if(run.lines.begin(), run.lines.end(), hint), 1);
    EXPECT_EQ(chip_->Contents(), FactoryWords());
  }
}

// Read-only for everyone, and no access at all, against the user's own
// writable node, which shows that nothing else keeps the run out.
INSTANTIATE_TEST_SUITE_P(NodeModes, UnprivilegedTest,
                         ::testing::Values(0444, 0000, 0600),
                         [](const auto& info) {
                           char name[16];
                           std::snprintf(name, sizeof name, "Mode%04o",
                                         static_cast<unsigned>(info.param));
                           return std::string(name);
                         });

}  // namespace
