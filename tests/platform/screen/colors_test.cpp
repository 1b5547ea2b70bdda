// Colour settings: the attribute of each pair and the normalised text SETCOLOR() gives.
#include "platform/screen/colors.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace kaveld::platform {
namespace {

TEST(ColorSetting, StartsAtTheDefault) {
  ColorSetting colors;
  EXPECT_EQ(colors.text(), "W/N,N/W,N,N,N/W");
  // The attribute is background times 16 plus foreground: W/N is 0x07 and N/W is 0x70. The
  // unselected pair starts out equal to the enhanced one.
  EXPECT_EQ(colors.attr(ColorSetting::standard), 0x07);
  EXPECT_EQ(colors.attr(ColorSetting::enhanced), 0x70);
  EXPECT_EQ(colors.attr(ColorSetting::unselected), 0x70);
}

struct PairCase {
  const char* pair;
  std::uint8_t attr;
};

class PairAttr : public ::testing::TestWithParam<PairCase> {};

TEST_P(PairAttr, Parses) {
  // The second argument is returned for an empty pair. No other case in the table yields 0x5A, so
  // a wrongly used fallback shows up.
  EXPECT_EQ(ColorSetting::parse_pair(GetParam().pair, 0x5A), GetParam().attr) << GetParam().pair;
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, PairAttr,
    ::testing::Values(PairCase{"W/B", 0x17}, PairCase{"GR+/R", 0x4E}, PairCase{"gr+/r", 0x4E},
                      PairCase{"+GR/R", 0x4E}, PairCase{"GR/R+", 0x4E},  // "+" is the foreground's
                      PairCase{"W*/B", 0x97}, PairCase{"*W/B", 0x97}, PairCase{"W+*/B", 0x9F},
                      PairCase{"N/N", 0x00}, PairCase{"N+/N", 0x08}, PairCase{"BG/RB", 0x53},
                      PairCase{"GB/BR", 0x53}, PairCase{"RG/W", 0x76}, PairCase{"W", 0x07},
                      PairCase{"W/", 0x07}, PairCase{"/B", 0x10}, PairCase{" W / B ", 0x17},
                      PairCase{"X/B", 0x11},  // blank: the text takes the background's colour
                      PairCase{"U/N", 0x01},  // underline shows as blue on a colour screen
                      PairCase{"I", 0x70},    // inverse
                      PairCase{"", 0x5A},     // an empty pair: the fallback
                      PairCase{"   ", 0x5A}));

struct SettingCase {
  const char* text;
  const char* normalised;
};

class Normalise : public ::testing::TestWithParam<SettingCase> {};

TEST_P(Normalise, GivesUpperCaseCodesWithMarksAfterTheLetters) {
  EXPECT_EQ(ColorSetting::normalise(GetParam().text), GetParam().normalised) << GetParam().text;
}

// Places left empty or missing take the default pair, so the result has five places however short
// the text is.
INSTANTIATE_TEST_SUITE_P(
    Settings, Normalise,
    ::testing::Values(SettingCase{"W/B,GR+/R", "W/B,GR+/R,N,N,N/W"},
                      SettingCase{"w/b,gr+/r,,,w/n", "W/B,GR+/R,N,N,W/N"},
                      SettingCase{"*+W/B", "W+*/B,N/W,N,N,N/W"},
                      SettingCase{"BR/GB", "RB/BG,N/W,N,N,N/W"},
                      SettingCase{"W/B,,R,B/G", "W/B,N/W,R,B/G,N/W"},
                      SettingCase{"W/B,N/W,N,N,N/W,R/G", "W/B,N/W,N,N,N/W"},  // a sixth is ignored
                      SettingCase{"W", "W/N,N/W,N,N,N/W"}, SettingCase{"", "W/N,N/W,N,N,N/W"}));

TEST(ColorSetting, SetReturnsThePreviousTextAndEmptyPairsKeepTheirValues) {
  ColorSetting colors;
  EXPECT_EQ(colors.set("W/B,GR+/R"), "W/N,N/W,N,N,N/W");
  EXPECT_EQ(colors.attr(ColorSetting::standard), 23);
  EXPECT_EQ(colors.attr(ColorSetting::enhanced), 78);
  // The setting now in force fills the empty places, not the default: the standard pair stays W/B
  // from the call before. The return value is the text as it was before this call.
  EXPECT_EQ(colors.set(",B/W,,,r/w"), "W/B,GR+/R,N,N,N/W");
  EXPECT_EQ(colors.text(), "W/B,B/W,N,N,R/W");
  EXPECT_EQ(colors.attr(ColorSetting::standard), 0x17);
  EXPECT_EQ(colors.attr(ColorSetting::unselected), 0x74);
  // SETCOLOR() itself changes nothing; an empty text restores the default.
  EXPECT_EQ(colors.text(), "W/B,B/W,N,N,R/W");
  EXPECT_EQ(colors.set(""), "W/B,B/W,N,N,R/W");
  EXPECT_EQ(colors.text(), "W/N,N/W,N,N,N/W");
}

TEST(ColorSetting, TheNormalisedTextReadsBackToTheSameAttributes) {
  ColorSetting colors;
  // Picks the awkward forms on purpose: both marks, a blank foreground, a lone colour and
  // underline. Each has to be written out in a form that parses to the same attribute.
  colors.set("gr+*/b, x/r ,w/bg,rb,u");
  ColorSetting again;
  again.set(colors.text());
  for (auto pair : {ColorSetting::standard, ColorSetting::enhanced, ColorSetting::border,
                    ColorSetting::background, ColorSetting::unselected})
    EXPECT_EQ(again.attr(pair), colors.attr(pair)) << pair;
  EXPECT_EQ(again.text(), colors.text());
}

}  // namespace
}  // namespace kaveld::platform
