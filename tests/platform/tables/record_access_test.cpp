// Records read in any order (walks both ways, jumps as seeks make them, walks that start
// after a jump) are the file's records; jumps to records read before cost no read; a
// shared table that another program appends to or cuts short is read as it is now.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/base/file_error.h"
#include "platform/tables/dbf_table.h"
#include "platform/tables/record_ahead.h"
#include "platform/tables/record_cache.h"
#include "platform/tables/table_builder.h"

namespace kaveld::platform {
namespace {

constexpr int text_width = 49;  // records of 50 bytes: a 128 KiB chunk holds 2621

// A file whose bytes the test changes as another program would, and that counts reads.
class WatchedFile final : public TableFile {
 public:
  explicit WatchedFile(std::string* bytes) : bytes_(bytes) {}
  const std::string& path() const override { return path_; }
  std::uint64_t size() override { return bytes_->size(); }
  std::size_t read_at(std::uint64_t offset, void* buf, std::size_t n) override {
    ++reads;
    if (offset >= bytes_->size()) return 0;
    std::size_t got = std::min<std::uint64_t>(n, bytes_->size() - offset);
    std::memcpy(buf, bytes_->data() + offset, got);
    return got;
  }
  void write_at(std::uint64_t, const void*, std::size_t) override {
    throw TableError(path_, "the test file is not written through the table");
  }
  void sync() override {}
  bool try_lock(std::uint64_t, LockMode) override { return true; }
  void wait_lock(std::uint64_t, LockMode) override {}
  void unlock(std::uint64_t) override {}

  long reads = 0;

 private:
  std::string path_ = "T.DBF";
  std::string* bytes_;
};

std::string record_of(std::uint32_t recno) {
  char text[text_width + 1];
  std::snprintf(text, sizeof text, "%-*u", text_width, recno);
  return " " + std::string(text, text_width);
}

std::string table_of(std::uint32_t records) {
  std::vector<std::string> all;
  for (std::uint32_t r = 1; r <= records; ++r) all.push_back(record_of(r));
  return kaveld::testing::table_bytes({{"TEXT", 'C', text_width}}, all);
}

// Appends records to the table bytes as another program would: records, end byte, count.
void append_records(std::string& bytes, std::uint32_t from, std::uint32_t to) {
  bytes.pop_back();  // the end-of-file byte
  for (std::uint32_t r = from; r <= to; ++r) bytes += record_of(r);
  bytes += '\x1A';
  for (int i = 0; i < 4; ++i) bytes[4 + i] = static_cast<char>((to >> (8 * i)) & 0xFF);
}

struct Opened {
  std::string bytes;
  WatchedFile* file = nullptr;
  std::unique_ptr<DbfTable> table;
};

void open_table(Opened& o, std::uint32_t records) {
  o.bytes = table_of(records);
  auto file = std::make_unique<WatchedFile>(&o.bytes);
  o.file = file.get();
  o.table = std::make_unique<DbfTable>(std::move(file), nullptr, true, true);
}

std::vector<std::uint32_t> shuffled(std::uint32_t records, unsigned seed) {
  std::vector<std::uint32_t> order(records);
  for (std::uint32_t r = 1; r <= records; ++r) order[r - 1] = r;
  std::mt19937 random(seed);
  std::shuffle(order.begin(), order.end(), random);
  return order;
}

TEST(RecordAccess, EveryOrderReadsTheFileRecords) {
  constexpr std::uint32_t n = 6000;
  std::vector<std::uint32_t> forward, backward, seeks, pairs, walk_after_jumps;
  for (std::uint32_t r = 1; r <= n; ++r) forward.push_back(r);
  backward.assign(forward.rbegin(), forward.rend());
  seeks = shuffled(n, 7);
  // A record and its neighbour, as a seek followed by one step either way.
  for (std::uint32_t r : shuffled(n, 8)) pairs.insert(pairs.end(), {r, r > 1 ? r - 1 : r + 1});
  // Jumps, then walks from each, on across the chunk's edge and back.
  for (std::uint32_t start : {2700u, 100u, 5990u, 2600u}) {
    for (std::uint32_t r = start; r <= std::min(n, start + 3000); ++r)
      walk_after_jumps.push_back(r);
    for (std::uint32_t r = std::min(n, start + 3000); r >= start && r > 2000; --r)
      walk_after_jumps.push_back(r);
  }
  struct Case {
    const char* name;
    const std::vector<std::uint32_t>& reads;
  } cases[] = {{"forward", forward},
               {"backward", backward},
               {"seeks", seeks},
               {"seek and step", pairs},
               {"walks after jumps", walk_after_jumps}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Opened o;
    open_table(o, n);
    for (int pass = 0; pass < 2; ++pass) {
      for (std::uint32_t r : c.reads) {
        ASSERT_TRUE(o.table->read(r)) << r;
        ASSERT_EQ(o.table->record(), record_of(r)) << r;
      }
    }
  }
}

TEST(RecordAccess, SeekingRecordsReadBeforeReadsNothing) {
  constexpr std::uint32_t n = 20000;  // 1 MB, well inside the cache
  Opened o;
  open_table(o, n);
  const std::vector<std::uint32_t> seeks = shuffled(n, 3);
  for (std::uint32_t r : seeks) ASSERT_TRUE(o.table->read(r));
  const long blocks = (n + 80) / 81;  // 81 records of 50 bytes in a 4 KiB block
  EXPECT_LE(o.file->reads, blocks + 10) << "one read per block, and the header's";
  const long before = o.file->reads;
  for (std::uint32_t r : seeks) {
    ASSERT_TRUE(o.table->read(r));
    ASSERT_EQ(o.table->record(), record_of(r));
  }
  EXPECT_EQ(o.file->reads, before);
}

// Many more blocks than slots: each jump still reads its own record.
TEST(RecordAccess, ACacheSmallerThanTheTableKeepsNoStaleBlock) {
  constexpr std::uint32_t n = 5000;
  std::string bytes = table_of(n);
  WatchedFile file(&bytes);
  const std::uint32_t header = kaveld::testing::header_length(1);
  RecordCache cache(header, text_width + 1, 4 * 4096);
  for (std::uint32_t r : shuffled(n, 5)) {
    const char* p = cache.find(r);
    if (!p) p = cache.load(file, r, n);
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(std::string(p, text_width + 1), record_of(r));
  }
}

TEST(RecordAccess, ASharedReaderSeesRecordsAppendedSinceItsLastRead) {
  Opened o;
  open_table(o, 100);  // the last block holds records 82 to 100 only
  for (std::uint32_t r : {90u, 100u, 3u}) ASSERT_TRUE(o.table->read(r));
  EXPECT_FALSE(o.table->read(101));
  append_records(o.bytes, 101, 400);
  for (std::uint32_t r : {101u, 100u, 162u, 163u, 399u, 400u, 250u, 3u}) {
    ASSERT_TRUE(o.table->read(r)) << r;
    EXPECT_EQ(o.table->record(), record_of(r)) << r;
  }
  EXPECT_EQ(o.table->record_count(), 400u);
  EXPECT_FALSE(o.table->read(401));
}

TEST(RecordAccess, ARecordCutOffTheFileIsAnError) {
  for (bool walk : {false, true}) {
    SCOPED_TRACE(walk ? "walking on" : "jumping");
    Opened o;
    open_table(o, 6000);
    ASSERT_TRUE(o.table->read(walk ? 1 : 10));
    // Another program cuts the file to its first 4000 records.
    o.bytes.resize(kaveld::testing::header_length(1) + 4000 * (text_width + 1));
    std::uint32_t beyond = 4010;
    if (walk) {
      // The first chunk ended at record 2621; the walk reads the next one short, to 4000.
      for (std::uint32_t r = 2; r <= 4000; ++r) ASSERT_TRUE(o.table->read(r));
      beyond = 4001;
    } else {
      // The block of records 3970 to 4050 is read short, to 4000.
      ASSERT_TRUE(o.table->read(3990));
      EXPECT_EQ(o.table->record(), record_of(3990));
    }
    try {
      o.table->read(beyond);
      ADD_FAILURE() << "record " << beyond << " was read";
    } catch (const TableError& e) {
      EXPECT_EQ(std::string(e.what()), "T.DBF: record " + std::to_string(beyond) +
                                           " is missing: the file became shorter while it "
                                           "was open");
    }
    ASSERT_TRUE(o.table->read(3));
    EXPECT_EQ(o.table->record(), record_of(3));
  }
}

// A batch read ahead: records in the walk's order whatever their place in the file, one
// read for records close together, one each for records far apart, none for records the
// file no longer holds.
TEST(RecordAccess, ABatchReadAheadServesTheWalkInItsOrder) {
  constexpr std::uint32_t n = 6000;
  constexpr std::uint32_t length = text_width + 1;
  const std::uint32_t header = kaveld::testing::header_length(1);
  struct Case {
    const char* name;
    std::vector<std::uint32_t> plan;
    long most_reads;
  };
  std::vector<std::uint32_t> mixed = shuffled(n, 11);
  mixed.resize(4000);
  mixed.insert(mixed.begin() + 10, {0, n + 1, mixed[9]});  // none, beyond, the same again
  std::vector<std::uint32_t> far;
  const std::uint32_t apart = 4 * (RecordAhead::gap_bytes / length);  // sparse buckets
  for (std::uint32_t r = n; r > apart; r -= apart) far.push_back(r);
  Case cases[] = {
      {"scattered", mixed, 1},  // 300 KB: one run
      {"far apart", far, static_cast<long>(far.size())},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bytes = table_of(n);
    WatchedFile file(&bytes);
    RecordAhead ahead(header, length);
    std::copy(c.plan.begin(), c.plan.end(), ahead.plan());
    ahead.fill(file, c.plan.size(), n);
    EXPECT_LE(file.reads, c.most_reads);
    for (std::uint32_t r : c.plan) {
      const char* p = ahead.find(r);
      if (r == 0 || r > n) continue;
      ASSERT_NE(p, nullptr) << r;
      ASSERT_EQ(std::string(p, length), record_of(r)) << r;
    }
    // Past the batch, nothing; a fresh batch forgets the old one.
    EXPECT_EQ(ahead.find(c.plan.front()), nullptr);
    ahead.plan()[0] = 7;
    ahead.fill(file, 1, n);
    EXPECT_FALSE(ahead.holds(c.plan.back()));
    ASSERT_NE(ahead.find(7), nullptr);
  }
}

TEST(RecordAccess, ABatchFindsTheCurrentRecordAndAFewAhead) {
  std::string bytes = table_of(100);
  WatchedFile file(&bytes);
  RecordAhead ahead(kaveld::testing::header_length(1), text_width + 1);
  std::uint32_t* plan = ahead.plan();
  for (std::uint32_t i = 0; i < 40; ++i) plan[i] = 100 - i;
  ahead.fill(file, 40, 100);
  EXPECT_NE(ahead.find(100), nullptr);
  EXPECT_NE(ahead.find(100), nullptr) << "read again";
  EXPECT_NE(ahead.find(95), nullptr) << "a skip of five";
  EXPECT_FALSE(ahead.holds(80)) << "too far ahead";
  EXPECT_FALSE(ahead.holds(96)) << "behind";
  EXPECT_EQ(ahead.find(3), nullptr) << "not in the batch";
  EXPECT_NE(ahead.find(94), nullptr);
}

TEST(RecordAccess, ABatchLeavesOutRecordsCutOffTheFile) {
  constexpr std::uint32_t n = 6000;
  std::string bytes = table_of(n);
  bytes.resize(kaveld::testing::header_length(1) + 4000 * (text_width + 1) + 20);
  WatchedFile file(&bytes);
  RecordAhead ahead(kaveld::testing::header_length(1), text_width + 1);
  std::uint32_t* plan = ahead.plan();
  const std::vector<std::uint32_t> wanted = {3999, 4001, 4000, 5000, 12};
  std::copy(wanted.begin(), wanted.end(), plan);
  ahead.fill(file, wanted.size(), n);
  EXPECT_NE(ahead.find(3999), nullptr);
  EXPECT_EQ(ahead.find(4001), nullptr);
  const char* p = ahead.find(4000);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(std::string(p, text_width + 1), record_of(4000));
  EXPECT_EQ(ahead.find(5000), nullptr);
  EXPECT_NE(ahead.find(12), nullptr);
}

}  // namespace
}  // namespace kaveld::platform
