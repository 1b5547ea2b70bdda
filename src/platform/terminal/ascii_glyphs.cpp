#include "platform/terminal/ascii_glyphs.h"

#include <string_view>

namespace kaveld::platform {

namespace {

// 0x00..0x1F: blank, faces, suits, bullets, circles, signs, notes, sun, triangles,
// arrows, right angle.
constexpr std::string_view low = " oo****.ooomfdd*><|!PS_|^v><L-^v";

// 0x80..0xFF, a row of 16 bytes per line.
constexpr std::string_view high =
    "CueaaaaceeeiiiAA"  // 0x80 accented letters
    "EaAooouuyOUcLYPf"  // 0x90 letters, currency
    "aiounNao?--?"
    "?!<>"               // 0xA0 letters, signs, fractions (apart: no trigraph)
    "###|++++++|+++++"   // 0xB0 shades, lines
    "++++-++++++++=++"   // 0xC0 lines
    "+++++++++++#####"   // 0xD0 lines, blocks
    "aBGpSsutFTOd8fen"   // 0xE0 Greek letters, infinity, intersection
    "=+><||/~o..vn2# ";  // 0xF0 mathematics, degree, dots, root, square, blank

static_assert(low.size() == 32 && high.size() == 128);

}  // namespace

char ascii_glyph(std::uint8_t byte) {
  if (byte < 0x20) return low[byte];
  if (byte == 0x7F) return '^';
  if (byte < 0x80) return static_cast<char>(byte);
  return high[byte - 0x80u];
}

}  // namespace kaveld::platform
