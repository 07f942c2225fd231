// SPDX-License-Identifier: MIT
// The companion's `program` when the converter is there but will not open:
// only a refused permission earns the hint, and the outcome stays last.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "commands.h"
#include "usb_host.h"
#include "win32_api.h"

namespace {

constexpr char kConverter[] =
    "\\\\?\\usb#vid_0403&pid_6001#1-1.4#{a5dcbf10-6530-11d2-901f-00c04fb951ed}";

// One converter of the default identity, which every open refuses with the
// same status; a virtual bus has no way to refuse permission.
class RefusingHost : public usbhost::UsbHost {
 public:
  explicit RefusingHost(usbhost::Status status) : status_(status) {}
  usbhost::DeviceList PresentDevices() override {
    usbhost::DeviceList list;
    list.paths.push_back(kConverter);
    return list;
  }
  usbhost::OpenResult Open(const std::string& path) override {
    ++opens_;
    EXPECT_EQ(path, kConverter);
    return {status_, nullptr};
  }
  int opens() const { return opens_; }

 private:
  usbhost::Status status_;
  int opens_ = 0;
};

struct RefusalCase {
  const char* name;
  usbhost::Status status;
  std::string out;
};

const std::string kHintLine = std::string(cli::kPermissionHint) + "\n";

class ProgramDeviceTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(ProgramDeviceTest, ExplainsOnlyARefusedPermission) {
  const RefusalCase& c = GetParam();
  RefusingHost host(c.status);
  usbhost::ScopedHost installed(host);
  std::ostringstream out;
  EXPECT_EQ(cli::ProgramDevice({}, cli::kPermissionHint, out),
            cli::kExitFailed);
  EXPECT_EQ(out.str(), c.out);
  EXPECT_EQ(host.opens(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, ProgramDeviceTest,
    ::testing::Values(RefusalCase{"AccessDenied", usbhost::Status::AccessDenied,
                                  kHintLine + "FAILED TO OPEN DEVICE\n"},
                      RefusalCase{"Busy", usbhost::Status::Busy,
                                  "FAILED TO OPEN DEVICE\n"},
                      RefusalCase{"NotFound", usbhost::Status::NotFound,
                                  "FAILED TO OPEN DEVICE\n"},
                      RefusalCase{"Disconnected", usbhost::Status::Disconnected,
                                  "FAILED TO OPEN DEVICE\n"},
                      RefusalCase{"IoError", usbhost::Status::IoError,
                                  "FAILED TO OPEN DEVICE\n"}),
    [](const auto& info) { return info.param.name; });

// A denial left over from before the run is no reason for the hint: the run
// itself must have been refused.
TEST(ProgramDeviceHintTest, NotForAnEarlierDenialWhenNoConverterIsThere) {
  SetLastError(ERROR_ACCESS_DENIED);
  std::ostringstream out;
  EXPECT_EQ(cli::ProgramDevice({}, cli::kPermissionHint, out),
            cli::kExitFailed);
  EXPECT_EQ(out.str(), "FAILED TO FIND DEVICE\n");
}

}  // namespace
