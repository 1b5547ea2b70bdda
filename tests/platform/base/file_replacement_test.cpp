// Replacing files: what stands under the name decides whether the new content is renamed
// over it or written into it, and what it keeps of the old file; temporary files left by
// a writer that was killed are removed by the next one.
#include "platform/base/file_replacement.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/test_support.h"

namespace kaveld::platform {
namespace {

namespace fs = std::filesystem;
using kaveld::testing::read_file;
using kaveld::testing::ScratchDir;
using kaveld::testing::write_file;

const NamingFor naming = [](const std::string& name) {
  return TemporaryNaming{"." + name + ".new-", ""};
};

void replace(const fs::path& target, const std::string& text) {
  FileReplacement out(target, naming);
  out.write(text);
  out.commit();
}

mode_t type_of(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st.st_mode & S_IFMT;
}

mode_t mode_of(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

std::vector<std::string> names_in(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(FileReplacement, RegularFileKeepsItsModeAndANewNameGetsTheUsualOne) {
  ScratchDir dir;
  write_file(dir / "PRIVATE.TXT", "old and longer");
  ASSERT_EQ(::chmod((dir / "PRIVATE.TXT").c_str(), 0600), 0);
  replace(dir / "PRIVATE.TXT", "new");
  EXPECT_EQ(read_file(dir / "PRIVATE.TXT"), "new");
  EXPECT_EQ(mode_of(dir / "PRIVATE.TXT"), 0600u);

  const mode_t mask = ::umask(022);
  replace(dir / "NEW.TXT", "made");
  ::umask(mask);
  EXPECT_EQ(read_file(dir / "NEW.TXT"), "made");
  EXPECT_EQ(mode_of(dir / "NEW.TXT"), 0644u);
  EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"NEW.TXT", "PRIVATE.TXT"}));
}

TEST(FileReplacement, OwnerAndGroupAreKeptWhereTheProcessMaySetThem) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser gives a file to another owner";
  ScratchDir dir;
  write_file(dir / "THEIRS.TXT", "old");
  ASSERT_EQ(::chown((dir / "THEIRS.TXT").c_str(), 4321, 4322), 0);
  ASSERT_EQ(::chmod((dir / "THEIRS.TXT").c_str(), 02750), 0);
  replace(dir / "THEIRS.TXT", "new");
  struct stat st {};
  ASSERT_EQ(::stat((dir / "THEIRS.TXT").c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 4321u);
  EXPECT_EQ(st.st_gid, 4322u);
  EXPECT_EQ(st.st_mode & 07777, 02750u) << "the set-group bit survives the change of owner";
}

// A link is followed to its file, which is replaced in its own folder: the link stays,
// and no temporary file is left beside either.
TEST(FileReplacement, LinksAreFollowedToTheFileTheyName) {
  ScratchDir dir;
  fs::create_directory(dir / "real");
  write_file(dir / "real" / "R.TXT", "old");
  ASSERT_EQ(::chmod((dir / "real" / "R.TXT").c_str(), 0640), 0);
  fs::create_symlink("real/R.TXT", dir / "ONE.TXT");
  fs::create_symlink(dir / "ONE.TXT", dir / "TWO.TXT");  // a link to a link
  fs::create_symlink("real/LATER.TXT", dir / "DANGLING.TXT");

  replace(dir / "TWO.TXT", "through two links");
  EXPECT_EQ(type_of(dir / "TWO.TXT"), S_IFLNK);
  EXPECT_EQ(type_of(dir / "ONE.TXT"), S_IFLNK);
  EXPECT_EQ(read_file(dir / "real" / "R.TXT"), "through two links");
  EXPECT_EQ(mode_of(dir / "real" / "R.TXT"), 0640u);

  replace(dir / "DANGLING.TXT", "made where it points");
  EXPECT_EQ(type_of(dir / "DANGLING.TXT"), S_IFLNK);
  EXPECT_EQ(read_file(dir / "real" / "LATER.TXT"), "made where it points");
  EXPECT_EQ(names_in(dir / "real"), (std::vector<std::string>{"LATER.TXT", "R.TXT"}));

  fs::create_symlink("LOOP.TXT", dir / "LOOP.TXT");
  try {
    replace(dir / "LOOP.TXT", "x");
    ADD_FAILURE() << "no ReplaceError";
  } catch (const ReplaceError& e) {
    EXPECT_EQ(e.what(), (dir / "LOOP.TXT").string() + ": its symbolic links form a loop");
  }
}

// A named pipe is written into, and stays a pipe; one that nothing reads is refused at
// once rather than waited for.
TEST(FileReplacement, NamedPipeIsWrittenInPlace) {
  ScratchDir dir;
  const fs::path pipe = dir / "PIPE.TXT";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  try {
    FileReplacement out(pipe, naming);
    ADD_FAILURE() << "no ReplaceError";
  } catch (const ReplaceError& e) {
    EXPECT_EQ(e.what(), pipe.string() + ": a named pipe that nothing reads");
  }

  const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  std::string got;
  {
    FileReplacement out(pipe, naming);
    EXPECT_TRUE(out.in_place());
    // More than a pipe holds, so the writes wait for the reader as they should.
    const std::string text(200 * 1024, 'p');
    std::thread drain([&] {
      char buf[4096];
      for (;;) {
        const ssize_t n = ::read(reader, buf, sizeof buf);
        if (n > 0) got.append(buf, static_cast<std::size_t>(n));
        if (n == 0) break;
        if (n < 0) std::this_thread::yield();
      }
    });
    out.write(text);
    out.commit();
    drain.join();
    EXPECT_EQ(got, text);
  }
  ::close(reader);
  EXPECT_EQ(type_of(pipe), S_IFIFO);
  EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"PIPE.TXT"}));
}

TEST(FileReplacement, CharacterDeviceIsWrittenInPlace) {
  if (::geteuid() != 0) GTEST_SKIP() << "making a device node needs the superuser";
  ScratchDir dir;
  const fs::path device = dir / "SINK";
  // The system's discarding device, under a node of this test's own.
  ASSERT_EQ(::mknod(device.c_str(), S_IFCHR | 0666, ::makedev(1, 3)), 0);
  replace(device, "gone into the device");
  EXPECT_EQ(type_of(device), S_IFCHR);
  EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"SINK"}));

  try {
    FileReplacement out(device, naming, /*in_place_allowed=*/false);
    ADD_FAILURE() << "no ReplaceError";
  } catch (const ReplaceError& e) {
    EXPECT_EQ(e.what(), device.string() + ": not a regular file");
  }
}

TEST(FileReplacement, FolderIsRefusedAndAnUnfinishedReplacementLeavesNoTrace) {
  ScratchDir dir;
  fs::create_directory(dir / "FOLDER.TXT");
  try {
    FileReplacement out(dir / "FOLDER.TXT", naming);
    ADD_FAILURE() << "no ReplaceError";
  } catch (const ReplaceError& e) {
    EXPECT_EQ(e.what(), (dir / "FOLDER.TXT").string() + ": is a folder");
  }

  write_file(dir / "KEPT.TXT", "old");
  {
    FileReplacement out(dir / "KEPT.TXT", naming);
    out.write("half of it");
  }
  EXPECT_EQ(read_file(dir / "KEPT.TXT"), "old");
  EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"FOLDER.TXT", "KEPT.TXT"}));
}

// A temporary file whose writer died (no lock on it) goes when the next replacement
// starts; one a live writer holds, and other files that only look alike, stay.
TEST(FileReplacement, StaleTemporaryFilesOfDeadWritersAreRemoved) {
  ScratchDir dir;
  write_file(dir / ".T.TXT.new-dead01", "left by a kill");
  write_file(dir / ".T.TXT.new-toolong1", "not a temporary name");
  write_file(dir / ".U.TXT.new-dead02", "another file's");
  LockedTemporary live(dir.path(), naming("T.TXT"), 0600, true, "T.TXT");
  const std::string live_name = live.path().filename();

  replace(dir / "T.TXT", "new");
  std::vector<std::string> want{".T.TXT.new-toolong1", ".U.TXT.new-dead02", "T.TXT", live_name};
  std::sort(want.begin(), want.end());
  EXPECT_EQ(names_in(dir.path()), want);
}

// A writer killed with -9 leaves its temporary file behind, unlocked; the next writer
// removes it, while the file of a writer still alive in another process stays.
TEST(FileReplacement, TheFileOfAKilledWriterGoesAndALiveOnesStays) {
  ScratchDir dir;
  auto writer = [&](bool stay) {
    int ready[2];
    EXPECT_EQ(::pipe(ready), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
      // The child never returns into the test program.
      try {
        LockedTemporary temporary(dir.path(), naming("T.TXT"), 0600, true, "T.TXT");
        const char done = 1;
        if (::write(ready[1], &done, 1) != 1) ::_exit(2);
        if (!stay) ::raise(SIGKILL);
        ::pause();
      } catch (...) {
      }
      ::_exit(3);
    }
    char got = 0;
    EXPECT_EQ(::read(ready[0], &got, 1), 1);
    ::close(ready[0]);
    ::close(ready[1]);
    return pid;
  };
  const pid_t killed = writer(false);
  int status = 0;
  ASSERT_EQ(::waitpid(killed, &status, 0), killed);
  ASSERT_TRUE(WIFSIGNALED(status));
  ASSERT_EQ(names_in(dir.path()).size(), 1u) << "the killed writer's file is left";
  const std::string dead = names_in(dir.path()).front();

  // The next writer to start removes it; its own file stays while it lives.
  struct Reaped {
    pid_t pid;
    ~Reaped() {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
  } alive{writer(true)};
  const std::vector<std::string> started = names_in(dir.path());
  ASSERT_EQ(started.size(), 1u);
  EXPECT_NE(started.front(), dead);

  replace(dir / "T.TXT", "new");
  std::vector<std::string> want{"T.TXT", started.front()};
  std::sort(want.begin(), want.end());
  EXPECT_EQ(names_in(dir.path()), want);
}

}  // namespace
}  // namespace kaveld::platform
