// The laser set-up menu's 43 entries and the printer command (HP PCL) each one sends.
//
// Entries that cannot be chosen (blank lines, headings, rules of character 196) send
// nothing. Two commands depend on more than the entry: "Number of copies" sends
// Esc "&l" n "X" with the number asked for (copies_command), and "12 cpi" depends on the
// printer (twelve_pitch_command).
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace kaveld::printers {

struct LaserEntry {
  std::string_view text;
  std::string_view command;  // empty for entries that send nothing by themselves
  bool selectable;
};

inline constexpr int laser_reset = 1;
inline constexpr int laser_copies = 3;
inline constexpr int laser_twelve_pitch = 28;
inline constexpr int laser_lpi_heading = 31;
inline constexpr int laser_lpi_first = 33;
inline constexpr int laser_lpi_last = 43;

inline constexpr std::string_view copies_text = "      Number of copies     ";
inline constexpr std::string_view copies_chosen_text = "      Number of copies -> ";
// The heading's text as the menu opens, and as HP Reset puts it back.
inline constexpr std::string_view lpi_heading_text = "       LINES PER INCH         ";
inline constexpr std::string_view lpi_reset_text = "       LINES PER INCH       ";
inline constexpr std::string_view lpi_chosen_text = "       LINES PER INCH -> ";

// The lines per inch of entries 33 to 43.
inline constexpr std::array<std::string_view, 11> lines_per_inch = {"1", "2",  "3",  "4",  "5", "6",
                                                                    "8", "12", "16", "24", "48"};

// The 43 entries as the menu opens, entry n at [n - 1].
const std::array<LaserEntry, 43>& laser_entries();

// Esc "&l" n "X".
std::string copies_command(int copies);
// Esc "(s12H" for a printer whose name holds "III" (Series III and IIID); for the others
// Esc "(s10H" and the horizontal motion index of 10/120 inch, Esc "&k10H".
std::string twelve_pitch_command(std::string_view prtname);
// Esc "&l" n "D"; five lines, which the line-spacing command has no value for, through the
// vertical motion index: Esc "&l9.6C".
std::string lines_per_inch_command(std::string_view lines);

}  // namespace kaveld::printers
