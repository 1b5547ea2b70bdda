// D fields: every day of years where the calendar rules differ decodes to julian_day's
// number, and texts that are no date decode as the empty date.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/base/date.h"
#include "platform/tables/bytes_file.h"
#include "platform/tables/dbf_table.h"
#include "platform/tables/table_builder.h"

namespace kaveld::platform {
namespace {

// Each text has to be exactly 8 bytes, the field's width. The space before it marks the record as
// not deleted.
DbfTable date_table(const std::vector<std::string>& texts) {
  std::vector<std::string> records;
  for (const std::string& t : texts) records.push_back(" " + t);
  return DbfTable(std::make_unique<BytesFile>(
                      "D.DBF", kaveld::testing::table_bytes({{"DAY", 'D', 8}}, records)),
                  nullptr, true, true);
}

TEST(DateField, AgreesWithJulianDay) {
  std::vector<std::string> texts;
  std::vector<std::int32_t> want;
  // 100, 1900 and 2100 are divisible by 4 but are not leap years in the Gregorian calendar, while
  // 400, 1600 and 2000 are. Every month runs to day 31, so days such as 30 February are written to
  // the table too.
  for (int year : {1, 4, 100, 400, 1582, 1600, 1899, 1900, 1999, 2000, 2024, 2100, 9999}) {
    for (int month = 1; month <= 12; ++month) {
      for (int day = 1; day <= 31; ++day) {
        char text[16];
        std::snprintf(text, sizeof text, "%04d%02d%02d", year, month, day);
        texts.push_back(text);
        want.push_back(julian_day(year, month, day));  // 0 for days that do not exist
      }
    }
  }
  DbfTable table = date_table(texts);
  // One Value serves all records, so decode has to overwrite the day of the record before, also
  // with 0.
  Value v;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    ASSERT_TRUE(table.read(static_cast<std::uint32_t>(i + 1)));
    table.decode(0, v);
    EXPECT_EQ(v.type, ValueType::date);
    ASSERT_EQ(v.day, want[i]) << texts[i];
  }
}

TEST(DateField, NotADateIsEmpty) {
  // 20230229 fails because 2023 is no leap year, 00000101 because of its year 0. The last text is
  // 2024010 and the byte 0xB1, a '1' (0x31) with the high bit set: code looking only at the low
  // bits would take it for 1 January 2024.
  const std::vector<std::string> texts = {"        ",
                                          "00000000",
                                          std::string(8, '\0'),
                                          "2024 229",
                                          "2024-2-9",
                                          "20241301",
                                          "20240230",
                                          "20230229",
                                          "00000101",
                                          "2024013A",
                                          "\x32\x30\x32\x34\x30\x31\x30\xB1"};
  DbfTable table = date_table(texts);
  Value v;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    ASSERT_TRUE(table.read(static_cast<std::uint32_t>(i + 1)));
    table.decode(0, v);
    // The index is shown rather than the text, as some texts hold unprintable bytes.
    EXPECT_EQ(v.day, 0) << "text " << i;
  }
}

}  // namespace
}  // namespace kaveld::platform
