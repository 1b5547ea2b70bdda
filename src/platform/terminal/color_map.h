// How a cell's video attribute shows on a terminal. DOS numbers its 16 colours by bits
// blue 1, green 2, red 4 and intensity 8 (foreground in the low nibble, background in
// bits 4..6, bit 7 blink); curses numbers red 1, green 2, blue 4, so the bits are swapped
// on the way. Terminals of 16 or more colours get one colour pair per foreground and
// background; 8-colour terminals get the 64 combinations of the dark colours with bold
// for bright foregrounds; terminals without colour get reverse, bold and underline the
// way a monochrome adapter showed them.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/terminal/terminal_backend.h"

namespace kaveld::platform {

enum class ColorMode {
  mono,              // no colours: reverse video for a background, bold for intensity
  eight,             // 8 colours, 64 pairs: pair 0 is white on black, bold for bright
  sixteen,           // 16 colours, 128 pairs 1 + fg + 16 * bg
  sixteen_bright_bg  // 16 colours, 256 pairs: blink off shows as a bright background
};

// The mode for a terminal with `colors` colours and `pairs` colour pairs.
ColorMode choose_color_mode(bool has_colors, int colors, int pairs, BlinkMode blink);

// The curses colour number of a DOS colour 0..15.
constexpr int curses_color(int dos) {
  return ((dos & 1) << 2) | (dos & 2) | ((dos & 4) >> 2) | (dos & 8);
}

struct ColorPair {
  short pair;
  short foreground;  // curses colour numbers
  short background;
  friend bool operator==(const ColorPair&, const ColorPair&) = default;
};

// The pairs to initialise for a mode (none for mono; in eight, pair 0 is set apart as
// the terminal's default, taken to be white on black).
std::vector<ColorPair> color_pairs(ColorMode mode);

// What an attribute byte shows as. `blink` is the terminal's own blink (BlinkMode
// terminal only); soft blinking is the backend's business. `hidden` draws the character
// as a blank (a monochrome attribute with the foreground of its background).
struct CellLook {
  short pair = 0;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  bool underline = false;
  bool hidden = false;
  friend bool operator==(const CellLook&, const CellLook&) = default;
};

CellLook cell_look(std::uint8_t attr, ColorMode mode, BlinkMode blink);

}  // namespace kaveld::platform
