// The screen toolkit every dialogue opens its windows, messages and yes/no prompts with,
// and the settings those share (colours, frame, shadow, the opening animation).
//
// One Toolkit lives beside the runtime context for the whole run and is passed to the
// dialogues by reference. Its settings are created on first use (INITSUP): the colour
// display's defaults, or the settings saved in "COLORS.MEM" in the current directory.
// Start-up then overrides some of them (shadow position 3, shadow attribute 8, pop-up
// colours from the configured base colour).
//
// Windows: makebox() saves what lies under the window and its shadow, makes the window's
// colour the current colour setting and draws it; it returns the box handle, a text:
//
//   POSITIONS  CONTENT
//   1-30       the colour setting current before the window opened, padded with blanks
//              or cut to 30 characters
//   31-38      top, left, bottom and right of the saved region, each two characters,
//              right-aligned; the region is the window plus the side its shadow falls on,
//              held to rows 0-24 and columns 0-79
//   39-        the saved cells, row by row, two bytes a cell (character, attribute)
//
// unbox(handle) puts the screen and the colour setting back. Windows nest: each caller
// keeps its handle and closes once, in the reverse order of opening.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/screen/console.h"
#include "ui/direct_video.h"

namespace kaveld::ui {

// The toolkit's settings (the C_ variables), with the colour display's defaults.
struct ToolkitSettings {
  std::string c_normcol = "W/B,GR+/R,,,W/N";        // normal screen colours
  std::string c_normmenu = "W/B,N/R,,,W/N";         // normal menu colours
  std::string c_popcol = "N/BG,N/W,,,BG+/N";        // pop-up windows: messages, prompts
  std::string c_popmenu = "N/BG,W+/N,,,BG+/N";      // pop-up menus
  std::string c_frame = std::string(single_frame);  // the nine frame characters
  int c_shadatt = 7;                                // video attribute of shadows
  int c_shadpos = shadow::lower_left;               // shadow position code
  bool c_xplode = true;                             // windows open with the animation
  // The configured base colour (the configuration's COL_BASE), set by start-up: the
  // yes/no prompts put it into c_popcol. Empty until then, and they leave c_popcol alone.
  std::string c_base;
  // The configured back colour (COL_BACK), set by start-up: the outer box behind pick
  // lists. Empty until then, and those boxes take the current colour setting.
  std::string c_back;
};

// A text as lines of a message box (76 columns), at most `max_lines` of them: each line
// broken at its last blank that fits (at 76 when there is none), the blank dropped.
std::vector<std::string_view> msg_text_lines(std::string_view text, std::size_t max_lines);

class Toolkit {
 public:
  explicit Toolkit(platform::Console& console) : console_(console) {}
  Toolkit(const Toolkit&) = delete;
  Toolkit& operator=(const Toolkit&) = delete;

  platform::Console& console() { return console_; }

  // INITSUP: on the first call creates the settings and sets the type-ahead buffer to 100
  // keys (which empties it); later calls do nothing. Always true.
  //
  // With a "COLORS.MEM" (any letter case) in the current directory, its variables named
  // like the settings replace them: a colour or frame that is not text keeps its default,
  // C_SHADATT and C_SHADPOS that are not numbers read 7 and 1, and C_XPLODE is false
  // unless the file holds it as true. A damaged file leaves the defaults in place and
  // its problem in colors_file_problem().
  bool initsup();
  // The settings, created first if need be; callers may change them.
  ToolkitSettings& settings();
  // What was wrong with "COLORS.MEM" ("" when nothing was).
  const std::string& colors_file_problem() const { return colors_file_problem_; }

  // MAKEBOX: opens the window (top, left, bottom, right) in `box_color` (the current
  // colour setting when none) with its shadow at `position` (c_shadpos when none), and
  // returns its handle. Afterwards the window's colour is the current colour setting.
  std::string makebox(int top, int left, int bottom, int right,
                      std::optional<std::string_view> box_color = {},
                      std::optional<int> position = {});
  // UNBOX(handle): the region back with the closing animation, then the saved colour.
  void unbox(std::string_view handle);
  // UNBOX(cells, top, left, bottom, right): a bare saved region back; the colour stays.
  void unbox(std::string_view cells, int top, int left, int bottom, int right);
  // UNBOX(cells, x): a whole-screen save back to rows 0-24, columns 0-79.
  void unbox_screen(std::string_view cells);
  // BOXSHADOW: the cells of row min(bottom + 1, 24), columns left + 1 to
  // min(right + 1, 79), and of column min(right + 1, 79), rows top + 1 to bottom, keep
  // their characters and take attribute 7.
  void boxshadow(int top, int left, int bottom, int right);

  // MSG: up to nine lines (eight with a waiting time) in a box centred across the screen
  // from row 8, in c_popcol. Without a waiting time (or with one of 0 or less) the box
  // says "Press a key..." and waits for a key; with one it closes at a key or when the
  // seconds have passed. The key is taken (INKEY: hot keys do not run).
  template <class... Lines>
  void msg(std::string_view line, const Lines&... more) {
    const std::string_view lines[] = {line, std::string_view(more)...};
    msg_lines(std::nullopt, lines);
  }
  template <class... Lines>
  void msg(double seconds, std::string_view line, const Lines&... more) {
    const std::string_view lines[] = {line, std::string_view(more)...};
    msg_lines(seconds, lines);
  }
  void msg_lines(std::optional<double> seconds, std::span<const std::string_view> lines);
  // MSG of a text that may be too long for one line of the box: in msg_text_lines.
  void msg_wrapped(std::string_view text);

  // MESSYN: the message and two prompts ("YES" and "NO" unless given) in a box in c_base
  // (which becomes c_popcol and stays so); true when the first prompt is chosen, false
  // for the second and for Escape. The box's top row is 10 and its left column
  // 35 - length / 2 unless given.
  bool messyn(std::string_view message);
  bool messyn(std::string_view message, int top, int left);
  bool messyn(std::string_view message, std::string_view first, std::string_view second);
  bool messyn(std::string_view message, int top, int left, std::string_view first,
              std::string_view second);
  // MESSNY: the same with "NO" first and "YES" second; false only when the first prompt
  // is chosen (Escape gives true: callers also test LASTKEY()).
  bool messny(std::string_view message);
  bool messny(std::string_view message, int top, int left);
  bool messny(std::string_view message, std::string_view first, std::string_view second);
  bool messny(std::string_view message, int top, int left, std::string_view first,
              std::string_view second);

  // PLSWAIT(.T., ...): opens the wait box ("Please wait..." at (11, 21) in a box on rows
  // 10-12, columns 20-60, unless given) in c_popcol and returns at once, the colour
  // setting as it was. PLSWAIT(.F.) closes it. One wait box at a time: opening another
  // closes the first; closing when none is open does nothing.
  void plswait(bool on);
  void plswait(bool on, std::string_view message);
  void plswait(bool on, std::string_view message, int top, int left, int bottom, int right);
  bool plswait_open() const { return pl_wait_.has_value(); }

 private:
  void restore_colors_file();
  bool yes_no(std::string_view message, std::optional<int> top, std::optional<int> left,
              std::string_view first, std::string_view second);

  platform::Console& console_;
  ToolkitSettings settings_;
  bool initialised_ = false;
  std::string colors_file_problem_;
  std::optional<std::string> pl_wait_;  // the wait box's handle while it is open
};

}  // namespace kaveld::ui
