// The text file viewer FILEREAD: a file shown read-only in a framed window, scrolled line
// by line, by page, to either end and sideways. The main menu's help shows "KAVELD.DOC"
// with it and a report run the "REPORT.TXT" it wrote.
//
// The viewer holds only the lines on screen and where each begins in the file, and reads
// forwards and backwards from there (line_file.h says what a line is), so a file of any
// size opens and pages as fast as a small one.
//
// The window (top, left, bottom, right), in c_popcol:
//   (top, left + 2)           "[" + the file name in upper case + "]"
//   rows top + 1 .. bottom - 3, columns left + 1 .. right - 1: the text area, one file line
//                             a row from the horizontal offset on, in STANDARD() of c_popcol
//   row bottom - 2            a single-line rule, with the junctions 195 and 180 on the edges
//   (bottom - 1, left + 2)    "[" + the arrows 24 25 26 27 + " PGUP PGDN HOME END] [ESC to quit]"
// (The help window (3, 2)-(22, 77) shows 16 lines of 74 characters; the report window
// (2, 2)-(22, 78) 17 lines of 75.) Tabs and every other byte show as one cell each.
//
// Keys (anything else is ignored; hot keys do not run):
//   Up / Down        a line up or down: the rows scroll and one new row is read
//   PgUp / PgDn      a page (as many lines as the area has rows)
//   Home / End       the first page / the page that ends with the last line of text
//   Right / Left     the horizontal offset 5 columns on (while the longest line shown,
//                    with 10 blanks added, reaches past the area) / back (not below 1)
//   Escape           closes the window and returns
// The end flag is set when a read reaches the end of the file (and by End); while it is
// set Down, PgDn and End do nothing. A file ending with a line end has an empty last line,
// which moving down shows as one blank row after the text; End shows the last line of
// text on the bottom row.
#pragma once

#include <string_view>

#include "platform/runtime/runtime.h"
#include "ui/toolkit.h"

namespace kaveld::ui {

// What FILEREAD answers: "" (`done`: the file was shown and left with Escape, or it could
// not be opened and a message said so) or false (`no_file`: the file does not exist, or the
// operator left the file name question or the file picker with Escape; nothing is shown).
enum class FilereadResult { done, no_file };

// The window when none is given.
inline constexpr int fileread_default_top = 2;
inline constexpr int fileread_default_left = 2;
inline constexpr int fileread_default_bottom = 22;
inline constexpr int fileread_default_right = 78;

// FILEREAD(BOXTOP, BOXLEFT, BOXBOT, BOXRIGHT, FILENAME): shows the file (found in any
// letter case) in the window. A file that does not exist gives no_file and shows nothing;
// one that cannot be opened shows MSG("Error opening file : " + FILENAME) and gives done.
// The cursor is hidden while the viewer runs and shown when it ends.
FilereadResult fileread(Toolkit& toolkit, int boxtop, int boxleft, int boxbot, int boxright,
                        std::string_view filename);

// FILEREAD(BOXTOP, BOXLEFT, BOXBOT, BOXRIGHT) and FILEREAD(): first asks for the file name,
// ONE_READ("File to list (ENTER or *Wildcards for picklist - ESC to exit)", a name of 12
// blanks); Escape gives no_file. An empty answer (meaning "*.*") or one holding "*" goes to
// the file picker POPEX, where Escape (or no matching file) gives no_file. Without a window
// the window is (2, 2)-(22, 78).
FilereadResult fileread(platform::Runtime& runtime, Toolkit& toolkit, int boxtop, int boxleft,
                        int boxbot, int boxright);
FilereadResult fileread(platform::Runtime& runtime, Toolkit& toolkit);

}  // namespace kaveld::ui
