// SPDX-License-Identifier: MIT
// Who may open a converter on a real system, as udev leaves its usbfs node:
// without the package's access rule another user is refused and told what
// to do; with it the node is tagged for the logged-in user's ACL and gains
// no mode, owner or group for anyone else.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "installed_companion.h"
#include "kernel_bed.h"
#include "kernel_test.h"
#include "support/reprogram_run.h"

namespace kernel_bed {
namespace {

const std::string kAccessRule = "/usr/lib/udev/rules.d/60-lumovar710.rules";

// The access rule set aside while it lives, as on a system where the
// package's rules were never installed.
class WithoutAccessRule {
 public:
  WithoutAccessRule() {
    std::filesystem::rename(kAccessRule, aside_);
    RunCommand("udevadm control --reload");
  }
  ~WithoutAccessRule() {
    std::filesystem::rename(aside_, kAccessRule);
    RunCommand("udevadm control --reload");
  }
  WithoutAccessRule(const WithoutAccessRule&) = delete;
  WithoutAccessRule& operator=(const WithoutAccessRule&) = delete;

 private:
  // Beside it, where udev reads no rules: a rename across file systems
  // would not do.
  const std::string aside_ = kAccessRule + ".aside";
};

std::string NodeOf(const Plugged& converter) {
  char node[32];
  std::snprintf(node, sizeof node, "/dev/bus/usb/%03d/%03d",
                std::stoi(Attribute(converter, "busnum")),
                std::stoi(Attribute(converter, "devnum")));
  return node;
}

// The node's mode, owner and group as `ls -l` would tell them.
struct NodeAccess {
  mode_t mode;
  uid_t owner;
  gid_t group;
  bool operator==(const NodeAccess&) const = default;
};

void PrintTo(const NodeAccess& a, std::ostream* os) {
  *os << std::oct << a.mode << std::dec << " " << a.owner << ":" << a.group;
}

NodeAccess AccessOf(const std::string& node) {
  struct stat status {};
  if (stat(node.c_str(), &status) != 0) return {0, 0, 0};
  return {status.st_mode & 07777, status.st_uid, status.st_gid};
}

// The tags udev's database holds for the node ("TAGS=:seat:uaccess:"),
// which logind reads when it hands a seat's devices to its user.
std::string UdevTags(const std::string& node) {
  const ProcessRun info =
      RunCommand("udevadm info --query=property --name=" + node);
  for (const std::string& line : info.lines) {
    if (line.rfind("CURRENT_TAGS=", 0) == 0) return line;
  }
  return "";
}

// The companion run by nobody:nogroup, no supplementary groups.
ProcessRun CompanionAsNobody(const std::string& arguments) {
  return RunCommand(
      "HOME=/tmp setpriv --reuid=65534 --regid=65534 --clear-groups "
      "/usr/bin/lumovar710 " +
      arguments);
}

class PermissionsOnKernelTest : public KernelTest {};

// What Debian's own rules give every USB device node, and what the
// package's rule must leave as it is.
const NodeAccess kDefaultAccess = {0664, 0, 0};

TEST_F(PermissionsOnKernelTest, WithoutTheRuleAnotherUserIsRefusedAndToldWhy) {
  const Exported exported = TheBed().AddChip(
      virtual_converter::ChipProfile::FT232BM, reprogram_run::FactoryWords());
  Plugged converter;
  {
    WithoutAccessRule no_rule;
    converter = TheBed().Plug(exported.busid);
  }
  EXPECT_EQ(AccessOf(NodeOf(converter)), kDefaultAccess);
  EXPECT_EQ(UdevTags(NodeOf(converter)).find(":uaccess:"), std::string::npos);
  exported.chip->ClearRequests();

  const ProcessRun run = CompanionAsNobody("program --no-backup");

  EXPECT_EQ(run.status, 1) << run.out;
  ASSERT_GE(run.lines.size(), 2u) << run.out;
  EXPECT_EQ(run.lines[run.lines.size() - 2],
            "lumovar710: permission denied on the converter; install the "
            "udev rule (see README: Real converters on Linux), then unplug "
            "and replug it");
  EXPECT_EQ(run.LastLine(), "FAILED TO OPEN DEVICE");
  EXPECT_TRUE(exported.chip->Requests().empty());
  EXPECT_EQ(exported.chip->Contents(), reprogram_run::FactoryWords());
  TheBed().Unplug(converter);
}

// logind turns the tag into an ACL for the user of the active seat; the
// guest has no login seat, so what is checked is what logind reads: the
// tag in udev's database, and that nothing else was opened up.
TEST_F(PermissionsOnKernelTest, WithTheRuleTheNodeIsTaggedForTheSeatUserOnly) {
  const Exported exported = TheBed().AddChip(
      virtual_converter::ChipProfile::FT232BM, reprogram_run::FactoryWords());
  const Plugged converter = TheBed().Plug(exported.busid);
  const std::string node = NodeOf(converter);

  EXPECT_TRUE(UdevTags(node).find(":uaccess:") != std::string::npos)
      << UdevTags(node);
  EXPECT_EQ(AccessOf(node), kDefaultAccess);
  // No seat, no ACL: another user is still refused.
  const ProcessRun run = CompanionAsNobody("program --no-backup");
  EXPECT_EQ(run.status, 1) << run.out;
  EXPECT_EQ(exported.chip->Contents(), reprogram_run::FactoryWords());
  TheBed().Unplug(converter);
}

}  // namespace
}  // namespace kernel_bed
