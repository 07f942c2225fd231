// SPDX-License-Identifier: MIT
// The companion's own files on the real Windows platform (under Wine in
// CI): a file replaced whole, a failed write that changes nothing, a
// read-only file refused, a file with hard links written through each name,
// folders made with either separator, a wait for a held lock that ends, where
// the files live, a serial counter that goes on across restarts and is shared
// by two lines, and a data folder whose name the ANSI code page cannot spell,
// all through the platform's own calls.
#include <windows.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "backup_store.h"
#include "data_directory.h"
#include "durable_file.h"
#include "lock_wait.h"
#include "serial_counter.h"
#include "win32/scratch_folder.h"

namespace {

std::string Write(const std::string& path, const std::string& text) {
  return cli::WriteFileDurably(
      path, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

// Windows' own rename refuses to replace a file; this one must.
TEST(WindowsDurableFileTest, ReplacesAnExistingFileWhole) {
  const ScratchFolder folder;
  const std::string target = folder / "target.bin";
  ASSERT_EQ(Write(target, std::string(300, 'o')), "");

  EXPECT_EQ(Write(target, "new"), "");

  EXPECT_EQ(ReadWholeFile(target), "new");
  EXPECT_EQ(folder.Names(), "target.bin\n");
}

TEST(WindowsDurableFileTest, AFailedRenameLeavesTheFolderAsItWas) {
  const ScratchFolder folder;
  const std::string target = folder / "target.bin";
  ASSERT_TRUE(CreateDirectoryA(target.c_str(), nullptr));

  const std::string problem = Write(target, "new");

  EXPECT_EQ(problem.rfind("cannot write '" + target + "': ", 0), 0u) << problem;
  EXPECT_EQ(problem.find('\n'), std::string::npos) << problem;
  EXPECT_EQ(folder.Names(), "target.bin\n");
}

// As cmd's redirect refuses it, before anything is written: a rename over
// it would succeed, and leave a file that is not read-only.
TEST(WindowsDurableFileTest, RefusesAReadOnlyFileAndKeepsIt) {
  const ScratchFolder folder;
  const std::string target = folder / "golden.bin";
  ASSERT_EQ(Write(target, "old"), "");
  ASSERT_TRUE(SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_READONLY));

  const std::string problem = Write(target, "new");

  EXPECT_EQ(problem.rfind("cannot write '" + target + "': ", 0), 0u) << problem;
  EXPECT_EQ(cli::WritableFileProblem(target), problem);
  EXPECT_EQ(ReadWholeFile(target), "old");
  EXPECT_EQ(GetFileAttributesA(target.c_str()) & FILE_ATTRIBUTE_READONLY,
            static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(folder.Names(), "golden.bin\n");
  SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// Each name of the file shows the new bytes, as after a redirect.
TEST(WindowsDurableFileTest, WritesThroughEveryHardLink) {
  const ScratchFolder folder;
  const std::string target = folder / "golden.bin";
  const std::string second = folder / "second-name.bin";
  ASSERT_EQ(Write(target, std::string(300, 'o')), "");
  ASSERT_TRUE(CreateHardLinkA(second.c_str(), target.c_str(), nullptr));

  EXPECT_EQ(Write(target, "new"), "");

  EXPECT_EQ(ReadWholeFile(target), "new");
  EXPECT_EQ(ReadWholeFile(second), "new");
  EXPECT_EQ(folder.Names(), "golden.bin\nsecond-name.bin\n");
}

// Another handle holds the lock, as another line or program would: the
// wait ends when a stop is asked for, when its time is up, and takes the
// lock once it is free.
TEST(WindowsLockWaitTest, EndsOnAStopOrItsTimeAndTakesAFreeLock) {
  const ScratchFolder folder;
  const std::string path = folder / "QV.lock";
  std::optional<cli::platform::FileLock> other(std::in_place);
  bool busy = true;
  ASSERT_EQ(other->TryTake(path, busy), "");
  EXPECT_FALSE(busy);
  cli::platform::FileLock mine;

  EXPECT_EQ(cli::TakeLockWaiting(mine, path, [] { return true; }).state,
            cli::LockWait::Stopped);
  int told = 0;
  EXPECT_EQ(cli::TakeLockWaiting(
                mine, path, nullptr, [&told] { ++told; },
                std::chrono::milliseconds(0))
                .state,
            cli::LockWait::TimedOut);
  EXPECT_EQ(told, 1);
  other.reset();
  EXPECT_EQ(cli::TakeLockWaiting(mine, path, nullptr).state,
            cli::LockWait::Held);
}

TEST(WindowsDurableFileTest, MakesFoldersWithEitherSeparator) {
  const ScratchFolder folder;
  for (const std::string& dir : {folder / "a\\b\\c", folder / "d/e/f"}) {
    EXPECT_EQ(cli::MakeDirectories(dir), "");
    EXPECT_TRUE(std::filesystem::is_directory(dir)) << dir;
    EXPECT_TRUE(std::filesystem::is_empty(dir)) << "the write check stayed";
  }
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

void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.name; }

class WindowsDataDirectoryTest : public ::testing::TestWithParam<PlaceCase> {
 protected:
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
    cli::CounterResult opened = cli::SerialCounter::Open(first);
    ASSERT_TRUE(opened.counter) << opened.problem;
    for (int i = 0; i < 2; ++i) given += opened.counter->Take().serial->Text();
  }
  _putenv_s("LOCALAPPDATA", saved.c_str());

  EXPECT_EQ(given, "QV000001QV000002QV000003QV000004");
  EXPECT_EQ(ReadWholeFile(folder / "Local\\lumovar710\\serials\\QV.next"),
            "QV000005\n");
}

// LOCALAPPDATA for one test, set and read back as UTF-16.
class ScopedLocalAppData {
 public:
  explicit ScopedLocalAppData(const std::wstring& value) {
    if (const wchar_t* old = _wgetenv(L"LOCALAPPDATA")) saved_ = old;
    _wputenv_s(L"LOCALAPPDATA", value.c_str());
  }
  ~ScopedLocalAppData() { _wputenv_s(L"LOCALAPPDATA", saved_.c_str()); }

 private:
  std::wstring saved_;
};

// Two lines in one process, each with its own counter: the lock is taken
// through a handle of each Take's own, so they exclude each other as two
// processes would. (Both are opened first: in one process their checks of
// the folder would use the same file name.)
TEST(WindowsSerialCounterTest, TwoLinesOnOneCounterNeverShareANumber) {
  constexpr int kEach = 100;
  const ScratchFolder folder;
  const std::filesystem::path local =
      std::filesystem::path(folder.Path()) / "Local";
  const ScopedLocalAppData scoped(local.wstring());
  const cli::SerialNumber first = *cli::SerialNumber::Parse("QV000001").serial;
  cli::CounterResult opened[] = {cli::SerialCounter::Open(first),
                                 cli::SerialCounter::Open(first)};
  ASSERT_TRUE(opened[0].counter && opened[1].counter)
      << opened[0].problem << opened[1].problem;

  std::vector<std::string> given[2];
  std::string problems[2];
  std::vector<std::thread> lines;
  for (int i = 0; i < 2; ++i) {
    lines.emplace_back([&counter = *opened[i].counter, &mine = given[i],
                        &problem = problems[i]] {
      for (int n = 0; n < kEach; ++n) {
        const cli::SerialResult taken = counter.Take();
        if (taken.serial) mine.push_back(taken.serial->Text());
        problem += taken.problem;
      }
    });
  }
  for (std::thread& line : lines) line.join();

  EXPECT_EQ(problems[0] + problems[1], "");
  std::set<std::string> unique;
  for (const std::vector<std::string>& mine : given) {
    EXPECT_EQ(mine.size(), static_cast<std::size_t>(kEach));
    unique.insert(mine.begin(), mine.end());
  }
  EXPECT_EQ(unique.size(), static_cast<std::size_t>(2 * kEach));
  EXPECT_EQ(ReadWholeFile((local / "lumovar710\\serials\\QV.next").string()),
            "QV000201\n");
}

// A user's folder named in Greek and Chinese, which no ANSI code page
// spells whole: the -A calls saw question marks there. The files are
// looked for by their UTF-16 names.
TEST(WindowsWideNamesTest, ADataFolderOutsideTheCodePageKeepsItsFiles) {
  const ScratchFolder folder;
  const std::filesystem::path local =
      std::filesystem::path(folder.Path()) /
      L"\u03a7\u03c1\u03ae\u03c3\u03c4\u03b7\u03c2-\u7528\u6237";
  const ScopedLocalAppData scoped(local.wstring());
  const std::filesystem::path data = local / L"lumovar710";

  std::string problem;
  const std::optional<cli::BackupStore> backups =
      cli::BackupStore::Open(problem);
  ASSERT_TRUE(backups) << problem;
  EepromImage image{};
  image[0] = 0x5A;
  const std::string backup = backups->Save(image, "1-1", problem);
  EXPECT_NE(backup, "") << problem;

  cli::CounterResult opened =
      cli::SerialCounter::Open(*cli::SerialNumber::Parse("QV000001").serial);
  ASSERT_TRUE(opened.counter) << opened.problem;
  const cli::SerialResult taken = opened.counter->Take();
  ASSERT_TRUE(taken.serial) << taken.problem;
  EXPECT_EQ(taken.serial->Text(), "QV000001");

  // The names the companion gives are UTF-8, and name the same files.
  EXPECT_EQ(opened.counter->File(),
            reinterpret_cast<const char*>(
                (data / L"serials" / L"QV.next").u8string().c_str()));
  std::ifstream counter(data / L"serials" / L"QV.next", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(counter), {}),
            "QV000002\n");
  std::vector<std::filesystem::path> saved;
  for (const auto& entry :
       std::filesystem::directory_iterator(data / L"backups")) {
    saved.push_back(entry.path());
  }
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(std::filesystem::file_size(saved[0]), image.size());
  EXPECT_EQ(backup, reinterpret_cast<const char*>(saved[0].u8string().c_str()));
}

}  // namespace
