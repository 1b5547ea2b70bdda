// Colour settings: "W/B,GR+/R,,,W/N" is five pairs (standard, enhanced, border,
// background, unselected), each a foreground and a background code from N B G BG R RB
// (also BR) GR W, "+" bright, "*" blink, case-insensitive; an empty pair keeps its
// default. The normalised text (what SETCOLOR() returns) has upper-case codes with "+"
// and "*" after the letters. An attribute is background * 16 + foreground, bit 7 blink.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kaveld::platform {

class ColorSetting {
 public:
  enum Pair { standard = 0, enhanced = 1, border = 2, background = 3, unselected = 4 };

  ColorSetting();  // "W/N,N/W,N,N,N/W"

  // SETCOLOR(text): takes a new setting and returns the previous one, normalised.
  std::string set(std::string_view text);
  // SETCOLOR(): the current setting, normalised.
  const std::string& text() const { return text_; }
  std::uint8_t attr(Pair pair) const { return attrs_[pair]; }

  // The attribute of one pair's text ("GR+/R" -> 0x4E); `fallback` for an empty pair.
  static std::uint8_t parse_pair(std::string_view pair, std::uint8_t fallback);
  // The normalised text of a colour setting.
  static std::string normalise(std::string_view text);

 private:
  std::string text_;
  std::array<std::uint8_t, 5> attrs_{};
};

}  // namespace kaveld::platform
