// Walking tags of several levels: order both ways, equal keys across leaves, empty tags,
// positioning on a record's entry, and the running-off-the-end states.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/index/cdx_builder.h"
#include "platform/index/cdx_file.h"
#include "platform/index/tag_cursor.h"
#include "support/test_support.h"

namespace kaveld::platform {
namespace {

using testing::BuiltTag;
using testing::text_entries;

std::string key_of(int i) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "K%04d", i);
  return buf;
}

// 200 keys with every key twice from 100 on (so equal keys straddle leaves), four keys a
// leaf and three children an interior node: five levels.
BuiltTag deep_tag() {
  BuiltTag tag;
  tag.name = "DEEP";
  tag.key_text = "code";
  tag.key_length = 6;
  tag.leaf_capacity = 4;
  tag.interior_capacity = 3;
  std::vector<std::string> keys;
  std::vector<std::uint32_t> recnos;
  for (int i = 0; i < 200; ++i) {
    int k = i < 100 ? i : 100 + (i - 100) / 2;
    keys.push_back(key_of(k));
    recnos.push_back(static_cast<std::uint32_t>(1000 - i));
  }
  // Equal keys in ascending record order, as the format keeps them.
  for (int i = 100; i < 200; i += 2) std::swap(recnos[i], recnos[i + 1]);
  tag.entries = text_entries(keys, 6, recnos);
  return tag;
}

struct Opened {
  testing::ScratchDir dir;
  std::vector<BuiltTag> tags;
  std::unique_ptr<CdxFile> file;
};

std::unique_ptr<Opened> open_built(std::vector<BuiltTag> tags,
                                   std::optional<std::uint32_t> limit = std::nullopt) {
  auto o = std::make_unique<Opened>();
  o->tags = std::move(tags);
  testing::write_file(o->dir / "t.cdx", testing::build_cdx(o->tags));
  o->file = CdxFile::open((o->dir / "t.cdx").string(), limit);
  return o;
}

TEST(TagCursor, WalksADeepTreeBothWays) {
  auto o = open_built({deep_tag()});
  ASSERT_EQ(o->tags[0].levels.size(), 5u);
  EXPECT_NO_THROW(o->file->check(o->file->tags()[0], ' '));
  TagCursor cursor(*o->file, 0, KeyType::character);
  std::vector<std::uint32_t> forwards, backwards;
  for (auto r = cursor.first(); r != 0; r = cursor.next()) forwards.push_back(r);
  for (auto r = cursor.last(); r != 0; r = cursor.prior()) backwards.push_back(r);
  std::vector<std::uint32_t> expected;
  for (const auto& e : o->tags[0].entries) expected.push_back(e.recno);
  EXPECT_EQ(forwards, expected);
  std::reverse(backwards.begin(), backwards.end());
  EXPECT_EQ(backwards, expected);
}

TEST(TagCursor, RunningOffAnEndAndComingBack) {
  auto o = open_built({deep_tag()});
  TagCursor cursor(*o->file, 0, KeyType::character);
  const auto& entries = o->tags[0].entries;
  EXPECT_EQ(cursor.last(), entries.back().recno);
  EXPECT_EQ(cursor.next(), 0u);
  EXPECT_EQ(cursor.next(), 0u);
  EXPECT_EQ(cursor.prior(), entries.back().recno);
  EXPECT_EQ(cursor.first(), entries.front().recno);
  EXPECT_EQ(cursor.prior(), 0u);
  EXPECT_EQ(cursor.prior(), 0u);
  EXPECT_EQ(cursor.next(), entries.front().recno);
  EXPECT_EQ(cursor.next(), entries[1].recno);
}

TEST(TagCursor, PositionsOnARecordsEntry) {
  BuiltTag tag = deep_tag();
  std::map<std::uint32_t, std::string> keys;
  for (const auto& e : tag.entries) keys[e.recno] = e.key;
  auto o = open_built({tag});
  // Record 5 is not in the tag (a FOR condition would say so); record 7 has a key the tag
  // does not hold for it (a stale index).
  auto key_of_record = [&](std::uint32_t recno, std::string& key) {
    if (recno == 5) return false;
    key = recno == 7 ? std::string("K0050 ") : keys[recno];
    return true;
  };
  TagCursor cursor(*o->file, 0, KeyType::character, key_of_record);
  const auto& entries = o->tags[0].entries;
  for (std::size_t i : {std::size_t{0}, std::size_t{101}, std::size_t{102}, std::size_t{199}}) {
    cursor.position_at(entries[i].recno);
    EXPECT_EQ(cursor.recno(), entries[i].recno) << i;
    EXPECT_EQ(cursor.next(), i + 1 < entries.size() ? entries[i + 1].recno : 0u) << i;
  }
  for (std::uint32_t missing : {5u, 7u}) {
    cursor.position_at(missing);
    EXPECT_EQ(cursor.recno(), 0u);
    EXPECT_EQ(cursor.next(), 0u);
    EXPECT_EQ(cursor.prior(), 0u);
  }
}

TEST(TagCursor, EmptyTagsAndEmptyLeaves) {
  BuiltTag empty;
  empty.name = "EMPTY";
  empty.key_text = "code";
  empty.key_length = 4;
  auto o = open_built({empty});
  TagCursor cursor(*o->file, 0, KeyType::character);
  EXPECT_EQ(cursor.first(), 0u);
  EXPECT_EQ(cursor.last(), 0u);
  EXPECT_FALSE(cursor.seek("A"));
  EXPECT_EQ(cursor.recno(), 0u);
}

TEST(TagCursor, DescendingTagsWalkFromTheGreatestKey) {
  BuiltTag tag;
  tag.name = "DOWN";
  tag.key_text = "code";
  tag.key_length = 2;
  tag.descending = true;
  tag.leaf_capacity = 2;
  tag.entries = text_entries({"A", "B", "B", "C", "D"}, 2, {5, 1, 2, 4, 3});
  auto o = open_built({tag});
  TagCursor cursor(*o->file, 0, KeyType::character);
  std::vector<std::uint32_t> order;
  for (auto r = cursor.first(); r != 0; r = cursor.next()) order.push_back(r);
  EXPECT_EQ(order, (std::vector<std::uint32_t>{3, 4, 2, 1, 5}));
  EXPECT_TRUE(cursor.seek("B"));
  EXPECT_EQ(cursor.recno(), 2u);
  EXPECT_FALSE(cursor.seek("BB"));
  EXPECT_EQ(cursor.recno(), 2u);  // the next key in descending order
  EXPECT_FALSE(cursor.seek("0"));
  EXPECT_EQ(cursor.recno(), 0u);
  EXPECT_FALSE(cursor.seek("Z"));
  EXPECT_EQ(cursor.recno(), 3u);
}

// Seeks in tags of key lengths about the eight bytes compared at once, for texts of every
// length up to the key's and past it, agree with a search of the sorted entries: the first
// key whose leading bytes (as unsigned bytes) are the text's or greater.
TEST(TagCursor, SeeksAgreeWithALinearSearch) {
  const char alphabet[] = {' ', '0', 'A', 'B', '\x7F', '\x80', '\xE9'};
  for (int length : {1, 3, 7, 8, 9, 15, 16, 17, 30}) {
    SCOPED_TRACE("key length " + std::to_string(length));
    std::set<std::string> distinct;
    std::uint32_t seed = 12345;
    auto next = [&] { return (seed = seed * 1103515245 + 12345) >> 16; };
    for (int attempt = 0; attempt < 400 && distinct.size() < 80; ++attempt) {
      std::string key(static_cast<std::size_t>(length), ' ');
      // Keys share long prefixes, so that comparisons reach past the first eight bytes.
      for (int i = 0; i < length; ++i) key[i] = alphabet[next() % (i < length - 2 ? 2 : 7)];
      distinct.insert(key);
    }
    std::vector<std::string> keys(distinct.begin(), distinct.end());
    BuiltTag tag;
    tag.name = "KEYS";
    tag.key_text = "code";
    tag.key_length = length;
    tag.leaf_capacity = 5;
    tag.interior_capacity = 4;
    tag.entries = text_entries(keys, length);
    auto o = open_built({tag});
    TagCursor cursor(*o->file, 0, KeyType::character);
    std::vector<std::string> texts{""};
    for (const std::string& k : keys)
      for (int n : {1, length / 2, length - 1, length})
        if (n > 0) texts.push_back(k.substr(0, static_cast<std::size_t>(n)));
    for (const std::string& k : keys) {
      texts.push_back(k + "A");
      std::string after = k;
      after.back() = '\xFF';
      texts.push_back(after);
    }
    for (const std::string& text : texts) {
      const bool too_long = text.size() > static_cast<std::size_t>(length);
      const std::string t = text.substr(0, static_cast<std::size_t>(length));
      std::size_t at = 0;
      for (; at < keys.size(); ++at) {
        int c = keys[at].compare(0, t.size(), t);
        if (too_long ? c > 0 : c >= 0) break;
      }
      const bool found = at < keys.size() && !too_long && keys[at].compare(0, t.size(), t) == 0;
      EXPECT_EQ(cursor.seek(text), found) << "[" << text << "]";
      EXPECT_EQ(cursor.recno(), at < keys.size() ? tag.entries[at].recno : 0u)
          << "[" << text << "]";
    }
  }
}

TEST(TagCursor, TheCacheStaysWithinItsBudget) {
  // A cache of about two nodes still walks a tree of some hundred nodes correctly.
  testing::ScratchDir dir;
  std::vector<BuiltTag> tags{deep_tag()};
  testing::write_file(dir / "t.cdx", testing::build_cdx(tags));
  auto file = CdxFile::open((dir / "t.cdx").string(), std::nullopt, 2000);
  TagCursor cursor(*file, 0, KeyType::character);
  std::size_t n = 0;
  for (auto r = cursor.first(); r != 0; r = cursor.next()) ++n;
  EXPECT_EQ(n, tags[0].entries.size());
  EXPECT_TRUE(cursor.seek("K0120"));
  EXPECT_EQ(cursor.recno(), tags[0].entries[140].recno);
}

}  // namespace
}  // namespace kaveld::platform
