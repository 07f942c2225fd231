// SPDX-License-Identifier: MIT
// Writing a file whole or not at all: what a write leaves in its folder when
// it succeeds, and when it fails before, during or at the rename.
#include "durable_file.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "support/file_kinds.h"
#include "support/temp_directory.h"

namespace {

std::span<const std::uint8_t> BytesOf(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

struct ReplaceCase {
  const char* name;
  std::optional<std::string> old_content;  // nullopt: no file yet
  std::string new_content;
};

void PrintTo(const ReplaceCase& c, std::ostream* os) { *os << c.name; }

class WriteFileDurablyTest : public ::testing::TestWithParam<ReplaceCase> {
 protected:
  TempDirectory dir_;
};

TEST_P(WriteFileDurablyTest, LeavesTheNewContentAloneInTheFolder) {
  const ReplaceCase& c = GetParam();
  const std::string target = dir_ / "target.bin";
  if (c.old_content) WriteWholeFile(target, *c.old_content);

  EXPECT_EQ(cli::WriteFileDurably(target, BytesOf(c.new_content)), "");

  const std::map<std::string, std::string> expected = {
      {"target.bin", c.new_content}};
  EXPECT_EQ(Snapshot(dir_.Path()), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Contents, WriteFileDurablyTest,
    ::testing::Values(
        ReplaceCase{"NewFile", std::nullopt, "QV000002\n"},
        ReplaceCase{"ShorterOverLonger", std::string(300, 'x'), "short"},
        ReplaceCase{"LongerOverShorter", "short", std::string(300, 'y')},
        ReplaceCase{"EmptyOverContent", "content", ""},
        ReplaceCase{"ZeroBytesKept", "old", std::string("a\0b", 3)}),
    [](const auto& info) { return std::string(info.param.name); });

// Who the child that writes is: root passes every permission check, so a
// child of root's test becomes nobody to be refused as a user is.
constexpr uid_t kNobody = 65534;
enum class Writer { AsTheTest, AsAUser };

bool BecomeAUser() {
  if (geteuid() != 0) return true;
  return setgroups(0, nullptr) == 0 && setgid(kNobody) == 0 &&
         setuid(kNobody) == 0;
}

// Runs the write in a child process whose files may grow to `size_limit`
// bytes at most (none: no limit), so that the limit, which holds for root as
// well, cuts the write short without touching the test's own process; what
// WritableFileProblem said first comes before the write's answer, with a
// '|' between them.
std::string WriteInChild(const std::string& target, const std::string& content,
                         std::optional<rlim_t> size_limit,
                         Writer writer = Writer::AsTheTest) {
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) return "no pipe";
  const pid_t child = fork();
  if (child == 0) {
    close(pipe_ends[0]);
    if (writer == Writer::AsAUser && !BecomeAUser()) _exit(1);
    if (size_limit) {
      signal(SIGXFSZ, SIG_IGN);  // a refused write, not a killed process
      const rlimit limit{*size_limit, *size_limit};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    const std::string problem =
        (writer == Writer::AsAUser ? cli::WritableFileProblem(target) + "|"
                                   : std::string()) +
        cli::WriteFileDurably(target, BytesOf(content));
    const bool sent = write(pipe_ends[1], problem.data(), problem.size()) ==
                      static_cast<ssize_t>(problem.size());
    _exit(sent ? 0 : 1);
  }
  close(pipe_ends[1]);
  std::string problem;
  char chunk[256];
  for (ssize_t got; (got = read(pipe_ends[0], chunk, sizeof chunk)) > 0;) {
    problem.append(chunk, static_cast<std::size_t>(got));
  }
  close(pipe_ends[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "child failed";
  return problem;
}

struct FailureCase {
  const char* name;
  const char* target;  // below the test's folder
  void (*prepare)(const TempDirectory& dir);
  std::optional<rlim_t> size_limit;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class WriteFileDurablyFailureTest
    : public ::testing::TestWithParam<FailureCase> {
 protected:
  TempDirectory dir_;
};

TEST_P(WriteFileDurablyFailureTest, NamesTheFileAndChangesNothing) {
  const FailureCase& c = GetParam();
  c.prepare(dir_);
  const auto before = Snapshot(dir_.Path());
  const std::string target = dir_ / c.target;

  const std::string problem =
      WriteInChild(target, std::string(128, 'n'), c.size_limit);

  EXPECT_NE(problem.find("cannot write '" + target + "': "), std::string::npos)
      << problem;
  EXPECT_EQ(problem.find('\n'), std::string::npos) << problem;
  EXPECT_EQ(Snapshot(dir_.Path()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Failures, WriteFileDurablyFailureTest,
    ::testing::Values(
        FailureCase{"FolderMissing", "missing/target.bin",
                    [](const TempDirectory&) {}, std::nullopt},
        FailureCase{"FolderIsAFile", "plain/target.bin",
                    [](const TempDirectory& dir) {
                      WriteWholeFile(dir / "plain", "a file");
                    },
                    std::nullopt},
        // The rename fails: a file cannot replace a folder.
        FailureCase{"TargetIsAFolder", "target.bin",
                    [](const TempDirectory& dir) {
                      std::filesystem::create_directory(dir / "target.bin");
                      WriteWholeFile(dir / "target.bin/inside", "kept");
                    },
                    std::nullopt},
        // The write stops half way, with the old file beside it.
        FailureCase{"WriteCutShort", "target.bin",
                    [](const TempDirectory& dir) {
                      WriteWholeFile(dir / "target.bin", "old content");
                    },
                    64}),
    [](const auto& info) { return std::string(info.param.name); });

// The names in `dir` and what each is, links not followed: a refused write
// leaves them as they were, without a temporary file beside them.
std::map<std::string, mode_t> Entries(const std::string& dir) {
  std::map<std::string, mode_t> entries;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    entries[entry.path().filename().string()] = TypeAt(entry.path());
  }
  return entries;
}

struct SpecialCase {
  const char* name;
  Special kind;
  std::string reason;
};

void PrintTo(const SpecialCase& c, std::ostream* os) { *os << c.name; }

class WriteFileDurablySpecialTest
    : public ::testing::TestWithParam<SpecialCase> {
 protected:
  TempDirectory dir_;
};

// A rename would put a regular file in the device's or the FIFO's place
// (as root, /dev/full became one); nothing is opened there either.
TEST_P(WriteFileDurablySpecialTest, RefusesAndLeavesItAsItWas) {
  const SpecialCase& c = GetParam();
  const std::string target = dir_ / "target";
  if (!MakeSpecial(c.kind, target)) GTEST_SKIP() << "cannot be made here";
  const auto before = Entries(dir_.Path());
  const WaitGuard guard;

  EXPECT_EQ(cli::WriteFileDurably(target, BytesOf(std::string(128, 'n'))),
            "cannot write '" + target + "': " + c.reason);
  EXPECT_EQ(cli::WritableFileProblem(target),
            "cannot write '" + target + "': " + c.reason);
  EXPECT_EQ(Entries(dir_.Path()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, WriteFileDurablySpecialTest,
    ::testing::Values(
        SpecialCase{"Device", Special::Device,
                    "it is a device, not a regular file"},
        SpecialCase{"Fifo", Special::Fifo, "it is a FIFO, not a regular file"},
        SpecialCase{"Socket", Special::Socket,
                    "it is a socket, not a regular file"},
        SpecialCase{"Folder", Special::Folder,
                    "it is a directory, not a regular file"},
        SpecialCase{"LinkToDevice", Special::LinkToDevice,
                    "it is a device, not a regular file"},
        SpecialCase{"DanglingLink", Special::DanglingLink,
                    "it is a symbolic link to nothing, not a regular file"}),
    [](const auto& info) { return std::string(info.param.name); });

// Through a link, in another folder than the file, and through a link to a
// link: the file gets the bytes, the links stay links, and no temporary
// file is left in either folder.
TEST(WriteFileDurablyLinkTest, WritesThroughLinksToTheRegularFile) {
  const TempDirectory dir;
  std::filesystem::create_directory(dir / "real");
  WriteWholeFile(dir / "real/image.bin", "old");
  ASSERT_EQ(symlink("real/image.bin", (dir / "link").c_str()), 0);
  ASSERT_EQ(symlink("link", (dir / "link-to-link").c_str()), 0);

  for (const char* name : {"link", "link-to-link"}) {
    SCOPED_TRACE(name);
    const std::string content = std::string("new through ") + name;
    EXPECT_EQ(cli::WriteFileDurably(dir / name, BytesOf(content)), "");
    EXPECT_EQ(ReadWholeFile(dir / "real/image.bin"), content);
  }
  EXPECT_EQ(std::filesystem::read_symlink(dir / "link"), "real/image.bin");
  EXPECT_EQ(std::filesystem::read_symlink(dir / "link-to-link"), "link");
  EXPECT_EQ(
      Entries(dir.Path()),
      (std::map<std::string, mode_t>{
          {"link", S_IFLNK}, {"link-to-link", S_IFLNK}, {"real", S_IFDIR}}));
  EXPECT_EQ(Entries(dir / "real"),
            (std::map<std::string, mode_t>{{"image.bin", S_IFREG}}));
}

// What a user may not write is refused before anything is written, as a
// shell's redirect refuses it, and stays as it was: a file without write
// permission, and a new file in a folder without it. The folder is the
// user's (as root's test gives it to nobody) but for the row's own modes.
struct ProtectedCase {
  const char* name;
  const char* target;  // below the test's folder
  void (*prepare)(const TempDirectory& dir);
};

void PrintTo(const ProtectedCase& c, std::ostream* os) { *os << c.name; }

class WriteFileDurablyProtectedTest
    : public ::testing::TestWithParam<ProtectedCase> {
 protected:
  TempDirectory dir_;
};

TEST_P(WriteFileDurablyProtectedTest, RefusesAsARedirectWould) {
  const ProtectedCase& c = GetParam();
  ASSERT_EQ(chown(dir_.Path().c_str(), geteuid() == 0 ? kNobody : geteuid(),
                  static_cast<gid_t>(-1)),
            0);
  c.prepare(dir_);
  const auto before = Snapshot(dir_.Path());
  const std::string target = dir_ / c.target;
  const std::string refused =
      "cannot write '" + target + "': " + std::strerror(EACCES);

  EXPECT_EQ(WriteInChild(target, "new", std::nullopt, Writer::AsAUser),
            refused + "|" + refused);
  EXPECT_EQ(Snapshot(dir_.Path()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Targets, WriteFileDurablyProtectedTest,
    ::testing::Values(ProtectedCase{"ReadOnlyFile", "golden.bin",
                                    [](const TempDirectory& dir) {
                                      WriteWholeFile(dir / "golden.bin", "old");
                                      chmod((dir / "golden.bin").c_str(), 0444);
                                      chown(
                                          (dir / "golden.bin").c_str(),
                                          geteuid() == 0 ? kNobody : geteuid(),
                                          static_cast<gid_t>(-1));
                                    }},
                      ProtectedCase{
                          "NewFileInAReadOnlyFolder", "locked/new.bin",
                          [](const TempDirectory& dir) {
                            std::filesystem::create_directory(dir / "locked");
                            chmod((dir / "locked").c_str(), 0555);
                          }}),
    [](const auto& info) { return std::string(info.param.name); });

// Names planted beside the target where the temporary file used to go (its
// name was the target's and the process ID): never opened, never followed,
// and left as they are; the write goes on beside them.
struct PlantedCase {
  const char* name;
  // Makes it at `path`; `victim` is another file of the folder's owner.
  bool (*plant)(const std::string& path, const std::string& victim);
};

void PrintTo(const PlantedCase& c, std::ostream* os) { *os << c.name; }

class WriteFileDurablyPlantedTest
    : public ::testing::TestWithParam<PlantedCase> {
 protected:
  TempDirectory dir_;
};

TEST_P(WriteFileDurablyPlantedTest, PassesThemBy) {
  const std::string target = dir_ / "golden.bin";
  WriteWholeFile(target, "old");
  const std::string planted =
      target + ".partial-" + std::to_string(static_cast<long>(getpid()));
  std::filesystem::create_directory(dir_ / "elsewhere");
  WriteWholeFile(dir_ / "elsewhere/victim", "theirs");
  ASSERT_TRUE(GetParam().plant(planted, dir_ / "elsewhere/victim"));
  const auto before = Entries(dir_.Path());
  const WaitGuard guard;

  EXPECT_EQ(cli::WriteFileDurably(target, BytesOf("new")), "");

  EXPECT_EQ(ReadWholeFile(target), "new");
  EXPECT_EQ(ReadWholeFile(dir_ / "elsewhere/victim"), "theirs");
  EXPECT_EQ(Entries(dir_.Path()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, WriteFileDurablyPlantedTest,
    ::testing::Values(
        PlantedCase{"Fifo",
                    [](const std::string& path, const std::string&) {
                      return MakeSpecial(Special::Fifo, path);
                    }},
        PlantedCase{"Folder",
                    [](const std::string& path, const std::string&) {
                      return MakeSpecial(Special::Folder, path);
                    }},
        PlantedCase{"DanglingLink",
                    [](const std::string& path, const std::string&) {
                      return MakeSpecial(Special::DanglingLink, path);
                    }},
        PlantedCase{"LinkToAnotherFile",
                    [](const std::string& path, const std::string& victim) {
                      return symlink(victim.c_str(), path.c_str()) == 0;
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

// What the file was is what it stays: its permissions (a rename would give
// the new file those of a new one), and its other names, which a redirect
// writes through and a rename would leave with the old content.
TEST(WriteFileDurablyKeepTest, KeepsThePermissionsAndEveryName) {
  const TempDirectory dir;
  const std::string target = dir / "golden.bin";
  WriteWholeFile(target, "old");
  ASSERT_EQ(chmod(target.c_str(), 0640), 0);
  ASSERT_EQ(link(target.c_str(), (dir / "second-name").c_str()), 0);

  for (const char* content : {"new", "newer and longer", "short"}) {
    SCOPED_TRACE(content);
    ASSERT_EQ(cli::WriteFileDurably(target, BytesOf(content)), "");
    EXPECT_EQ(ReadWholeFile(dir / "second-name"), content);
    EXPECT_EQ(ReadWholeFile(target), content);
  }
  ASSERT_EQ(unlink((dir / "second-name").c_str()), 0);
  ASSERT_EQ(cli::WriteFileDurably(target, BytesOf("alone")), "");

  struct stat status;
  ASSERT_EQ(stat(target.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0640u);
  EXPECT_EQ(ReadWholeFile(target), "alone");
  EXPECT_EQ(Entries(dir.Path()),
            (std::map<std::string, mode_t>{{"golden.bin", S_IFREG}}));
}

struct FolderCase {
  const char* name;
  const char* dir;  // below the test's folder
  void (*prepare)(const TempDirectory& dir);
  bool made;
};

void PrintTo(const FolderCase& c, std::ostream* os) { *os << c.name; }

class MakeDirectoriesTest : public ::testing::TestWithParam<FolderCase> {
 protected:
  TempDirectory dir_;
};

// Where the folder cannot be made, its path passes through a regular file:
// that holds for root too, who may create files wherever permission bits
// say not (the tests run as root in CI).
TEST_P(MakeDirectoriesTest, MakesAWritableFolderOrNamesIt) {
  const FolderCase& c = GetParam();
  c.prepare(dir_);
  const std::string dir = dir_ / c.dir;

  const std::string problem = cli::MakeDirectories(dir);

  if (c.made) {
    EXPECT_EQ(problem, "");
    ASSERT_TRUE(std::filesystem::is_directory(dir));
    EXPECT_TRUE(std::filesystem::is_empty(dir)) << "the write check stayed";
  } else {
    EXPECT_NE(problem.find("'" + dir + "'"), std::string::npos) << problem;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Folders, MakeDirectoriesTest,
    ::testing::Values(FolderCase{"WithParents", "a/b/c",
                                 [](const TempDirectory&) {}, true},
                      FolderCase{"TrailingSeparator", "a/b/",
                                 [](const TempDirectory&) {}, true},
                      FolderCase{"Existing", "here",
                                 [](const TempDirectory& dir) {
                                   std::filesystem::create_directory(dir /
                                                                     "here");
                                 },
                                 true},
                      FolderCase{"ParentIsAFile", "plain/sub",
                                 [](const TempDirectory& dir) {
                                   WriteWholeFile(dir / "plain", "a file");
                                 },
                                 false},
                      FolderCase{"ItselfIsAFile", "plain",
                                 [](const TempDirectory& dir) {
                                   WriteWholeFile(dir / "plain", "a file");
                                 },
                                 false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
