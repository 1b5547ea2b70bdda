// Writing compound index files: the external sorter, the tree writer (read back with the
// project's reader and with the independent Perl reader), the crash-safe replacement.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <random>
#include <vector>

#include "platform/base/file_error.h"
#include "platform/index/cdx_file.h"
#include "platform/index/cdx_writer.h"
#include "platform/index/key_sorter.h"
#include "platform/index/replacement_file.h"
#include "platform/index/writer_support.h"
#include "support/test_support.h"

namespace kaveld::platform {
namespace {

using testing::Entries;
using testing::ListKeys;
using testing::ScratchDir;

// Keys of `length` bytes drawn from few distinct values (so many are equal and share
// prefixes), record numbers ascending; some keys end in pad bytes.
Entries random_entries(int length, std::size_t n, unsigned seed, std::uint32_t step = 1) {
  // The engine's sequence is fixed by the standard, so a seed gives the same entries on each run.
  std::mt19937 rng(seed);
  Entries out;
  std::uint32_t recno = 0;
  for (std::size_t i = 0; i < n; ++i) {
    std::string key(static_cast<std::size_t>(length), ' ');
    // From 0 to `length` bytes are filled and the rest stays blank, so a key can be all pad.
    std::size_t used = rng() % (key.size() + 1);
    // 0x01 sorts below the blank and 0xFF above the letters only if bytes compare as unsigned.
    for (std::size_t j = 0; j < used; ++j) key[j] = "AB \x01\xFF"[rng() % 5];
    // A step of 1 gives 1, 2, 3 and so on; a step of 3 leaves gaps of up to two numbers. The
    // numbers rise strictly, as KeySorter::add demands.
    recno += 1 + rng() % step;
    out.emplace_back(key, recno);
  }
  return out;
}

Entries sort_all(const Entries& in, int length, std::size_t budget, std::size_t* runs = nullptr) {
  ScratchDir dir;
  KeySorter sorter(length, budget, dir.path(), in.size());
  for (const auto& e : in) sorter.add(e.first, e.second);
  sorter.finish();
  if (runs) *runs = sorter.spilled_runs();
  Entries out;
  std::string_view key;
  std::uint32_t recno = 0;
  while (sorter.next(key, recno)) out.emplace_back(std::string(key), recno);
  // The sorter is still alive here, so an empty folder cannot be the work of its destructor.
  EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << "run files are unlinked at once";
  return out;
}

TEST(KeySorter, SortsInMemoryAndInRunsAlike) {
  struct Case {
    int length;
    std::size_t n;
  };
  // 1 byte; one radix word; past both words (the tail); the longest key.
  const Case cases[] = {{1, 20000}, {8, 40000}, {14, 30000}, {20, 30000}, {240, 3000}};
  for (const auto& c : cases) {
    // Length 1 allows just five different keys for 20,000 entries, so there the order rests almost
    // wholly on the record numbers.
    Entries in = random_entries(c.length, c.n, static_cast<unsigned>(c.length), 3);
    Entries expected = testing::sorted(in);
    std::size_t runs = 0;
    EXPECT_EQ(sort_all(in, c.length, default_sort_budget, &runs), expected) << c.length;
    EXPECT_EQ(runs, 0u);
    // The floor budget: many runs, merged in several passes.
    EXPECT_EQ(sort_all(in, c.length, 0, &runs), expected) << c.length;
    // Without spilled runs the comparison above would only repeat the in-memory sort.
    EXPECT_GT(runs, 4u) << c.length;
  }
}

TEST(KeySorter, EmptyInput) {
  EXPECT_TRUE(sort_all({}, 10, 0).empty());
}

TEST(KeySorter, RecordNumbersMustAscend) {
  ScratchDir dir;
  KeySorter sorter(4, 0, dir.path());
  sorter.add("abcd", 5);
  // The same number again is already refused: ascending means strictly ascending.
  EXPECT_THROW(sorter.add("abcd", 5), std::invalid_argument);
}

TEST(KeySorter, UnwritableSpillFolderNamesIt) {
  // Built outside the try block: the missing folder must not matter until keys have to be spilled.
  KeySorter sorter(100, 0, "/nonexistent-folder");
  try {
    // Up to 9,999 keys of 100 bytes, close to a megabyte, go in against a budget of 0. finish is
    // not called, so the error has to come from add itself.
    for (std::uint32_t r = 1; r < 10000; ++r) sorter.add(std::string(100, 'x'), r);
    FAIL() << "no error";
  } catch (const IndexError& e) {
    EXPECT_NE(std::string(e.what()).find("/nonexistent-folder"), std::string::npos) << e.what();
  }
}

// ---- the tree writer ----

struct TagPlan {
  TagDefinition definition;
  // Kept beside the definition because read_tag and perl_line need it to interpret the stored
  // bytes.
  KeyType type;
  // Serves both as the writer's input and as the result expected on reading back.
  Entries entries;  // in stored order
};

void write_cdx(const std::filesystem::path& path, const std::vector<TagPlan>& tags,
               bool structural = true) {
  // The writer wants the names of the tags up front; the loop below then adds the tags in the same
  // order.
  std::vector<std::string> names;
  for (const auto& t : tags) names.push_back(t.definition.name);
  ReplacementFile out(path);
  CdxWriter writer(out, names, structural);
  for (const auto& t : tags) {
    ListKeys keys(t.entries);
    EXPECT_EQ(writer.add_tag(t.definition, keys), t.entries.size());
  }
  // The writer works on `out`, so it has to finish before the file is committed.
  writer.finish();
  out.commit();
}

TagPlan tag_def(const std::string& name, KeyType type, int length, Entries entries,
                std::uint32_t max_recno) {
  // Callers may pass entries in record order, since they are sorted here. The key text is a filler
  // such as "k_ONE"; tests that look at it set their own.
  TagPlan t;
  t.definition.name = name;
  t.definition.key_text = "k_" + name;
  t.definition.key_length = length;
  t.definition.pad = static_cast<unsigned char>(CdxTag::pad_for(type));
  t.definition.max_recno = max_recno;
  t.type = type;
  t.entries = testing::sorted(std::move(entries));
  return t;
}

std::uint32_t max_recno(const Entries& e) {
  std::uint32_t m = 0;
  for (const auto& x : e) m = std::max(m, x.second);
  return m;
}

TEST(CdxWriter, TreesOfEveryShapeReadBack) {
  std::vector<TagPlan> tags;
  // One key; none; all-blank keys (nothing stored but the trail); equal numeric keys
  // across many leaves; 120,000 distinct text keys (three levels); the longest keys (two
  // a leaf: a deep tree); record numbers that need four bytes an entry.
  tags.push_back(tag_def("ONE", KeyType::character, 5, {{testing::text_key("x", 5), 1}}, 1));
  tags.push_back(tag_def("NONE", KeyType::character, 5, {}, 10));
  Entries blanks, numbers, texts, longest, far;
  for (std::uint32_t r = 1; r <= 2000; ++r) blanks.emplace_back(std::string(12, ' '), r);
  // Three key values share 50,000 entries, about 16,667 each, so within a run of equal keys only
  // the record number gives the order.
  for (std::uint32_t r = 1; r <= 50000; ++r) numbers.emplace_back(testing::number_key(r % 3), r);
  for (std::uint32_t r = 1; r <= 120000; ++r) {
    char buf[32];
    // 7919 and 120000 have no common factor, so each number below 120000 comes up exactly once, in
    // shuffled order: record 1 gets N0007919 and record 120000 gets N0000000. The largest product,
    // about 950 million, still fits 32 bits.
    std::snprintf(buf, sizeof buf, "N%07u", (r * 7919u) % 120000u);
    texts.emplace_back(testing::text_key(buf, 14), r);
  }
  for (std::uint32_t r = 1; r <= 3000; ++r) {
    std::string k(240, ' ');
    std::uint32_t x = r * 2654435761u;
    // Unsigned arithmetic wraps, which keeps the sequence well defined. The letters leave no blank
    // in the key, so there is no trailing pad to save space with.
    for (auto& c : k) c = static_cast<char>('a' + (x = x * 1103515245u + 12345u) % 26);
    longest.emplace_back(k, r);
  }
  // Record numbers reach 15,000,000 with just 3,000 entries, so this tag's maximum is computed by
  // max_recno and is not its entry count.
  for (std::uint32_t r = 1; r <= 3000; ++r) far.emplace_back(testing::number_key(r), r * 5000u);
  tags.push_back(tag_def("BLANKS", KeyType::character, 12, blanks, 2000));
  tags.push_back(tag_def("NUMBERS", KeyType::numeric, 8, numbers, 50000));
  tags.push_back(tag_def("TEXTS", KeyType::character, 14, texts, 120000));
  tags.push_back(tag_def("LONGEST", KeyType::character, 240, longest, 3000));
  tags.push_back(tag_def("FAR", KeyType::numeric, 8, far, max_recno(far)));
  ScratchDir dir;
  write_cdx(dir / "t.cdx", tags);

  std::vector<std::string> names;
  for (const auto& t : tags) names.push_back(t.definition.name);
  // The names were not added alphabetically, so a reader listing them in name order would fail
  // here.
  EXPECT_EQ(testing::tag_names(dir / "t.cdx"), names) << "creation order kept";
  EXPECT_EQ(std::filesystem::file_size(dir / "t.cdx") % 512, 0u);
  // read_tag also runs the structural check on each tree, the empty one included.
  for (const auto& t : tags)
    EXPECT_EQ(testing::read_tag(dir / "t.cdx", t.definition.name, t.type), t.entries)
        << t.definition.name;
}

TEST(CdxWriter, HeaderFieldsAsTheFormatHasThem) {
  ScratchDir dir;
  TagPlan a = tag_def("AMOUNT", KeyType::numeric, 8, {{testing::number_key(1), 1}}, 1);
  a.definition.key_text = "amount";
  a.definition.for_text = "amount > 0";
  write_cdx(dir / "t.cdx", {a});
  auto file = CdxFile::open((dir / "t.cdx").string());
  EXPECT_TRUE(file->structural());
  const CdxTag& t = file->tags().at(0);
  EXPECT_EQ(t.key_text, "amount");
  EXPECT_EQ(t.for_text, "amount > 0");
  EXPECT_EQ(t.options, 0x68);
  EXPECT_EQ(t.signature, 1);
  EXPECT_FALSE(t.descending);
  std::string bytes = testing::read_file(dir / "t.cdx");
  // Without the cast, a byte such as 0xE0 would turn negative where char is signed.
  auto byte = [&](std::size_t at) { return static_cast<unsigned char>(bytes[at]); };
  EXPECT_EQ(byte(14), 0xE0) << "directory options";
  // Low byte first: 0 and 4 make 1024.
  EXPECT_EQ(byte(0) | byte(1) << 8, 1024) << "directory root right after its header";
  std::size_t h = t.header;
  EXPECT_EQ(byte(h + 504), 7);  // "amount" and its NUL
  // "amount > 0" has ten characters, and its NUL makes eleven.
  EXPECT_EQ(byte(h + 506), 11);
  EXPECT_EQ(byte(h + 510), 7);
}

TEST(CdxWriter, ManyTagsNeedADirectoryOfSeveralLevels) {
  std::vector<TagPlan> tags;
  for (int i = 0; i < 300; ++i) {
    char name[11];
    // 37 and 300 have no common factor, so T000 to T299 each appear once, in the order T000, T037,
    // T074 and so on. Creation order thus differs from name order.
    std::snprintf(name, sizeof name, "T%03d", (i * 37) % 300);
    tags.push_back(tag_def(name, KeyType::character, 4, {{testing::text_key(name, 4), 1}}, 1));
  }
  ScratchDir dir;
  write_cdx(dir / "t.cdx", tags, false);
  auto file = CdxFile::open((dir / "t.cdx").string());
  EXPECT_FALSE(file->structural());
  // Must stop the test on a mismatch, because the loop below indexes both lists by the same i.
  ASSERT_EQ(file->tags().size(), tags.size());
  for (std::size_t i = 0; i < tags.size(); ++i)
    EXPECT_EQ(file->tags()[i].name, tags[i].definition.name);
}

TEST(CdxWriter, RefusesWhatTheFormatCannotHold) {
  ScratchDir dir;
  ReplacementFile out(dir / "t.cdx");
  // "A" is announced here, so the refusals below are not about an unknown name.
  CdxWriter writer(out, {"A"}, true);
  Entries none;
  ListKeys keys(none);
  TagPlan t = tag_def("A", KeyType::character, 241, {}, 1);
  EXPECT_THROW(writer.add_tag(t.definition, keys), std::invalid_argument);
  // Back to a usable length, so that the second refusal is due to the key text.
  t.definition.key_length = 4;
  t.definition.key_text = std::string(600, 'x');
  EXPECT_THROW(writer.add_tag(t.definition, keys), std::invalid_argument);
}

// The independent reader sees the same keys and record numbers: keys with inner blanks
// and equal prefixes, negative fractions, empty dates, in trees of three levels (the tag
// builder's test reads trees of 100,000 keys built from a table the same way).
TEST(CdxWriter, PerlReaderAgrees) {
  Entries texts, numbers, dates;
  for (std::uint32_t r = 1; r <= 20000; ++r) {
    char buf[32];
    // Each six-digit number occurs twice in 20,000 records. Every seventh text ends in a blank, as
    // "C005433 " does for record 7, which perl_line has to strip along with the padding.
    std::snprintf(buf, sizeof buf, "C%06u %s", (r * 7919u) % 10000u, r % 7 ? "x" : "");
    texts.emplace_back(testing::text_key(buf, 12), r);
    // Values run from -9999.25 to 10009.75 without repeats. A quarter is exact in binary, so
    // printing with 15 digits loses nothing.
    numbers.emplace_back(testing::number_key(static_cast<double>((r * 31u) % 20011u) - 10000.25),
                         r);
    // Every fifth record has day 0, the empty date, which makes 4,000 equal keys.
    dates.emplace_back(testing::date_key(r % 5 ? 2451545 + static_cast<std::int32_t>(r % 4000) : 0),
                       r);
  }
  std::vector<TagPlan> tags = {tag_def("TEXTS", KeyType::character, 12, texts, 20000),
                               tag_def("NUMBERS", KeyType::numeric, 8, numbers, 20000),
                               tag_def("DATES", KeyType::date, 8, dates, 20000)};
  ScratchDir dir;
  write_cdx(dir / "t.cdx", tags);
  bool available = false;
  std::vector<std::string> names = testing::perl_dump(dir / "t.cdx", "", "char", &available);
  // Skipping comes after the write, so the entry counts in write_cdx are checked even without the
  // program.
  if (!available) GTEST_SKIP() << "libdbd-xbase-perl's index_dump is not installed";
  EXPECT_EQ(names, (std::vector<std::string>{"DATES", "NUMBERS", "TEXTS"})) << "in name order";
  for (const auto& t : tags) {
    std::vector<std::string> expected;
    for (const auto& e : t.entries) expected.push_back(testing::perl_line(e, t.type));
    // Dates are asked for as "num" to match perl_line, which prints their day number.
    auto got = testing::perl_dump(dir / "t.cdx", t.definition.name,
                                  t.type == KeyType::character ? "char" : "num");
    EXPECT_EQ(got, expected) << t.definition.name;
  }
}

// ---- replacing a file ----

TEST(ReplacementFile, AFailureAtAnyStepLeavesTheOldFileOrTheNewOne) {
  // Three MiB exceed the in-memory window, so not all of the data can wait there until commit.
  const std::string old_bytes = "old index", new_bytes(3 << 20, 'n');
  // Each round fails one step later. The loop ends with the first round that meets no failure, so
  // the number of steps need not be known.
  for (int fail_at = 1;; ++fail_at) {
    ScratchDir dir;
    testing::write_file(dir / "T.CDX", old_bytes);
    int step = 0;
    bool committed = false;
    bool failed = false;
    try {
      // Lives inside the try block, so its destructor has run before the files are counted below.
      ReplacementFile out(dir / "T.CDX", [&](ReplaceStep s) {
        // Noted before the throw: a failure at this step must already leave the new contents in
        // place.
        if (s == ReplaceStep::sync_folder) committed = true;
        if (++step == fail_at) throw IndexError("T.CDX", "simulated failure");
      });
      // Blocks in the order a tree writer leaves them: mostly forwards, some back.
      for (std::size_t at = 0; at < new_bytes.size(); at += 512 * 7)
        out.write(at, new_bytes.data() + at, std::min<std::size_t>(512 * 7, new_bytes.size() - at));
      // Goes back to the second block with the same bytes, so the expected contents do not change.
      out.write(512, new_bytes.data() + 512, 512);
      out.commit();
    } catch (const IndexError&) {
      failed = true;
    }
    std::string now = testing::read_file(dir / "T.CDX");
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing megabytes.
    EXPECT_TRUE(now == (committed ? new_bytes : old_bytes)) << "failing at step " << fail_at;
    int files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++files;
    EXPECT_EQ(files, 1) << "no temporary file left, failing at step " << fail_at;
    if (!failed) break;
  }
}

// Writes in any order, inside and around the in-memory window (1 MiB from the first byte
// it holds), land where they say: compared with the same writes applied to a string.
TEST(ReplacementFile, WritesInAnyOrderLandWhereTheySay) {
  constexpr std::uint64_t mib = 1 << 20;
  struct Write {
    std::uint64_t at;
    std::size_t size;
  };
  struct Case {
    const char* name;
    std::vector<Write> writes;
  };
  // In the fifth case the window starts at 0, the write at 1 MiB + 512 falls outside it, and the
  // next two lie behind that write. The seventh starts the window at 3 MiB and then goes back to
  // 0.
  std::vector<Case> cases = {
      {"forwards", {{0, 512}, {512, 512}, {1024, 100}}},
      {"a hole filled later", {{0, 10}, {600, 40}, {10, 590}}},
      {"a hole never filled", {{0, 3}, {4000, 5}}},
      {"a block written twice", {{0, 512}, {512, 512}, {256, 512}, {0, 1}}},
      {"past the window, then behind it", {{0, 512}, {mib + 512, 512}, {100, 50}, {mib, 512}}},
      {"longer than the window", {{0, 10}, {20, mib + 7}, {5, 3}}},
      {"a first write far from the start", {{3 * mib, 100}, {0, 512}, {3 * mib + 100, 10}}},
  };
  // Blocks of mixed sizes at pseudo-random places across three windows.
  std::mt19937 rng(7);
  Case mixed{"mixed", {}};
  // A braced list is evaluated left to right, so the place is drawn before the size and the seed
  // fixes both.
  for (int i = 0; i < 300; ++i)
    mixed.writes.push_back({rng() % (3 * mib), static_cast<std::size_t>(1 + rng() % 9000)});
  cases.push_back(mixed);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    std::string model;
    ReplacementFile out(dir / "T.CDX");
    for (std::size_t i = 0; i < c.writes.size(); ++i) {
      const Write& w = c.writes[i];
      std::string bytes(w.size, static_cast<char>('a' + i % 26));
      // The fill letter repeats every 26 writes; the first byte tells such writes apart. Every
      // size is at least 1, so front() is valid.
      bytes.front() = static_cast<char>(i);
      // Gaps count as zero bytes and the length is exact: writes of 3 bytes at 0 and 5 at 4000
      // make a file of 4,005 bytes, not rounded up to a block.
      if (model.size() < w.at + w.size) model.resize(w.at + w.size, '\0');
      model.replace(w.at, w.size, bytes);
      out.write(w.at, bytes.data(), bytes.size());
    }
    out.commit();
    EXPECT_TRUE(testing::read_file(dir / "T.CDX") == model);
  }
}

TEST(ReplacementFile, KeepsThePermissionsOfTheFileItReplaces) {
  ScratchDir dir;
  testing::write_file(dir / "T.CDX", "old");
  // Set before the replacement is constructed, so it does not matter when that reads them.
  std::filesystem::permissions(dir / "T.CDX", std::filesystem::perms(0640));
  ReplacementFile out(dir / "T.CDX");
  out.write(0, "new", 3);
  out.commit();
  EXPECT_EQ(std::filesystem::status(dir / "T.CDX").permissions(), std::filesystem::perms(0640));
  EXPECT_EQ(testing::read_file(dir / "T.CDX"), "new");
}

}  // namespace
}  // namespace kaveld::platform
