#include "platform/screen/colors.h"

#include <vector>

#include "platform/base/text.h"

namespace kaveld::platform {

namespace {

constexpr std::string_view default_text = "W/N,N/W,N,N,N/W";
constexpr std::array<std::uint8_t, 5> default_attrs = {0x07, 0x70, 0x00, 0x00, 0x70};

// One side of a pair: a colour number 0..7 from its letters, and the marks found.
struct Side {
  int colour = 0;
  bool bright = false;
  bool blink = false;
  bool underline = false;  // U: shown as blue on a colour screen
  bool inverse = false;    // I: black on white
  bool blank = false;      // X: the text is invisible
};

// Letters combine: B 1, G 2, R 4 (so BG, GB, RB, BR, GR, RG and BGR all work), W 7,
// N 0. Characters that mean nothing are skipped, as SETCOLOR never refuses a text.
Side parse_side(std::string_view text) {
  Side side;
  for (char raw : text) {
    switch (upper(raw)) {
      case 'B':
        side.colour |= 1;
        break;
      case 'G':
        side.colour |= 2;
        break;
      case 'R':
        side.colour |= 4;
        break;
      case 'W':
        side.colour |= 7;
        break;
      case 'U':
        side.underline = true;
        break;
      case 'I':
        side.inverse = true;
        break;
      case 'X':
        side.blank = true;
        break;
      case '+':
        side.bright = true;
        break;
      case '*':
        side.blink = true;
        break;
      default:
        break;
    }
  }
  return side;
}

std::vector<std::string_view> split_pairs(std::string_view text) {
  std::vector<std::string_view> pairs;
  for (;;) {
    const auto comma = text.find(',');
    pairs.push_back(trim(text.substr(0, comma), white_space));
    if (comma == std::string_view::npos) return pairs;
    text.remove_prefix(comma + 1);
  }
}

constexpr std::array<const char*, 8> colour_codes = {"N", "B", "G", "BG", "R", "RB", "GR", "W"};

// The text of an attribute: the foreground with "+" and "*" after its letters, "/", the
// background. Border and background are one colour when their background is black.
std::string pair_text(std::uint8_t attr, bool single) {
  std::string out = colour_codes[attr & 7];
  if (attr & 0x08) out += '+';
  if (attr & 0x80) out += '*';
  const int back = (attr >> 4) & 7;
  if (single && back == 0) return out;
  out += '/';
  out += colour_codes[static_cast<std::size_t>(back)];
  return out;
}

std::string setting_text(const std::array<std::uint8_t, 5>& attrs) {
  std::string out;
  for (std::size_t i = 0; i < attrs.size(); ++i) {
    if (i) out += ',';
    out += pair_text(attrs[i], i == ColorSetting::border || i == ColorSetting::background);
  }
  return out;
}

// An empty setting keeps what `current` holds; a blank text resets every pair to the
// default, as SET COLOR TO with nothing after it does.
std::array<std::uint8_t, 5> parse_setting(std::string_view text,
                                          const std::array<std::uint8_t, 5>& current) {
  if (trim(text, white_space).empty()) return default_attrs;
  std::array<std::uint8_t, 5> attrs = current;
  const auto pairs = split_pairs(text);
  for (std::size_t i = 0; i < attrs.size() && i < pairs.size(); ++i)
    attrs[i] = ColorSetting::parse_pair(pairs[i], attrs[i]);
  return attrs;
}

}  // namespace

ColorSetting::ColorSetting() : text_(default_text), attrs_(default_attrs) {}

std::string ColorSetting::set(std::string_view text) {
  std::string previous = text_;
  attrs_ = parse_setting(text, attrs_);
  text_ = setting_text(attrs_);
  return previous;
}

// "+" and "*" belong to the foreground wherever they are written. A missing side is
// black ("W/" is W/N, "/B" is N/B, "W" is W/N).
std::uint8_t ColorSetting::parse_pair(std::string_view pair, std::uint8_t fallback) {
  pair = trim(pair, white_space);
  if (pair.empty()) return fallback;
  const auto slash = pair.find('/');
  Side fore = parse_side(pair.substr(0, slash));
  Side back = slash == std::string_view::npos ? Side{} : parse_side(pair.substr(slash + 1));
  fore.bright = fore.bright || back.bright;
  fore.blink = fore.blink || back.blink;
  int fg = fore.colour, bg = back.colour;
  if (fore.underline) fg = 1;
  if (fore.inverse || back.inverse) {
    fg = 0;
    bg = 7;
  }
  if (fore.blank)
    fg = bg;
  else if (fore.bright)
    fg |= 8;
  return static_cast<std::uint8_t>((fore.blink ? 0x80 : 0) | (bg << 4) | fg);
}

std::string ColorSetting::normalise(std::string_view text) {
  return setting_text(parse_setting(text, default_attrs));
}

}  // namespace kaveld::platform
