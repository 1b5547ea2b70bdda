// A table larger than its record cache, walked in the order of a tag: the walk reads its
// records ahead in batches, and every way of moving (long walks across batches, seeks that
// land on the walk or away from it, steps back, jumps, skips of several) still stands on
// the right record with the right bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <string>
#include <vector>

#include "platform/expr/memory_variables.h"
#include "platform/index/area_index.h"
#include "platform/index/cdx_builder.h"
#include "platform/tables/record_cache.h"
#include "support/test_support.h"

namespace kaveld::platform {
namespace {

// KEY C(8) a permutation of the record numbers, TEXT C(250) the record number, three
// blank fields of 247: records of 1000 bytes, enough of them to pass the cache's budget.
constexpr std::uint32_t text_width = 250, pad_width = 247;
constexpr std::uint32_t records = RecordCache::cache_budget / 1000 + 500;
constexpr std::uint32_t stride = 7919;
static_assert(std::gcd(records, stride) == 1);

std::string key_of(std::uint32_t recno) {
  char text[16];
  std::snprintf(text, sizeof text, "%08u",
                static_cast<unsigned>(std::uint64_t{recno} * stride % records));
  return text;
}

std::string text_of(std::uint32_t recno) {
  char text[text_width + 1];
  std::snprintf(text, sizeof text, "%-*u", static_cast<int>(text_width), recno);
  return text;
}

std::string table_bytes() {
  std::string out(32, '\0');
  out[0] = 0x03;
  out[1] = 126;
  out[2] = 12;
  out[3] = 20;
  for (int i = 0; i < 4; ++i) out[4 + i] = static_cast<char>((records >> (8 * i)) & 0xFF);
  const std::uint16_t header = 32 + 5 * 32 + 1, length = 1 + 8 + text_width + 3 * pad_width;
  out[8] = static_cast<char>(header & 0xFF);
  out[9] = static_cast<char>(header >> 8);
  out[10] = static_cast<char>(length & 0xFF);
  out[11] = static_cast<char>(length >> 8);
  for (auto [name, width] :
       {std::pair{"KEY", 8u}, std::pair{"TEXT", text_width}, std::pair{"P1", pad_width},
        std::pair{"P2", pad_width}, std::pair{"P3", pad_width}}) {
    std::string d(32, '\0');
    std::copy(name, name + std::char_traits<char>::length(name), d.begin());
    d[11] = 'C';
    d[16] = static_cast<char>(width);
    out += d;
  }
  out += '\r';
  out.reserve(out.size() + std::size_t{records} * length + 1);
  const std::string pads(3 * pad_width, ' ');
  for (std::uint32_t r = 1; r <= records; ++r) out += " " + key_of(r) + text_of(r) + pads;
  out += '\x1A';
  return out;
}

class ReadAhead : public ::testing::Test {
 protected:
  // The table and its tag are made once for all the tests: they take a while.
  static void SetUpTestSuite() {
    files = new testing::ScratchDir;
    testing::write_file(*files / "BIG.DBF", table_bytes());
    testing::BuiltTag tag;
    tag.name = "KEY";
    tag.key_text = "key";
    tag.key_length = 8;
    for (std::uint32_t r = 1; r <= records; ++r) tag.entries.push_back({key_of(r), r});
    std::sort(tag.entries.begin(), tag.entries.end(),
              [](const auto& a, const auto& b) { return a.key < b.key; });
    in_order = new std::vector<std::uint32_t>;
    for (const auto& e : tag.entries) in_order->push_back(e.recno);
    std::vector<testing::BuiltTag> tags{tag};
    testing::write_file(*files / "BIG.CDX", testing::build_cdx(tags));
  }
  static void TearDownTestSuite() {
    delete files;
    delete in_order;
  }

  void SetUp() override {
    install_index_support(areas, context);
    std::string message;
    ASSERT_TRUE(areas.use((*files / "BIG.DBF").string(), false, "", 1, true, &message)) << message;
    ASSERT_TRUE(dbsetorder(areas, 1));
  }

  WorkArea& area() { return areas.current(); }

  // The area stands on the tag's entry `at` with that record's bytes.
  void expect_at(std::size_t at) {
    ASSERT_LT(at, in_order->size());
    const std::uint32_t r = (*in_order)[at];
    ASSERT_FALSE(area().eof) << "entry " << at;
    ASSERT_EQ(area().recno, r) << "entry " << at;
    Value v;
    ASSERT_TRUE(area().value("TEXT", v));
    ASSERT_EQ(v.text, text_of(r)) << "entry " << at;
    ASSERT_TRUE(area().value("KEY", v));
    ASSERT_EQ(v.text, key_of(r)) << "entry " << at;
  }

  static inline testing::ScratchDir* files = nullptr;
  static inline std::vector<std::uint32_t>* in_order = nullptr;  // records in the tag's order
  Settings settings;
  MemoryVariables variables;
  WorkAreas areas{settings};
  ExprContext context{areas, variables, settings};
};

TEST_F(ReadAhead, AWalkThroughTheWholeTagReadsEveryRecordInOrder) {
  std::size_t at = 0;
  for (area().go_top(); !area().eof; area().skip(1)) {
    expect_at(at);
    if (::testing::Test::HasFatalFailure()) return;
    ++at;
  }
  EXPECT_EQ(at, std::size_t{records});
}

TEST_F(ReadAhead, MovesAmidAWalkStandOnTheirRecords) {
  area().go_top();
  std::size_t at = 0;
  const auto walk = [&](std::size_t steps) {
    for (std::size_t i = 0; i < steps; ++i) {
      area().skip(1);
      expect_at(++at);
      if (::testing::Test::HasFatalFailure()) return;
    }
  };
  walk(9000);
  area().skip(-1);  // back, then on again over the batch read already
  expect_at(--at);
  walk(300);
  area().skip(3);  // several at once
  at += 3;
  expect_at(at);
  walk(100);
  // A seek away from the walk, then a walk from there.
  at = in_order->size() / 2;
  ASSERT_TRUE(dbseek(areas, Value::of_text(key_of((*in_order)[at])), false));
  expect_at(at);
  walk(2000);
  // A seek onto the record the walk stands on, and onto the next one, keeps it going.
  ASSERT_TRUE(dbseek(areas, Value::of_text(key_of((*in_order)[at])), false));
  expect_at(at);
  ASSERT_TRUE(dbseek(areas, Value::of_text(key_of((*in_order)[at + 1])), false));
  expect_at(++at);
  walk(1000);
  // A jump by record number, then steps through the tag from that record's entry.
  const std::uint32_t jumped = (*in_order)[100];
  area().go_to(jumped);
  at = 100;
  expect_at(at);
  walk(700);
  // Off the end.
  at = in_order->size() - 50;
  ASSERT_TRUE(dbseek(areas, Value::of_text(key_of((*in_order)[at])), false));
  walk(49);
  area().skip(1);
  EXPECT_TRUE(area().eof);
}

// A relation walks a second table's tag key by key: a seek to each next key, then the
// steps while the key holds. Every key's records are found.
TEST_F(ReadAhead, SeekThenStepKeyByKey) {
  for (std::size_t at = 0; at + 3 < in_order->size(); at += 3) {
    ASSERT_TRUE(dbseek(areas, Value::of_text(key_of((*in_order)[at])), false)) << at;
    expect_at(at);
    for (std::size_t i = 1; i <= 3; ++i) {
      area().skip(1);
      expect_at(at + i);
      if (::testing::Test::HasFatalFailure()) return;
    }
  }
}

}  // namespace
}  // namespace kaveld::platform
