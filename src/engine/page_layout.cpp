/*
 * Writes the parts of a report that frame its detail lines: the title and column headings of each
 * page, the page break and the closing line. check_page() compares the line counter with the page
 * length and, when the page is full, has headr() start the next one, which calls headr1() or
 * headr2() by level. The line counter, page number and memo state are shared through RunState, so
 * a memo being written resumes at its own column after a break.
 */
#include "engine/page_layout.h"

#include <algorithm>
#include <cmath>

#include "engine/columns.h"
#include "platform/base/text.h"
#include "platform/expr/error_handler.h"
#include "ui/screen_frame.h"

namespace kaveld::engine {

namespace {

std::string margin(const RunState& state) {
  return std::string(static_cast<std::size_t>(whole(state.def.lmargin)), ' ');
}

// DTOC(DATE()), through the expression language so that the date format and the day a
// test fixes apply; compiled once a run.
std::string today_text(platform::Runtime& runtime, RunState& state) {
  if (!state.run_columns) prepare_run(runtime, state);
  platform::CompiledExpr* today = state.run_columns->today.get();
  return today ? platform::evaluate_or_die(*today).text : std::string();
}

// Leaves the side's work area selected; headr() puts the caller's selection back, but a direct
// caller must do so itself.
void write_headings(platform::Runtime& runtime, RunState& state, Side side) {
  runtime.areas().select(static_cast<int>(side));
  const SideColumns& sc = run_columns(runtime, state, side);
  if (!sc.headings.empty()) runtime.output().qqout(sc.headings);
}

// The start of the line after the headings: the left margin, or while a memo is being
// written blanks up to its column, where the memo goes on.
std::string next_line_start(const RunState& state) {
  return state.memprt ? state.buffer : margin(state);
}

}  // namespace

// The title is centred on the full width, allowing for a date of 8 characters. With width 80, a
// 20-character title and page 5, the gaps are 30 - 8 = 22 and 80 - 51 - 9 = 20, and the line is 77
// long. Page 12 shrinks the second gap to 19, so the number still ends at 77.
std::string title_line(std::string_view date, std::string_view title, double width, int page) {
  const std::string number = std::to_string(page);
  const double length = static_cast<double>(title.size());
  const double gap1 = (width - length) / 2 - 8;
  const double gap2 = width - (gap1 + length + 8 + static_cast<double>(number.size())) - 9;
  // Fractions are dropped, and a gap below 1 becomes none: a 70-character title at width 80 gives
  // -3, so it follows the date directly.
  const auto blank_count = [](double count) {
    return count >= 1 ? static_cast<std::size_t>(count) : std::size_t{0};
  };
  std::string line;
  line.reserve(date.size() + blank_count(gap1) + title.size() + blank_count(gap2) + 6 +
               number.size());
  line += date;
  line.append(blank_count(gap1), ' ');
  line += title;
  line.append(blank_count(gap2), ' ');
  line += "PAGE: ";
  line += number;
  return line;
}

void headr(platform::Runtime& runtime, RunState& state, int level) {
  // Only a report going to the screen clears it for each page.
  if (!state.mprt && !state.malt) ui::clear_screen(runtime);
  const int selected = runtime.areas().selected();
  state.def.mtitle1 = std::string(platform::trim(state.def.mtitle1));
  state.def.mtitle2 = std::string(platform::trim(state.def.mtitle2));
  platform::OutputRouter& output = runtime.output();
  output.qout(
      title_line(today_text(runtime, state), state.def.mtitle1, state.def.rwidth, state.page));
  output.qout(ui::center(state.def.mtitle2, whole(state.def.rwidth)));
  output.qout();
  output.qout();
  output.qout(margin(state));
  if (level == 2) {
    output.qout(margin(state) + "   ");
    headr2(runtime, state);
    output.qout(state.memprt ? state.buffer : margin(state) + "   ");
  } else {
    headr1(runtime, state);
  }
  // Set outright after the headings, so the 2 that headr1() adds does not count here.
  state.line = 7;
  // Raised after the title is written, so between pages it holds the number of the next page.
  state.page += 1;
  runtime.areas().select(selected);
}

void headr1(platform::Runtime& runtime, RunState& state) {
  write_headings(runtime, state, Side::primary);
  // For "R1" check_page() calls headr2() next, and that writes the remaining lines.
  if (is_rtype(state.def, "R1")) return;
  runtime.output().qout();
  runtime.output().qout(next_line_start(state));
  state.line += 2;
}

void headr2(platform::Runtime& runtime, RunState& state) {
  state.level = 2;
  write_headings(runtime, state, Side::secondary);
  if (!is_rtype(state.def, "R1")) return;
  runtime.output().qout(margin(state));
  runtime.output().qout(next_line_start(state));
}

void check_page(platform::Runtime& runtime, RunState& state, int line, int level) {
  if (line < state.def.paglen) return;
  if (state.mprt) runtime.output().eject();
  headr(runtime, state, level);
  if (is_rtype(state.def, "R1")) {
    headr2(runtime, state);
    // headr2() has left the secondary area selected.
    runtime.areas().select(1);
  }
}

void end_line(platform::Runtime& runtime, RunState& state) {
  platform::OutputRouter& output = runtime.output();
  output.qout();
  output.qout(ui::center("  **  END OF REPORT  **", whole(state.def.rwidth)));
  output.qout();
}

}  // namespace kaveld::engine
