// SPDX-License-Identifier: MIT
// The companion's own files on the real Windows platform (under Wine in
// CI): a file replaced whole, a failed write that changes nothing, folders
// made with either separator, where the files live, and a serial counter
// that goes on across restarts, all through the platform's own calls.
#include <windows.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>

#include "data_directory.h"
#include "durable_file.h"
#include "serial_counter.h"
#include "windows/scratch_folder.h"

namespace {

// Checks durable writes, folder creation, the choice of data folder and the serial counter against
// the real file system and environment. This helper passes a string's bytes to the durable writer
// and returns its problem text, which is empty on success. The file tests work inside a
// ScratchFolder and compare its listing afterwards, so leftovers count as failures. The data
// folder and counter tests redirect LOCALAPPDATA, which is shared by the whole process, and put
// the earlier value back.
std::string Write(const std::string& path, const std::string& text) {
  return cli::WriteFileDurably(
      path, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

// Windows' own rename refuses to replace a file; this one must.
TEST(WindowsDurableFileTest, ReplacesAnExistingFileWhole) {
  const ScratchFolder folder;
  const std::string target = folder / "target.bin";
  // The old content is longer than the new, so overwriting in place without truncating would leave
  // 297 old bytes behind and fail the comparison.
  ASSERT_EQ(Write(target, std::string(300, 'o')), "");

  EXPECT_EQ(Write(target, "new"), "");

  EXPECT_EQ(ReadWholeFile(target), "new");
  EXPECT_EQ(folder.Names(), "target.bin\n");
}

TEST(WindowsDurableFileTest, AFailedRenameLeavesTheFolderAsItWas) {
  const ScratchFolder folder;
  const std::string target = folder / "target.bin";
  // A folder holding the target's name cannot be replaced by a file, which forces the write to
  // fail.
  ASSERT_TRUE(CreateDirectoryA(target.c_str(), nullptr));

  const std::string problem = Write(target, "new");

  // Searching backwards from position 0 can match only at the start, so this is a prefix check;
  // the system's reason may follow freely.
  EXPECT_EQ(problem.rfind("cannot write '" + target + "': ", 0), 0u) << problem;
  EXPECT_EQ(problem.find('\n'), std::string::npos) << problem;
  EXPECT_EQ(folder.Names(), "target.bin\n");
}

TEST(WindowsDurableFileTest, MakesFoldersWithEitherSeparator) {
  const ScratchFolder folder;
  for (const std::string& dir : {folder / "a\\b\\c", folder / "d/e/f"}) {
    EXPECT_EQ(cli::MakeDirectories(dir), "");
    EXPECT_TRUE(std::filesystem::is_directory(dir)) << dir;
    EXPECT_TRUE(std::filesystem::is_empty(dir)) << "the write check stayed";
  }
  // A plain file stands where a parent folder is needed, and the message must quote the whole
  // requested path, not just that parent.
  const std::string blocked = folder / "plain\\sub";
  ASSERT_EQ(Write(folder / "plain", "a file"), "");
  EXPECT_NE(cli::MakeDirectories(blocked).find("'" + blocked + "'"),
            std::string::npos);
}

struct PlaceCase {
  const char* name;
  const char* local_app_data;  // null: not set
  const char* expected;        // null: no folder
};

class WindowsDataDirectoryTest : public ::testing::TestWithParam<PlaceCase> {
 protected:
  // On Windows an empty value removes the variable, so an empty saved_ restores the unset state
  // too. saved_ is read when the fixture is built, before the test body changes anything.
  void TearDown() override { _putenv_s("LOCALAPPDATA", saved_.c_str()); }
  std::string saved_ = getenv("LOCALAPPDATA") ? getenv("LOCALAPPDATA") : "";
};

TEST_P(WindowsDataDirectoryTest, FollowsLocalAppData) {
  const PlaceCase& c = GetParam();
  _putenv_s("LOCALAPPDATA", c.local_app_data ? c.local_app_data : "");

  const cli::Folder backups = cli::BackupsDirectory();
  const cli::Folder serials = cli::SerialsDirectory();

  if (c.expected) {
    EXPECT_EQ(cli::DataDirectory().path, c.expected);
    EXPECT_EQ(backups.path, std::string(c.expected) + "\\backups");
    EXPECT_EQ(serials.path, std::string(c.expected) + "\\serials");
  } else {
    const std::string problem =
        "no folder for lumovar710's files: LOCALAPPDATA is not set to an "
        "absolute path";
    EXPECT_EQ(backups.problem, problem);
    EXPECT_EQ(serials.problem, problem);
  }
}

// Drive and share paths are absolute and accepted. "C:AppData" names a drive but depends on that
// drive's current folder, so it is refused like any relative path.
INSTANTIATE_TEST_SUITE_P(
    Values, WindowsDataDirectoryTest,
    ::testing::Values(PlaceCase{"Drive", "C:\\Users\\u\\AppData\\Local",
                                "C:\\Users\\u\\AppData\\Local\\lumovar710"},
                      PlaceCase{"Share", "\\\\server\\home\\Local",
                                "\\\\server\\home\\Local\\lumovar710"},
                      PlaceCase{"NotSet", nullptr, nullptr},
                      PlaceCase{"Relative", "AppData\\Local", nullptr},
                      PlaceCase{"DriveRelative", "C:AppData", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WindowsSerialCounterTest, ARestartGoesOnWhereTheLastStopped) {
  const ScratchFolder folder;
  const std::string saved =
      getenv("LOCALAPPDATA") ? getenv("LOCALAPPDATA") : "";
  _putenv_s("LOCALAPPDATA", (folder / "Local").c_str());
  const cli::SerialNumber first = *cli::SerialNumber::Parse("QV000001").serial;

  std::string given;
  for (int start = 0; start < 2; ++start) {
    // Each pass opens a new counter with the same first serial, as a restarted program would. The
    // first pass takes 1 and 2; the second must take 3 and 4 from the stored state instead of
    // beginning again at QV000001.
    cli::CounterResult opened = cli::SerialCounter::Open(first);
    ASSERT_TRUE(opened.counter) << opened.problem;
    for (int i = 0; i < 2; ++i) given += opened.counter->Take().serial->Text();
  }
  _putenv_s("LOCALAPPDATA", saved.c_str());

  EXPECT_EQ(given, "QV000001QV000002QV000003QV000004");
  // The file holds the next serial to give, not the last one given.
  EXPECT_EQ(ReadWholeFile(folder / "Local\\lumovar710\\serials\\QV.next"),
            "QV000005\n");
}

}  // namespace
