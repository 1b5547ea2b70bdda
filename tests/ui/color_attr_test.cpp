// STANDARD() and ENHANCED(): attributes read through the colour code table from the
// normalised colour setting.
#include "ui/color_attr.h"

#include <gtest/gtest.h>

#include <string>

namespace kaveld::ui {
namespace {

using platform::ColorSetting;

TEST(ColorAttr, StandardAndEnhancedPairsOfTheCurrentSetting) {
  ColorSetting colors;
  colors.set("W/B,GR+/R");
  EXPECT_EQ(standard(colors), 23);
  EXPECT_EQ(enhanced(colors), 78);
  colors.set("n/bg,n/w,,,bg+/n");  // the setting normalises the letters
  EXPECT_EQ(standard(colors), 0x30);
  EXPECT_EQ(enhanced(colors), 0x70);
  colors.set("+w/n,n/w");  // "+" written before the letters
  EXPECT_EQ(standard(colors), 0x0F);
}

TEST(ColorAttr, EveryCodeHasItsValueAsForegroundAndBackground) {
  const char* codes[] = {"N",  "B",  "G",  "BG",  "R",  "BR",  "GR",  "W",
                         "N+", "B+", "G+", "BG+", "R+", "BR+", "GR+", "W+"};
  for (int value = 0; value < 16; ++value) {
    const std::string code = codes[value];
    SCOPED_TRACE(code);
    EXPECT_EQ(pair_attribute(code + "/N", 1), value);
    EXPECT_EQ(pair_attribute("N/N," + code + "/" + code, 2), value * 17);
    ColorSetting colors;
    colors.set(code + "/N");
    EXPECT_EQ(standard(colors), colors.attr(ColorSetting::standard));
  }
  // The setting's own spelling of magenta.
  EXPECT_EQ(pair_attribute("RB+/RB", 1), 5 * 16 + 13);
}

TEST(ColorAttr, CodesOutsideTheTableReadAsZero) {
  EXPECT_EQ(pair_attribute("", 1), 0);
  EXPECT_EQ(pair_attribute("W/B", 2), 0);
  EXPECT_EQ(pair_attribute("W", 1), 7);
  EXPECT_EQ(pair_attribute("Q/B", 1), 16);
  EXPECT_EQ(pair_attribute("R*/N", 1), 0);
}

}  // namespace
}  // namespace kaveld::ui
