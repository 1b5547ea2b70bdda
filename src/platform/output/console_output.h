// Console output as `?` and `??` put it on the screen: each byte at the cursor in the
// standard colour, the cursor moving on. A carriage return goes to column 0, a line feed
// to the next row; below the last row the whole screen scrolls up one row, the new row
// blank in the standard colour. A byte written past column 79 first wraps to the start of
// the next row, so a line of exactly 80 characters followed by CR LF takes one row, not
// two (the cursor rests at column 80 until then). Every other byte, control codes
// included, shows as its character.
#pragma once

#include <string_view>

#include "platform/screen/console.h"

namespace kaveld::platform {

void console_write(Console& console, std::string_view bytes);

}  // namespace kaveld::platform
