// Code page 437, the character set of the screen cells, and Unicode: one 256-entry table
// with the DOS glyphs for every byte (the low range 0x01..0x1F and 0x7F are pictures, not
// control codes), and the reverse map for text typed or written in Unicode. The terminal
// backend draws through it and the headless screen dump writes through it, so a dump
// shows exactly what the terminal shows.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kaveld::platform {

// The glyph of a cell's character byte. Byte 0 shows as a blank.
char32_t cp437_to_unicode(std::uint8_t byte);

// The byte whose glyph is `c`, or nullopt for a character code page 437 does not have.
// A blank is 0x20 (never 0x00).
std::optional<std::uint8_t> unicode_to_cp437(char32_t c);

// Appends the UTF-8 encoding of `c` (a Unicode scalar value) to `out`.
void append_utf8(std::string& out, char32_t c);

// The bytes' glyphs as UTF-8 text.
std::string cp437_to_utf8(std::string_view bytes);

}  // namespace kaveld::platform
