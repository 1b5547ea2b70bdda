// What a code page 437 byte shows as on a terminal whose locale is not UTF-8: ASCII
// look-alikes ("+-|" for single lines, "=" and "|" for double ones, "#" for blocks and
// shades, the base letter of an accented one), so boxes and text stay readable.
#pragma once

#include <cstdint>

namespace kaveld::platform {

char ascii_glyph(std::uint8_t byte);

}  // namespace kaveld::platform
