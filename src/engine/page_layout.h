// The pages of a report: the page header with its dated title line, page number and second
// title, the column headings of the primary and the secondary side, the page break and
// the end line. Every page of a single-table report:
//
//   line 1            empty (the header's first line end)
//   line 2            date, first title, "PAGE: " and the number (title_line)
//   line 3            the second title, centred on the report width
//   lines 4, 5        empty
//   line 6            the left margin and the column headings
//   line 7            empty
//   lines 8..paglen   the left margin and one detail line each (totals lines between groups)
//   line paglen + 1   the left margin only; the printer then gets a form feed
//
// Only the printer gets form feeds; on the screen each header clears the screen, and in
// "REPORT.TXT" pages follow one another separated by their header lines.
#pragma once

#include <string>
#include <string_view>

#include "engine/run_state.h"
#include "platform/runtime/runtime.h"

namespace kaveld::engine {

// The title line of a page: with L the length of the title, W the report width and P the
// digits of the page number, gap1 = (W - L) / 2 - 8 (kept exactly) and gap2 = W - (gap1 +
// L + 8 + P) - 9; the date (8 characters), the whole part of gap1 in blanks, the title,
// the whole part of gap2 in blanks, "PAGE: " and the number. A gap that is not positive
// gives no blanks.
std::string title_line(std::string_view date, std::string_view title, double width, int page);

// HEADR(level): a page header; level -1 or -2 (first page), 1 (a break among primary
// lines) with the primary headings, 2 (a break among secondary lines) with the secondary
// ones between two lines three blanks in. line := 7, page + 1; keeps the work area.
void headr(platform::Runtime& runtime, RunState& state, int level);
// HEADR1: the primary headings on the current line (selects work area 1); unless the
// report is "R1", an empty line and the start of the next (the left margin, or blanks up
// to the memo column while a memo is being written) follow and line + 2.
void headr1(platform::Runtime& runtime, RunState& state);
// HEADR2: the secondary headings on the current line (selects work area 2, level := 2);
// for "R1" the line is ended and one with the left margin follows (blanks up to the memo
// column instead while a memo is being written). The line counter is not changed.
void headr2(platform::Runtime& runtime, RunState& state);
// CHECK_PAGE(line, level): when line >= paglen, a form feed for the printer, HEADR(level),
// and for "R1" HEADR2 with work area 1 selected again.
void check_page(platform::Runtime& runtime, RunState& state, int line, int level);

// The end line: an empty line, "**  END OF REPORT  **" centred on the report width, and a
// line end.
void end_line(platform::Runtime& runtime, RunState& state);

}  // namespace kaveld::engine
