// A number field in an expression of its own is the value the table decodes, for fields
// of every short shape (the whole part and the decimals at most eight positions each) and
// a wide one, holding many values as writers store them (right-aligned, with leading
// zeros, signed, at the largest the field holds and beyond the digits a double keeps
// exactly) and some that no writer stores.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "platform/expr/expression.h"
#include "platform/expr/memory_variables.h"
#include "platform/expr/small_tables.h"
#include "support/test_support.h"

namespace kaveld::platform {
namespace {

const std::vector<testing::SmallField> fields = {
    {"N1", 'N', 1, 0},    {"N4", 'N', 4, 0},    {"N8", 'N', 8, 0},
    {"D31", 'N', 3, 1},   {"D102", 'N', 10, 2}, {"D124", 'N', 12, 4},
    {"D178", 'N', 17, 8}, {"D108", 'N', 10, 8}, {"W190", 'N', 19, 0}};

// A text of the field's width: `digits` (all of them, the point where the decimals put
// it) right-aligned, or with its leading blanks as zeros.
std::string shaped(const testing::SmallField& f, std::uint64_t digits, bool negative, bool zeros) {
  std::string text(static_cast<std::size_t>(f.width), zeros ? '0' : ' ');
  int at = f.width - 1;
  int placed = 0;
  while (at >= 0 && (digits > 0 || placed <= f.decimals)) {
    if (f.decimals > 0 && placed == f.decimals) text[static_cast<std::size_t>(at--)] = '.';
    text[static_cast<std::size_t>(at--)] = static_cast<char>('0' + digits % 10);
    digits /= 10;
    ++placed;
  }
  if (negative && at >= 0) text[static_cast<std::size_t>(zeros ? 0 : at)] = '-';
  return text;
}

TEST(NumberField, EveryShapeReadsAsTheTableDecodesIt) {
  std::mt19937_64 random(11);
  std::vector<std::string> records;
  for (int r = 0; r < 3000; ++r) {
    std::string record = " ";
    for (const auto& f : fields) {
      const int places = f.decimals > 0 ? f.width - 1 : f.width;
      std::uint64_t most = 1;
      for (int i = 0; i < places && most < 1000000000000000000ull; ++i) most *= 10;
      std::uint64_t digits = random() % most;
      if (r % 7 == 0) digits = most - 1;  // the largest the field holds
      if (r % 11 == 0) digits %= 10;      // one digit
      const bool negative = r % 5 == 0 && places > 1 && digits < most / 10;
      std::string text = shaped(f, digits, negative, r % 3 == 0 && !negative);
      if (r % 13 == 0) text[random() % text.size()] = ' ';  // a blank among the digits
      if (r % 17 == 0) text.assign(text.size(), ' ');       // an empty field
      record += text;
    }
    records.push_back(record);
  }
  testing::ScratchDir dir;
  testing::write_bytes(dir / "T.DBF", testing::small_dbf(0x03, fields, records));
  Settings settings;
  WorkAreas areas(settings);
  MemoryVariables variables;
  ExprContext context{areas, variables, settings};
  ASSERT_TRUE(areas.use((dir / "T.DBF").string(), false, "", 1, true));
  WorkArea& area = areas.current();
  for (const auto& f : fields) {
    auto expr = CompiledExpr::compile(f.name, context);
    ASSERT_TRUE(expr);
    for (area.go_top(); !area.eof; area.skip()) {
      Value want;
      ASSERT_TRUE(area.value(f.name, want));
      const Value& got = expr->evaluate();
      ASSERT_EQ(got.type, ValueType::number);
      ASSERT_EQ(got.number, want.number)
          << f.name << " \"" << area.table->raw(area.table->field_index(f.name)) << "\"";
      ASSERT_EQ(got.width, want.width);
      ASSERT_EQ(got.decimals, want.decimals);
    }
  }
}

}  // namespace
}  // namespace kaveld::platform
