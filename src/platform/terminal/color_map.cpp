#include "platform/terminal/color_map.h"

namespace kaveld::platform {

namespace {

// Eight-colour pairs: white on black must be pair 0, the one pair a terminal of 64
// pairs cannot define; the other 63 combinations fill 1..63.
constexpr short eight_pair(int fg, int bg) {
  return static_cast<short>(bg * 8 + (7 - fg));
}

constexpr short sixteen_pair(int fg, int bg) {
  return static_cast<short>(1 + fg + 16 * bg);
}

}  // namespace

ColorMode choose_color_mode(bool has_colors, int colors, int pairs, BlinkMode blink) {
  if (!has_colors) return ColorMode::mono;
  if (colors >= 16 && pairs > 256 && blink == BlinkMode::off) return ColorMode::sixteen_bright_bg;
  if (colors >= 16 && pairs > 128) return ColorMode::sixteen;
  if (colors >= 8 && pairs >= 64) return ColorMode::eight;
  return ColorMode::mono;
}

std::vector<ColorPair> color_pairs(ColorMode mode) {
  std::vector<ColorPair> out;
  switch (mode) {
    case ColorMode::mono:
      break;
    case ColorMode::eight:
      for (int bg = 0; bg < 8; ++bg)
        for (int fg = 0; fg < 8; ++fg)
          if (eight_pair(fg, bg) != 0)
            out.push_back({eight_pair(fg, bg), static_cast<short>(curses_color(fg)),
                           static_cast<short>(curses_color(bg))});
      break;
    case ColorMode::sixteen:
    case ColorMode::sixteen_bright_bg: {
      const int backgrounds = mode == ColorMode::sixteen ? 8 : 16;
      for (int bg = 0; bg < backgrounds; ++bg)
        for (int fg = 0; fg < 16; ++fg)
          out.push_back({sixteen_pair(fg, bg), static_cast<short>(curses_color(fg)),
                         static_cast<short>(curses_color(bg))});
      break;
    }
  }
  return out;
}

CellLook cell_look(std::uint8_t attr, ColorMode mode, BlinkMode blink) {
  const int fg = attr & 0x0F;
  const int bg = (attr >> 4) & 0x07;
  const bool blinking = (attr & 0x80) != 0;
  CellLook look;
  look.blink = blinking && blink == BlinkMode::terminal;
  switch (mode) {
    case ColorMode::mono:
      // A monochrome adapter: any background is reverse video, intensity is bold, blue
      // on black is underlined, and a foreground like its background hides the text.
      look.reverse = bg != 0;
      look.bold = (fg & 8) != 0;
      look.underline = fg == 1 && bg == 0;
      look.hidden = (fg & 7) == bg && (fg & 8) == 0;
      break;
    case ColorMode::eight:
      look.pair = eight_pair(fg & 7, bg);
      look.bold = (fg & 8) != 0;
      break;
    case ColorMode::sixteen:
      look.pair = sixteen_pair(fg, bg);
      break;
    case ColorMode::sixteen_bright_bg:
      look.pair = sixteen_pair(fg, blinking && blink == BlinkMode::off ? bg | 8 : bg);
      break;
  }
  return look;
}

}  // namespace kaveld::platform
