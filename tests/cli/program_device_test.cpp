// SPDX-License-Identifier: MIT
// The companion's `program` when the converter is there but will not open:
// only a refused permission earns the hint, and the outcome stays last.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "commands.h"
#include "support/fake_host.h"
#include "usb_host.h"
#include "win32_api.h"

namespace {

constexpr char kConverter[] =
    "\\\\?\\usb#vid_0403&pid_6001#1-1.4#{a5dcbf10-6530-11d2-901f-00c04fb951ed}";

struct RefusalCase {
  const char* name;
  usbhost::Status status;
  std::string out;
};

const std::string kHintLine = std::string(cli::kPermissionHint) + "\n";

class ProgramDeviceTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(ProgramDeviceTest, ExplainsOnlyARefusedPermission) {
  const RefusalCase& c = GetParam();
  // One converter of the default identity, which every open refuses with the
  // same status; a virtual bus has no way to refuse permission.
  FakeHost host;
  host.paths = {kConverter};
  host.open_status = c.status;
  host.give_connection = false;
  usbhost::ScopedHost installed(host);
  std::ostringstream out;
  EXPECT_EQ(cli::ProgramDevice({}, cli::kPermissionHint, out),
            cli::kExitFailed);
  EXPECT_EQ(out.str(), c.out);
  EXPECT_EQ(host.opened, std::vector<std::string>{kConverter});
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
