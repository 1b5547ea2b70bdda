// STANDARD() and ENHANCED(): the video attribute of the first or the second pair of a
// colour setting, read through the sixteen-code table text the toolkit has always used.
//
// The setting is expected in the normalised form the colour setting gives (upper-case
// codes, "+" after the letters; its magenta "RB" is the table's "BR"). A code outside the
// table (one with the blink mark "*", a typo) reads as 0: such settings give no
// meaningful attribute, and the system builds its settings from the table's codes.
#pragma once

#include <string_view>

#include "platform/screen/colors.h"

namespace kaveld::ui {

// Every code padded with "." to four characters; a code's value is (its first position,
// counted from 1, - 1) / 4.
inline constexpr std::string_view color_table =
    "N...B...G...BG..R...BR..GR..W...N+..B+..G+..BG+.R+..BR+.GR+.W+..";

// The attribute of pair `n` (from 1) of the setting's text: background * 16 + foreground.
int pair_attribute(std::string_view setting, int n);

// STANDARD() / ENHANCED() of the current colour setting.
int standard(const platform::ColorSetting& colors);
int enhanced(const platform::ColorSetting& colors);

}  // namespace kaveld::ui
