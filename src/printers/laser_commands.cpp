/*
 * Builds the laser menu's table once and composes the commands that depend on a value. An entry
 * that can be chosen but has an empty command is completed by the caller: the copies entry through
 * copies_command, 12 cpi through twelve_pitch_command, the lines-per-inch entries through
 * lines_per_inch_command.
 */
#include "printers/laser_commands.h"

namespace kaveld::printers {

namespace {

constexpr std::string_view rule =
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xC4\xC4\xC4\xC4";
static_assert(rule.size() == 27);

constexpr LaserEntry text(std::string_view entry) {
  return {entry, {}, false};
}
constexpr LaserEntry command(std::string_view entry, std::string_view code) {
  return {entry, code, true};
}

}  // namespace

const std::array<LaserEntry, 43>& laser_entries() {
  // The reset code is split into two literals because a hex escape takes in the hex digits that
  // follow it, so the E would become part of the escape. The 32 entries listed leave the last
  // eleven empty and not selectable until they are filled in below.
  static const std::array<LaserEntry, 43> entries = {{
      command("          HP Reset         ",
              "\x1b"
              "E"),
      command("          Form Feed         ", "\f"),
      command(copies_text, {}),
      text(" "),
      text("        PAGE ROTATION        "),
      text(rule),
      command("          Portrait           ", "\x1b&l0O"),
      command("          Landscape          ", "\x1b&l1O"),
      text(" "),
      text("       SIMPLEX/DUPLEX       "),
      text(rule),
      command("           Simplex           ", "\x1b&l0S"),
      command("  Duplex - Vertical binding   ", "\x1b&l1S"),
      command(" Duplex - Horizontal binding ", "\x1b&l2S"),
      text(" "),
      text("        PAPER SOURCE        "),
      text(rule),
      command("         Upper Tray         ", "\x1b&l1H"),
      command("         Lower Tray         ", "\x1b&l4H"),
      command("        Current Tray        ", "\x1b&l0H"),
      command("        Manual Feed         ", "\x1b&l2H"),
      command("    Manual Feed Envelope     ", "\x1b&l3H"),
      command("       Envelope Feeder       ", "\x1b&l6H"),
      text(" "),
      text("            PITCH            "),
      text(rule),
      command("           10 cpi           ", "\x1b(s10H"),
      command("           12 cpi           ", {}),
      command("           17 cpi           ", "\x1b(s17H"),
      text(" "),
      text(lpi_heading_text),
      text(rule),
      // Entries 33 to 43 are made below from lines_per_inch.
  }};
  static const std::array<LaserEntry, 43> full = [] {
    std::array<LaserEntry, 43> all = entries;
    // LaserEntry holds views, so the padded strings need static storage; as plain locals they
    // would die with the lambda and leave the menu texts dangling.
    static std::array<std::string, lines_per_inch.size()> texts;
    for (std::size_t i = 0; i < lines_per_inch.size(); ++i) {
      const std::string_view n = lines_per_inch[i];
      // Centres the number in 29 columns with any odd blank on the right: "12" gets 13 blanks
      // before it and 14 after.
      const std::size_t before = (29 - n.size()) / 2;
      texts[i] =
          std::string(before, ' ') + std::string(n) + std::string(29 - before - n.size(), ' ');
      all[laser_lpi_first - 1 + i] = {texts[i], {}, true};
    }
    return all;
  }();
  return full;
}

std::string copies_command(int copies) {
  return "\x1b&l" + std::to_string(copies) + "X";
}

std::string twelve_pitch_command(std::string_view prtname) {
  if (prtname.find("III") != std::string_view::npos) return "\x1b(s12H";
  return "\x1b(s10H\x1b&k10H";
}

std::string lines_per_inch_command(std::string_view lines) {
  if (lines == "5") return "\x1b&l9.6C";
  return "\x1b&l" + std::string(lines) + "D";
}

}  // namespace kaveld::printers
