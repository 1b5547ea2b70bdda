// Damaged indexes: one named change to a sound file, and the message it must give. Each
// case opens the file and walks every tag both ways; the first fault must be reported
// as an IndexError naming the file, never as a crash, a hang or a wrong walk.
#include <gtest/gtest.h>

#include <functional>

#include "platform/base/file_error.h"
#include "platform/index/cdx_builder.h"
#include "platform/index/cdx_file.h"
#include "platform/index/tag_cursor.h"
#include "support/test_support.h"

namespace kaveld::platform {
namespace {

using testing::BuiltTag;
using testing::text_entries;

void put16(std::string& f, std::size_t at, unsigned v) {
  f[at] = static_cast<char>(v & 0xFF);
  f[at + 1] = static_cast<char>(v >> 8);
}
void put32(std::string& f, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) f[at + i] = static_cast<char>(v >> (8 * i));
}
// High byte first, as interior entries keep their record numbers and child offsets. Sibling links
// and the other words changed here are low byte first.
void put32_be(std::string& f, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) f[at + i] = static_cast<char>(v >> (24 - 8 * i));
}

// Three levels of a 6-byte character tag: 40 keys, four a leaf, three children a node.
BuiltTag three_levels(bool descending = false) {
  BuiltTag tag;
  tag.name = "CODE";
  tag.key_text = "code";
  tag.key_length = 6;
  // Forty keys make ten leaves, then nodes of 4, 4 and 2 children, then a root over those three.
  // With a single tag the leaves lie at 2560 to 7168 in steps of 512, the middle nodes at 7680,
  // 8192 and 8704, the root at 9216, and the file ends at 9728. The expected messages quote these
  // offsets, so a change to the key count or the capacities changes them too.
  tag.leaf_capacity = 4;
  tag.interior_capacity = 4;
  tag.descending = descending;
  std::vector<std::string> keys;
  // C100 to C139, each padded with two blanks, belong to records 1 to 40 in that order.
  for (int i = 0; i < 40; ++i) keys.push_back("C" + std::to_string(100 + i));
  tag.entries = text_entries(keys, 6);
  return tag;
}

// The file's bytes with the node offsets the builder recorded, so a case can aim at a node by its
// level and position. Level 0 is the leaves and the last level holds just the root.
struct Built {
  std::string bytes;
  BuiltTag tag;
  std::uint32_t leaf(std::size_t i) const { return tag.levels[0][i]; }
  std::uint32_t interior(std::size_t level, std::size_t i) const { return tag.levels[level][i]; }
  std::uint32_t root() const { return tag.levels.back()[0]; }
};

Built build(BuiltTag tag) {
  std::vector<BuiltTag> tags{std::move(tag)};
  Built b;
  b.bytes = testing::build_cdx(tags);
  // Copied only after build_cdx has run, since that call fills in the header and levels of the
  // vector's element.
  b.tag = tags[0];
  return b;
}

// Opens and walks every tag both ways and seeks in each; the first IndexError's problem,
// or "" when there was none.
std::string problem_of(const testing::ScratchDir& dir, const std::string& bytes,
                       std::optional<std::uint32_t> record_limit = std::nullopt) {
  std::string path = (dir / "x.cdx").string();
  testing::write_file(path, bytes);
  try {
    auto file = CdxFile::open(path, record_limit);
    for (int t = 0; t < static_cast<int>(file->tags().size()); ++t) {
      TagCursor cursor(*file, t, KeyType::character);
      for (auto r = cursor.first(); r != 0; r = cursor.next()) {
      }
      for (auto r = cursor.last(); r != 0; r = cursor.prior()) {
      }
      cursor.seek("C120");
      cursor.seek("ZZZ");
    }
  } catch (const IndexError& e) {
    EXPECT_EQ(e.file(), path);
    return e.problem();
  }
  return "";
}

// The damage function edits the built file in place and may replace it altogether. The problem is
// the complete expected text, empty when the file must pass.
struct Case {
  const char* what;
  std::function<void(Built&)> damage;
  const char* problem;
};

TEST(CdxCorruption, OneChangeOneMessage) {
  const std::uint32_t tag_header = 1536;
  const Case cases[] = {
      {"sound file", [](Built&) {}, ""},
      {"cut inside a block", [](Built& b) { b.bytes.resize(b.bytes.size() - 100); },
       "file is 9628 bytes, not a whole number of 512-byte blocks (truncated?)"},
      {"last blocks cut", [](Built& b) { b.bytes.resize(b.bytes.size() - 1024); },
       "tag CODE root: offset 9216 lies outside the file (8704 bytes)"},
      {"leaf link past the end", [](Built& b) { put32(b.bytes, b.leaf(3) + 8, 1u << 20); },
       "tag CODE: leaf at offset 4096, right sibling: offset 1048576 lies outside the file "
       "(9728 bytes)"},
      {"child link off a block boundary",
       [&](Built& b) { put32_be(b.bytes, b.root() + 12 + 6 + 4, 4000); },
       "tag CODE: interior node at offset 9216, entry 1: offset 4000 is not on a 512-byte "
       "boundary"},
      {"child link into the directory header",
       [&](Built& b) { put32_be(b.bytes, b.root() + 12 + 6 + 4, 512); },
       "tag CODE: interior node at offset 9216, entry 1: offset 512 lies inside the directory "
       "header"},
      {"interior node linked to itself",
       [&](Built& b) { put32_be(b.bytes, b.root() + 12 + 14 + 6 + 4, b.root()); },
       "tag CODE: interior node at offset 9216 links to itself (node links loop)"},
      {"child back to the root from below",
       [&](Built& b) {
         // The last node of the middle level leads back to the root: its separator
         // still equals the root's last key, so only the depth bound can stop it.
         std::uint32_t mid = b.interior(1, b.tag.levels[1].size() - 1);
         int count = static_cast<unsigned char>(b.bytes[mid + 2]);
         put32_be(b.bytes, mid + 12 + (count - 1) * 14 + 6 + 4, b.root());
       },
       "tag CODE: node links loop (the tree has no bottom)"},
      {"leaves linked in a circle",
       [&](Built& b) {
         put32(b.bytes, b.leaf(1) + 8, b.leaf(0));
         put32(b.bytes, b.leaf(0) + 4, b.leaf(1));
       },
       "tag CODE: keys out of order between the leaves at offsets 3072 and 2560"},
      {"sibling links that disagree", [&](Built& b) { put32(b.bytes, b.leaf(2) + 4, b.leaf(0)); },
       "tag CODE: leaf at offset 3072 and its sibling at offset 3584 disagree on their links"},
      {"leaf linked to an interior node",
       [&](Built& b) { put32(b.bytes, b.leaf(9) + 8, b.interior(1, 0)); },
       "tag CODE: leaf at offset 7168 links to an interior node as its sibling"},
      {"too many keys in a leaf", [&](Built& b) { put16(b.bytes, b.leaf(0) + 2, 300); },
       "tag CODE: leaf node at offset 2560 holds 300 keys of 2 bytes each, more than a node "
       "has room for"},
      {"too many keys in an interior node", [&](Built& b) { put16(b.bytes, b.root() + 2, 40); },
       "tag CODE: interior node at offset 9216 holds 40 keys of 6 bytes, more than a node has "
       "room for"},
      {"interior node without keys", [&](Built& b) { put16(b.bytes, b.root() + 2, 0); },
       "tag CODE: interior node at offset 9216 has no keys"},
      {"bit widths beyond the entry", [&](Built& b) { b.bytes[b.leaf(0) + 20] = 12; },
       "tag CODE: leaf node at offset 2560 has impossible bit widths (record 12, duplicate 3, "
       "trailing 3 bits in 2 bytes)"},
      {"masks wider than their bits", [&](Built& b) { b.bytes[b.leaf(0) + 18] = 0x1F; },
       "tag CODE: leaf node at offset 2560 has masks wider than their bit counts"},
      {"duplicate and trailing counts beyond the key",
       [&](Built& b) { b.bytes[b.leaf(0) + 24 + 1] = static_cast<char>(0xFF); },
       "tag CODE: leaf node at offset 2560: key 1 has 7 duplicate and 7 trailing bytes, more "
       "than its length 6"},
      {"first key leaning on a key before it",
       [&](Built& b) { b.bytes[b.leaf(0) + 24 + 1] = 0x04; },
       "tag CODE: leaf node at offset 2560: its first key repeats bytes of a key before it"},
      {"key bytes running into the entries",
       [&](Built& b) {
         // One leaf of 60 one-letter keys of 10 bytes, rising letters: with their trailing
         // counts cleared each key would take 10 bytes, more than the node holds.
         BuiltTag tag;
         tag.name = "CODE";
         tag.key_text = "code";
         tag.key_length = 10;
         tag.leaf_capacity = 60;
         std::vector<std::string> keys;
         for (int i = 0; i < 60; ++i) keys.push_back(std::string(1, static_cast<char>('A' + i)));
         tag.entries = text_entries(keys, 10);
         b = build(tag);
         std::size_t leaf = b.leaf(0);
         unsigned r = static_cast<unsigned char>(b.bytes[leaf + 20]);
         unsigned d = static_cast<unsigned char>(b.bytes[leaf + 21]);
         unsigned width = static_cast<unsigned char>(b.bytes[leaf + 23]);
         for (int i = 0; i < 60; ++i) {
           std::size_t at = leaf + 24 + static_cast<std::size_t>(i) * width;
           std::uint64_t v = 0;
           for (unsigned k = 0; k < width; ++k)
             v |= static_cast<std::uint64_t>(static_cast<unsigned char>(b.bytes[at + k]))
                  << (8 * k);
           v &= (std::uint64_t{1} << (r + d)) - 1;
           for (unsigned k = 0; k < width; ++k) b.bytes[at + k] = static_cast<char>(v >> (8 * k));
         }
         // The free gap reads as keys that go on rising, down to the entries.
         std::size_t gap_end = leaf + 512 - 60;
         for (std::size_t a = leaf + 24 + 60 * width; a < gap_end; ++a)
           b.bytes[a] = static_cast<char>(0x7F + (gap_end - a) / 4);
       },
       "tag CODE: leaf node at offset 2560: key bytes overlap the entries (impossible key "
       "lengths)"},
      {"keys out of order in a leaf", [&](Built& b) { b.bytes[b.leaf(0) + 511] = '9'; },
       "tag CODE: leaf node at offset 2560: keys out of order"},
      {"keys out of order in an interior node", [&](Built& b) { b.bytes[b.root() + 12] = 'Z'; },
       "tag CODE: interior node at offset 9216: keys out of order"},
      {"two child links swapped",
       [&](Built& b) {
         // The root's first two entries lead to each other's child: the walk reaches the
         // second child first, whose keys lie beyond the first separator.
         std::string first = b.bytes.substr(b.root() + 12 + 6 + 4, 4);
         b.bytes.replace(b.root() + 12 + 6 + 4, 4, b.bytes.substr(b.root() + 12 + 14 + 6 + 4, 4));
         b.bytes.replace(b.root() + 12 + 14 + 6 + 4, 4, first);
       },
       "tag CODE: node at offset 8192 holds keys beyond the entry that leads to it"},
      {"separator below its child's keys",
       [&](Built& b) { b.bytes[b.interior(1, 0) + 12 + 3] = '0'; },
       "tag CODE: node at offset 2560 holds keys beyond the entry that leads to it"},
      {"record number 0", [&](Built& b) { b.bytes[b.leaf(0) + 24] = 0; },
       "tag CODE: node at offset 2560 holds record number 0"},
      {"key length 0", [&](Built& b) { put16(b.bytes, tag_header + 12, 0); },
       "tag CODE: key length 0 is impossible"},
      {"key length past the limit", [&](Built& b) { put16(b.bytes, tag_header + 12, 241); },
       "tag CODE: key length 241 is impossible"},
      {"expressions longer than their pool",
       [&](Built& b) { put16(b.bytes, tag_header + 506, 600); },
       "tag CODE: expression lengths 5 and 600 do not fit the expression pool"},
      {"order word neither ascending nor descending",
       [&](Built& b) { put16(b.bytes, tag_header + 502, 7); },
       "tag CODE: order word 7 is neither 0 nor 1"},
      {"tag header outside the file",
       [&](Built& b) {
         // The directory leaf's one entry: 3 bytes, record (= header offset) first.
         b.bytes[1024 + 24] = 0;
         b.bytes[1024 + 25] = static_cast<char>(0xF0);
       },
       "tag CODE header: offset 61440 lies outside the file (9728 bytes)"},
      {"directory key length", [&](Built& b) { put16(b.bytes, 12, 11); },
       "directory key length 11 is not 10"},
  };
  testing::ScratchDir dir;
  for (const auto& c : cases) {
    Built b = build(three_levels());
    c.damage(b);
    EXPECT_EQ(problem_of(dir, b.bytes), c.problem) << c.what;
  }
}

TEST(CdxCorruption, RecordsPastTheTablesEnd) {
  testing::ScratchDir dir;
  Built b = build(three_levels());
  EXPECT_EQ(problem_of(dir, b.bytes, 40), "");
  EXPECT_EQ(problem_of(dir, b.bytes, 39),
            "tag CODE: node at offset 9216 names record 40, past the table's last record 39");
  // A table that reads no records (cut to its header) holds none of the keys' records.
  EXPECT_EQ(problem_of(dir, b.bytes, 0),
            "tag CODE: node at offset 9216 names record 16, but the table has no records");
  EXPECT_EQ(problem_of(dir, b.bytes), "") << "no record count: any record number";
}

// A tag whose root is the directory's own leaf, whose "records" are tag-header offsets: the
// node the directory read (and cached) must not reach the tag unchecked, for a tag's keys
// must name records of the table. Changing the tags of such an index once ended with an
// uncaught exception.
TEST(CdxCorruption, ATagRootedInTheDirectoryIsCheckedAsATag) {
  testing::ScratchDir dir;
  BuiltTag tag;
  tag.name = "ROOM";
  tag.key_text = "room";
  tag.key_length = 10;  // the directory's key length, so the two share a cached node
  tag.entries = text_entries({"A", "B", "C"}, 10);
  Built b = build(tag);
  put32(b.bytes, b.tag.header, 1024);
  EXPECT_EQ(problem_of(dir, b.bytes, 3),
            "tag ROOM: node at offset 1024 names record 1536, past the table's last record 3");
}

TEST(CdxCorruption, LoopsInDescendingTagsAreBoundedToo) {
  // Descending tags are not checked for order, so only the step bound stops a circle: the
  // first two leaves point at each other, and the walk towards the smallest key (stored
  // first) goes round them.
  testing::ScratchDir dir;
  Built b = build(three_levels(true));
  // Leaf 0 already points right to leaf 1, and leaf 1 left to leaf 0. These two changes add the
  // same links the other way round, so the pair agrees in both directions and no disagreement is
  // reported in place of the loop.
  put32(b.bytes, b.leaf(1) + 8, b.leaf(0));
  put32(b.bytes, b.leaf(0) + 4, b.leaf(1));
  testing::write_file(dir / "x.cdx", b.bytes);
  auto file = CdxFile::open((dir / "x.cdx").string());
  TagCursor cursor(*file, 0, KeyType::character);
  try {
    for (auto r = cursor.last(); r != 0; r = cursor.prior()) {
    }
    // Reached only if the walk returns 0, which would mean that the circle was left without an
    // error.
    ADD_FAILURE() << "the walk ended";
  } catch (const IndexError& e) {
    EXPECT_EQ(e.problem(), "tag CODE: leaf at offset 3072: node links loop");
  }
}

TEST(CdxCorruption, DirectoryDamage) {
  testing::ScratchDir dir;
  // Equal trees under different names. The first tag takes 1024 bytes of header and 14 nodes, so
  // the second header is at 1536 + 8192 = 9728.
  std::vector<BuiltTag> two{three_levels(), three_levels()};
  two[1].name = "OTHER";
  std::string bytes = testing::build_cdx(two);
  // The undamaged pair must pass first, so that the faults below come from the edits alone.
  EXPECT_EQ(problem_of(dir, bytes), "");
  std::string shared = bytes;
  // Both directory entries (CODE first, then OTHER) name CODE's header.
  shared[1024 + 24 + 3] = shared[1024 + 24];
  // Directory entries are 3 bytes, with the header offset in the first two. The third byte is left
  // alone, so the name OTHER still decodes and only its header is shared.
  shared[1024 + 24 + 4] = shared[1024 + 25];
  EXPECT_EQ(problem_of(dir, shared), "tags CODE and OTHER share the header at offset 1536");
  std::string unordered = bytes;
  // Key bytes stack down from the block's end: CODE takes the last 4 and OTHER the 5 before them,
  // so this is the O. ATHER sorts below CODE, which breaks the rising order.
  unordered[1024 + 512 - 4 - 5] = 'A';  // OTHER, stored before CODE, becomes ATHER
  EXPECT_EQ(problem_of(dir, unordered),
            "tag directory: leaf node at offset 1024: keys out of order");
}

}  // namespace
}  // namespace kaveld::platform
