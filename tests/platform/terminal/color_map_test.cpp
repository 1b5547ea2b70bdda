// The mapping of DOS attributes onto terminal colours: the bit order, the pair plans of
// 16-, 8- and no-colour terminals, and blink in its three modes.
#include "platform/terminal/color_map.h"

#include <gtest/gtest.h>
#include <ncurses.h>

#include <set>

namespace kaveld::platform {
namespace {

TEST(ColorMap, DosColoursAreBgrAndCursesRgb) {
  // N B G BG R RB GR W, then the bright ones.
  const int expected[16] = {COLOR_BLACK,     COLOR_BLUE,        COLOR_GREEN,      COLOR_CYAN,
                            COLOR_RED,       COLOR_MAGENTA,     COLOR_YELLOW,     COLOR_WHITE,
                            8 + COLOR_BLACK, 8 + COLOR_BLUE,    8 + COLOR_GREEN,  8 + COLOR_CYAN,
                            8 + COLOR_RED,   8 + COLOR_MAGENTA, 8 + COLOR_YELLOW, 8 + COLOR_WHITE};
  for (int dos = 0; dos < 16; ++dos) EXPECT_EQ(curses_color(dos), expected[dos]) << dos;
}

TEST(ColorMap, ModeFollowsTheTerminalsColoursAndPairs) {
  struct Case {
    bool has_colors;
    int colors, pairs;
    BlinkMode blink;
    ColorMode mode;
  };
  const Case cases[] = {
      {true, 256, 65536, BlinkMode::terminal, ColorMode::sixteen},       // xterm-256color
      {true, 256, 65536, BlinkMode::off, ColorMode::sixteen_bright_bg},  // room for 256 pairs
      {true, 16, 256, BlinkMode::off, ColorMode::sixteen},               // linux-16color: 255 pairs
      {true, 16, 129, BlinkMode::soft, ColorMode::sixteen},
      {true, 16, 128, BlinkMode::terminal, ColorMode::eight},  // one pair short of 128
      {true, 8, 64, BlinkMode::terminal, ColorMode::eight},    // xterm, screen, linux
      {true, 8, 63, BlinkMode::terminal, ColorMode::mono},
      {false, 0, 0, BlinkMode::terminal, ColorMode::mono},  // vt100
  };
  for (const Case& c : cases)
    EXPECT_EQ(choose_color_mode(c.has_colors, c.colors, c.pairs, c.blink), c.mode)
        << c.colors << " colours, " << c.pairs << " pairs";
}

TEST(ColorMap, PairPlansUseDistinctPairsBelowTheLimit) {
  struct Case {
    ColorMode mode;
    std::size_t count;
    int limit;  // COLOR_PAIRS the plan must fit
  };
  for (const Case& c :
       {Case{ColorMode::sixteen, 128, 129}, Case{ColorMode::sixteen_bright_bg, 256, 257},
        Case{ColorMode::eight, 63, 64}, Case{ColorMode::mono, 0, 0}}) {
    const auto pairs = color_pairs(c.mode);
    EXPECT_EQ(pairs.size(), c.count);
    std::set<short> numbers;
    for (const ColorPair& p : pairs) {
      EXPECT_GT(p.pair, 0);
      EXPECT_LT(p.pair, c.limit);
      EXPECT_TRUE(numbers.insert(p.pair).second) << "pair " << p.pair << " twice";
      EXPECT_LT(p.foreground, c.mode == ColorMode::eight ? 8 : 16);
    }
  }
}

// Each attribute's look in each mode; the pair's colours are looked up in the plan.
TEST(ColorMap, AttributesShowAsTheirColours) {
  struct Case {
    std::uint8_t attr;
    ColorMode mode;
    BlinkMode blink;
    short fg, bg;  // curses colours of the pair, -1 for no pair
    bool bold, blink_attr, reverse, underline, hidden;
  };
  const Case cases[] = {
      // GR+/B: yellow on blue.
      {0x1E, ColorMode::sixteen, BlinkMode::terminal, 11, 4, false, false, false, false, false},
      {0x1E, ColorMode::eight, BlinkMode::terminal, 3, 4, true, false, false, false, false},
      // R/BG and W+/R blinking.
      {0x34, ColorMode::sixteen, BlinkMode::terminal, 1, 6, false, false, false, false, false},
      {0xCF, ColorMode::sixteen, BlinkMode::terminal, 15, 1, false, true, false, false, false},
      {0xCF, ColorMode::sixteen, BlinkMode::soft, 15, 1, false, false, false, false, false},
      {0xCF, ColorMode::sixteen, BlinkMode::off, 15, 1, false, false, false, false, false},
      {0xCF, ColorMode::sixteen_bright_bg, BlinkMode::off, 15, 9, false, false, false, false,
       false},
      {0xCF, ColorMode::eight, BlinkMode::terminal, 7, 1, true, true, false, false, false},
      // W/N is pair 0 on eight colours: the terminal's default, white on black.
      {0x07, ColorMode::eight, BlinkMode::terminal, -1, -1, false, false, false, false, false},
      // Bright backgrounds have no place on eight colours.
      {0x9F, ColorMode::eight, BlinkMode::off, 7, 4, true, false, false, false, false},
      // Monochrome: N/W reverse, W+/N bold, B/N underline, N/N hidden.
      {0x70, ColorMode::mono, BlinkMode::terminal, -1, -1, false, false, true, false, false},
      {0x0F, ColorMode::mono, BlinkMode::terminal, -1, -1, true, false, false, false, false},
      {0x01, ColorMode::mono, BlinkMode::terminal, -1, -1, false, false, false, true, false},
      {0x00, ColorMode::mono, BlinkMode::terminal, -1, -1, false, false, false, false, true},
      {0x87, ColorMode::mono, BlinkMode::terminal, -1, -1, false, true, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "attribute " << std::hex << int{c.attr} << " mode "
                                      << static_cast<int>(c.mode));
    const CellLook look = cell_look(c.attr, c.mode, c.blink);
    if (c.fg < 0) {
      EXPECT_EQ(look.pair, 0);
    } else {
      bool found = false;
      for (const ColorPair& p : color_pairs(c.mode))
        if (p.pair == look.pair) {
          found = true;
          EXPECT_EQ(p.foreground, c.fg);
          EXPECT_EQ(p.background, c.bg);
        }
      EXPECT_TRUE(found) << "pair " << look.pair << " not in the plan";
    }
    EXPECT_EQ(look.bold, c.bold);
    EXPECT_EQ(look.blink, c.blink_attr);
    EXPECT_EQ(look.reverse, c.reverse);
    EXPECT_EQ(look.underline, c.underline);
    EXPECT_EQ(look.hidden, c.hidden);
  }
}

TEST(ColorMap, EveryAttributeHasAPlannedPair) {
  for (ColorMode mode : {ColorMode::sixteen, ColorMode::sixteen_bright_bg, ColorMode::eight}) {
    std::set<short> planned;
    for (const ColorPair& p : color_pairs(mode)) planned.insert(p.pair);
    for (int a = 0; a < 256; ++a) {
      const short pair = cell_look(static_cast<std::uint8_t>(a), mode, BlinkMode::off).pair;
      const bool white_on_black = mode == ColorMode::eight && (a & 0x77) == 0x07;
      if (pair == 0)
        EXPECT_TRUE(white_on_black) << "attribute " << a;
      else
        EXPECT_TRUE(planned.count(pair)) << "attribute " << a;
    }
  }
}

}  // namespace
}  // namespace kaveld::platform
