// SPDX-License-Identifier: MIT
// Where the companion keeps its files on Linux, from the two variables that
// decide it (the Windows build reads LOCALAPPDATA instead).
#include "data_directory.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "support/scoped_variable.h"

namespace {

// One setting of the two variables and the data folder it must lead to; the backups and serials
// folders are derived from that in the test.
struct PlaceCase {
  const char* name;
  const char* data_home;  // XDG_DATA_HOME; null: not set
  const char* home;       // HOME; null: not set
  const char* expected;   // null: no folder can be found
};

void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.name; }

class DataDirectoryTest : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(DataDirectoryTest, FollowsTheVariables) {
  const PlaceCase& c = GetParam();
  // Both variables are set up in every row, null included, so that the environment the tests run
  // in cannot decide the outcome. The guards are named locals because they must outlive the three
  // calls below.
  const ScopedVariable data_home("XDG_DATA_HOME", c.data_home);
  const ScopedVariable home("HOME", c.home);

  const cli::Folder data = cli::DataDirectory();
  const cli::Folder backups = cli::BackupsDirectory();
  const cli::Folder serials = cli::SerialsDirectory();

  if (c.expected) {
    EXPECT_EQ(data.path, c.expected);
    EXPECT_EQ(backups.path, std::string(c.expected) + "/backups");
    EXPECT_EQ(serials.path, std::string(c.expected) + "/serials");
    // Joined, the three problems are empty only if each one is, so a single check covers them; the
    // paths are checked the same way in the other branch.
    EXPECT_EQ(data.problem + backups.problem + serials.problem, "");
  } else {
    const std::string problem =
        "no folder for lumovar710's files: neither XDG_DATA_HOME nor HOME is "
        "set to an absolute path";
    // The message is the same whichever folder was asked for, as it speaks of the variables and
    // not of the subfolder.
    EXPECT_EQ(data.problem, problem);
    EXPECT_EQ(backups.problem, problem);
    EXPECT_EQ(serials.problem, problem);
    EXPECT_EQ(data.path + backups.path + serials.path, "");
  }
}

// Paths are compared as text, so /srv/data/ must not yield a double slash. An empty or relative
// XDG_DATA_HOME falls back to HOME, and a relative HOME is no better than none.
INSTANTIATE_TEST_SUITE_P(
    Variables, DataDirectoryTest,
    ::testing::Values(PlaceCase{"DataHome", "/srv/data", "/home/u",
                                "/srv/data/lumovar710"},
                      PlaceCase{"DataHomeWithSlash", "/srv/data/", "/home/u",
                                "/srv/data/lumovar710"},
                      PlaceCase{"DataHomeWithoutHome", "/srv/data", nullptr,
                                "/srv/data/lumovar710"},
                      PlaceCase{"HomeAlone", nullptr, "/home/u",
                                "/home/u/.local/share/lumovar710"},
                      PlaceCase{"EmptyDataHome", "", "/home/u",
                                "/home/u/.local/share/lumovar710"},
                      // Relative values do not count, as the XDG rules say.
                      PlaceCase{"RelativeDataHome", "data", "/home/u",
                                "/home/u/.local/share/lumovar710"},
                      PlaceCase{"NeitherSet", nullptr, nullptr, nullptr},
                      PlaceCase{"BothRelative", "data", "home", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
