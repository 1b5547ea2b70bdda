// Long walks in natural order over tables on disk, where the chunks ahead of the walk are
// read on another thread: every record read is the file's record, across the chunks'
// edges, after jumps, while another open appends, when the file holds fewer records than
// its header counts or is cut short under the walk, and when a read ahead fails.
#include <gtest/gtest.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/file_error.h"
#include "platform/base/value.h"
#include "platform/tables/dbf_table.h"
#include "platform/tables/os_file.h"
#include "platform/tables/table_builder.h"
#include "support/test_support.h"

namespace kaveld::platform {
namespace {

constexpr int text_width = 49;  // records of 50 bytes: a 128 KiB chunk holds 2621
constexpr std::uint32_t per_chunk = 128 * 1024 / (text_width + 1);

std::string text_of(std::uint32_t recno) {
  char text[text_width + 1];
  std::snprintf(text, sizeof text, "%-*u", text_width, recno);
  return std::string(text, text_width);
}

std::string record_of(std::uint32_t recno) {
  return " " + text_of(recno);
}

std::string table_of(std::uint32_t records) {
  std::vector<std::string> all;
  for (std::uint32_t r = 1; r <= records; ++r) all.push_back(record_of(r));
  return kaveld::testing::table_bytes({{"TEXT", 'C', text_width}}, all);
}

std::unique_ptr<DbfTable> open_on_disk(const std::string& path, bool read_only = true) {
  auto file =
      OsFile::open(path, read_only ? OsFile::Access::read_only : OsFile::Access::read_write);
  if (!file) throw std::runtime_error("cannot open " + path);
  return std::make_unique<DbfTable>(std::move(file), nullptr, true, read_only);
}

// Reads from..to in steps of one (either way) and checks each record.
void walk(DbfTable& table, std::uint32_t from, std::uint32_t to) {
  const int step = from <= to ? 1 : -1;
  for (std::uint32_t r = from;; r += step) {
    ASSERT_TRUE(table.read(r)) << r;
    ASSERT_EQ(table.record(), record_of(r)) << r;
    if (r == to) break;
  }
}

TEST(ChunkWalk, ReadsEveryRecordAcrossTheChunksEdges) {
  // Whole chunks, and a last chunk of a few records.
  for (std::uint32_t n : {12 * per_chunk, 12 * per_chunk + 7}) {
    SCOPED_TRACE(n);
    kaveld::testing::ScratchDir dir;
    kaveld::testing::write_file(dir / "T.DBF", table_of(n));
    auto table = open_on_disk((dir / "T.DBF").string());
    for (int pass = 0; pass < 2; ++pass) {
      walk(*table, 1, n);
      EXPECT_FALSE(table->read(n + 1));
    }
  }
}

TEST(ChunkWalk, JumpsLeaveTheWalkAndWalksStartAgain) {
  constexpr std::uint32_t n = 15 * per_chunk;
  kaveld::testing::ScratchDir dir;
  kaveld::testing::write_file(dir / "T.DBF", table_of(n));
  auto table = open_on_disk((dir / "T.DBF").string());
  walk(*table, 1, 5 * per_chunk + 10);
  walk(*table, 3, 4 * per_chunk);  // a jump back, then a walk over what was read before
  walk(*table, 11 * per_chunk, 9 * per_chunk);  // a jump ahead, then backwards
  walk(*table, 9 * per_chunk + 1, n);           // forwards again to the end
  for (std::uint32_t r : {7u, n, 6 * per_chunk, 6 * per_chunk + 1}) {
    ASSERT_TRUE(table->read(r));
    EXPECT_EQ(table->record(), record_of(r));
  }
}

TEST(ChunkWalk, AWalkGoesOnIntoRecordsAnotherOpenAppends) {
  constexpr std::uint32_t n = 8 * per_chunk;
  kaveld::testing::ScratchDir dir;
  kaveld::testing::write_file(dir / "T.DBF", table_of(n));
  const std::string path = (dir / "T.DBF").string();
  auto reader = open_on_disk(path);
  auto writer = open_on_disk(path, false);
  walk(*reader, 1, 4 * per_chunk);
  constexpr std::uint32_t added = 300;
  for (std::uint32_t r = n + 1; r <= n + added; ++r)
    ASSERT_EQ(writer->append({Value::of_text(text_of(r))}), r);
  walk(*reader, 4 * per_chunk + 1, n + added);
  EXPECT_EQ(reader->record_count(), n + added);
  EXPECT_FALSE(reader->read(n + added + 1));
}

TEST(ChunkWalk, AFileShorterThanItsHeaderIsWalkedToItsLastWholeRecord) {
  constexpr std::uint32_t n = 9 * per_chunk;
  kaveld::testing::ScratchDir dir;
  std::string bytes = table_of(n);
  // The header still counts n records; the file keeps 6.5 chunks of them and half a record.
  const std::uint32_t kept = 6 * per_chunk + per_chunk / 2;
  bytes.resize(kaveld::testing::header_length(1) + std::size_t{kept} * (text_width + 1) + 20);
  kaveld::testing::write_file(dir / "T.DBF", bytes);
  auto table = open_on_disk((dir / "T.DBF").string());
  EXPECT_EQ(table->record_count(), kept);
  walk(*table, 1, kept);
  EXPECT_FALSE(table->read(kept + 1));
}

TEST(ChunkWalk, AFileCutShortUnderTheWalkEndsItWithAnError) {
  constexpr std::uint32_t n = 12 * per_chunk;
  kaveld::testing::ScratchDir dir;
  kaveld::testing::write_file(dir / "T.DBF", table_of(n));
  const std::string path = (dir / "T.DBF").string();
  auto table = open_on_disk(path);
  walk(*table, 1, 2 * per_chunk + 5);
  // Another program cuts the file within the walk's fifth chunk. Chunks read ahead before
  // the cut still hold the records they read; from the first chunk read after it the
  // walk finds the records missing.
  constexpr std::uint32_t kept = 4 * per_chunk + 100;
  ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(kaveld::testing::header_length(1) +
                                                        std::size_t{kept} * (text_width + 1))),
            0);
  std::uint32_t r = 2 * per_chunk + 6;
  try {
    for (; r <= n; ++r) {
      ASSERT_TRUE(table->read(r));
      ASSERT_EQ(table->record(), record_of(r)) << r;
    }
    ADD_FAILURE() << "the walk read every record of a file cut short";
  } catch (const TableError& e) {
    EXPECT_GT(r, kept);
    EXPECT_EQ(std::string(e.what()), path + ": record " + std::to_string(r) +
                                         " is missing: the file became shorter while it "
                                         "was open");
  }
  ASSERT_TRUE(table->read(3));
  EXPECT_EQ(table->record(), record_of(3));
}

// A file that may be read from any thread (its bytes never change) whose reads from a
// given offset on fail, as a disk error would.
class FailingFile final : public TableFile {
 public:
  FailingFile(std::string bytes, std::uint64_t fail_from)
      : bytes_(std::move(bytes)), fail_from_(fail_from) {}
  const std::string& path() const override { return path_; }
  std::uint64_t size() override { return bytes_.size(); }
  std::size_t read_at(std::uint64_t offset, void* buf, std::size_t n) override {
    if (offset + n > fail_from_) throw TableError(path_, "read error: Input/output error");
    if (offset >= bytes_.size()) return 0;
    std::size_t got = std::min<std::uint64_t>(n, bytes_.size() - offset);
    std::memcpy(buf, bytes_.data() + offset, got);
    return got;
  }
  bool reads_in_parallel() const override { return true; }
  void write_at(std::uint64_t, const void*, std::size_t) override {
    throw TableError(path_, "the test file is not written");
  }
  void sync() override {}
  bool try_lock(std::uint64_t, LockMode) override { return true; }
  void wait_lock(std::uint64_t, LockMode) override {}
  void unlock(std::uint64_t) override {}

 private:
  const std::string path_ = "F.DBF";
  const std::string bytes_;
  const std::uint64_t fail_from_;
};

TEST(ChunkWalk, AReadAheadThatFailsFailsTheWalkWhenItGetsThere) {
  constexpr std::uint32_t n = 12 * per_chunk;
  // Any read that reaches record `bad` fails: the walk fails on the first record of the
  // chunk holding it, having read every record before.
  const std::uint32_t bad = 7 * per_chunk + 100;
  DbfTable table(
      std::make_unique<FailingFile>(table_of(n), kaveld::testing::header_length(1) +
                                                     std::uint64_t{bad - 1} * (text_width + 1)),
      nullptr, true, true);
  std::uint32_t r = 1;
  try {
    for (; r <= n; ++r) {
      ASSERT_TRUE(table.read(r));
      ASSERT_EQ(table.record(), record_of(r)) << r;
    }
    ADD_FAILURE() << "the failed read went unnoticed";
  } catch (const TableError& e) {
    EXPECT_EQ(std::string(e.what()), "F.DBF: read error: Input/output error");
  }
  EXPECT_LE(r, bad);
  EXPECT_GT(r + per_chunk, bad);
  // The walk fails there again; records read before still read.
  EXPECT_THROW(table.read(r), TableError);
  walk(table, 5, 60);
}

}  // namespace
}  // namespace kaveld::platform
