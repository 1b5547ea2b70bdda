// ED_G_PIC: the picture a comparison value is read with, for each kind of field.
#include "query/ed_g_pic.h"

#include <gtest/gtest.h>

namespace kaveld::query {
namespace {

TEST(EdGPic, PictureFitsTheField) {
  struct Case {
    platform::FieldInfo field;
    std::string picture;
  };
  const Case cases[] = {
      {{"NAME", 'C', 10, 0}, "@KS10"},
      {{"NOTES", 'C', 254, 0}, "@KS78"},
      {{"AMTDUE", 'N', 8, 2}, "99999.99"},
      {{"QTY", 'N', 3, 0}, "999"},
      {{"RATE", 'N', 6, 4}, "9.9999"},
      {{"DUE", 'D', 8, 0}, ""},
      {{"OK", 'L', 1, 0}, ""},
      {{"MEMO", 'M', 10, 0}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ed_g_pic(c.field), c.picture) << c.field.name;
}

}  // namespace
}  // namespace kaveld::query
