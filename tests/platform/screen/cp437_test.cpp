// The code page 437 table: the DOS pictures of the low range, the reverse map, UTF-8.
#include "platform/screen/cp437.h"

#include <gtest/gtest.h>

#include <set>

namespace kaveld::platform {
namespace {

TEST(Cp437, LowRangeAndDeleteArePicturesNotControls) {
  const std::pair<int, char32_t> cases[] = {
      {0x00, U' '},      {0x01, U'\u263A'}, {0x07, U'\u2022'}, {0x0D, U'\u266A'},
      {0x18, U'\u2191'}, {0x19, U'\u2193'}, {0x1A, U'\u2192'}, {0x1B, U'\u2190'},
      {0x1F, U'\u25BC'}, {0x7F, U'\u2302'}, {0x41, U'A'},      {0xB3, U'\u2502'},
      {0xC9, U'\u2554'}, {0xE1, U'\u00DF'}, {0xFA, U'\u00B7'}, {0xFF, U'\u00A0'},
  };
  for (auto [byte, glyph] : cases)
    EXPECT_EQ(cp437_to_unicode(static_cast<std::uint8_t>(byte)), glyph) << byte;
}

// Byte 0 is left out because it shows as a blank, like 0x20; the reverse map gives 0x20 for a
// blank.
TEST(Cp437, EveryByteButZeroHasItsOwnGlyphAndMapsBack) {
  std::set<char32_t> seen;
  for (int b = 1; b < 256; ++b) {
    const char32_t c = cp437_to_unicode(static_cast<std::uint8_t>(b));
    // insert() reports false in second if an earlier byte already had this glyph.
    EXPECT_TRUE(seen.insert(c).second) << b;
    EXPECT_EQ(unicode_to_cp437(c), b) << b;
  }
  EXPECT_EQ(unicode_to_cp437(U' '), 0x20);
  EXPECT_EQ(unicode_to_cp437(U'\u00E4'), 0x84);
  // Characters without a place in the table give no value. Tab is one of them, since byte 9 stands
  // for a picture.
  EXPECT_EQ(unicode_to_cp437(U'\u20AC'), std::nullopt);
  EXPECT_EQ(unicode_to_cp437(U'\t'), std::nullopt);
}

TEST(Cp437, Utf8OfCellText) {
  EXPECT_EQ(cp437_to_utf8("a\xC4\x01\x84"), "a\u2500\u263A\u00E4");
  std::string out;
  // A code point above U+FFFF, which needs the four-byte form of UTF-8.
  append_utf8(out, U'\U0001F600');
  EXPECT_EQ(out, "\xF0\x9F\x98\x80");
}

}  // namespace
}  // namespace kaveld::platform
