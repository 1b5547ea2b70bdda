// Shared and exclusive opens between processes (fork) and inside one process: a refused
// open says locked, leaves the file untouched, and a released open lets the next one in.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/base/file_error.h"
#include "platform/tables/table.h"
#include "platform/tables/table_builder.h"
#include "support/test_support.h"

namespace kaveld::platform {
namespace {

using kaveld::testing::ScratchDir;

// Checks which opens of one table may coexist. Each test builds a one-record table in its own
// scratch directory, opens it in one mode as the holder, then tries further opens from a forked
// child, from the same process, or both. A child reports through its exit status or a pipe, since
// its memory is separate from the test's. Dropping the holder, or killing its process, must make
// the next open succeed.
struct Mode {
  bool shared;
  bool read_only;
  const char* name;
};
constexpr Mode shared_ro{true, true, "shared read-only"};
constexpr Mode shared_rw{true, false, "shared read-write"};
constexpr Mode exclusive_ro{false, true, "exclusive read-only"};
constexpr Mode exclusive_rw{false, false, "exclusive read-write"};

// The record is four bytes: the deletion flag (a blank, so not deleted) and the three characters
// of field A.
std::string small_table(const ScratchDir& dir) {
  std::string path = (dir / "T.DBF").string();
  kaveld::testing::write_file(path, kaveld::testing::table_bytes({{"A", 'C', 3}}, {" abc"}));
  return path;
}

// Opens in a child process; its exit status is the OpenStatus.
OpenStatus open_in_child(const std::string& path, Mode mode) {
  pid_t pid = ::fork();
  if (pid == 0) {
    OpenResult r = Table::open(path, mode.shared, mode.read_only);
    ::_exit(static_cast<int>(r.status));
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A child that ended by a signal has no exit status and counts as denied, which BetweenOpens
  // never expects, so a crash fails the test.
  return WIFEXITED(status) ? static_cast<OpenStatus>(WEXITSTATUS(status)) : OpenStatus::denied;
}

struct Stamp {
  std::string bytes;
  timespec modified;
  // The modification time is compared down to nanoseconds, so rewriting the same bytes still
  // counts as a change.
  bool operator==(const Stamp& o) const {
    return bytes == o.bytes && modified.tv_sec == o.modified.tv_sec &&
           modified.tv_nsec == o.modified.tv_nsec;
  }
};
Stamp stamp(const std::string& path) {
  struct stat st;
  ::stat(path.c_str(), &st);
  return {kaveld::testing::read_file(path), st.st_mtim};
}

TEST(TableLocks, BetweenOpens) {
  struct Case {
    Mode holder;
    Mode other;
    bool allowed;
  };
  // Two opens coexist only when both are shared; read_only on either side makes no difference to
  // the outcome.
  const Case cases[] = {
      {shared_ro, shared_ro, true},        {shared_ro, shared_rw, true},
      {shared_rw, shared_ro, true},        {shared_ro, exclusive_rw, false},
      {shared_rw, exclusive_ro, false},    {exclusive_rw, shared_ro, false},
      {exclusive_rw, exclusive_rw, false}, {exclusive_ro, shared_ro, false},
      {exclusive_ro, exclusive_ro, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.holder.name) + " held, then " + c.other.name);
    ScratchDir dir;
    std::string path = small_table(dir);
    OpenResult held = Table::open(path, c.holder.shared, c.holder.read_only);
    ASSERT_EQ(held.status, OpenStatus::ok) << held.message();
    Stamp before = stamp(path);
    const OpenStatus want = c.allowed ? OpenStatus::ok : OpenStatus::locked;

    EXPECT_EQ(open_in_child(path, c.other), want) << "another process";
    OpenResult same = Table::open(path, c.other.shared, c.other.read_only);
    EXPECT_EQ(same.status, want) << "the same process";
    if (!c.allowed) {
      EXPECT_FALSE(same.table);
      // The text follows from what was asked for: only an exclusive holder can refuse a shared
      // open, while any holder refuses an exclusive one.
      EXPECT_EQ(same.message(),
                path + (c.other.shared ? ": the table is in exclusive use elsewhere"
                                       : ": the table is in use elsewhere; it cannot be "
                                         "opened exclusively"));
    }
    // Closed before the second stamp, so that anything written by closing a granted open would
    // show too.
    same.table.reset();
    EXPECT_TRUE(stamp(path) == before) << "a refused or shared open changed the file";

    held.table.reset();
    EXPECT_EQ(open_in_child(path, c.other), OpenStatus::ok) << "after the holder closed";
    EXPECT_EQ(Table::open(path, c.other.shared, c.other.read_only).status, OpenStatus::ok);
  }
}

// A process that ends without closing releases its locks.
TEST(TableLocks, ReleasedWhenTheHolderDies) {
  ScratchDir dir;
  std::string path = small_table(dir);
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  pid_t pid = ::fork();
  if (pid == 0) {
    OpenResult r = Table::open(path, false, false);
    char c = r.table ? 'y' : 'n';
    (void)!::write(ready[1], &c, 1);
    ::pause();
    ::_exit(0);
  }
  char c = 0;
  // Blocks until the child has reported its open, so the attempt below cannot run before the lock
  // is taken.
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ASSERT_EQ(c, 'y');
  EXPECT_EQ(Table::open(path, true, true).status, OpenStatus::locked);
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  // The waitpid before this returns only once the child has ended and its descriptors are closed;
  // without it this open could still meet the lock.
  EXPECT_EQ(Table::open(path, true, true).status, OpenStatus::ok);
  ::close(ready[0]);
  ::close(ready[1]);
}

TEST(TableLocks, ExclusiveReadOnlyNeedsWritePermission) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may write any file";
  ScratchDir dir;
  std::string path = small_table(dir);
  ::chmod(path.c_str(), 0444);
  OpenResult r = Table::open(path, false, true);
  EXPECT_EQ(r.status, OpenStatus::denied);
  // rfind from position 0 can match only at the start, so this tests a prefix and leaves the rest
  // of the message free.
  EXPECT_EQ(r.message().rfind(path + ": cannot be opened exclusively without write permission", 0),
            0u)
      << r.message();
  // The same 0444 file opens shared, so it was exclusive use that was refused and not reading.
  EXPECT_EQ(Table::open(path, true, true).status, OpenStatus::ok);
}

}  // namespace
}  // namespace kaveld::platform
