/*
 * Keeps the running sums of the totalled columns and writes them out as totals lines. Values go in
 * through SideTotals, which adds each to the L1, L2 and LR tables of its side. show_tot01 and
 * show_tot02 take one level out again, column by column, and then zero an L1 or L2 table so that
 * the next group starts afresh. Adding and writing have to follow the same column order, since a
 * sum is tied to its column by slot number alone. first_key_part picks out the part of the index
 * key kept in cmp_one.
 */
#include "engine/totals.h"

#include <algorithm>

#include "engine/field_cells.h"
#include "platform/base/number_text.h"
#include "platform/base/text.h"
#include "platform/expr/value_text.h"
#include "platform/index/area_index.h"

namespace kaveld::engine {

namespace {

constexpr const char* label_of(TotalLevel level) {
  switch (level) {
    case TotalLevel::l1:
      return " * Total";
    case TotalLevel::l2:
      return " * Subtotal";
    case TotalLevel::lr:
      break;
  }
  return "** Total";
}

Accumulators& table_of(RunState& s, Side side, TotalLevel level) {
  const bool primary = side == Side::primary;
  switch (level) {
    case TotalLevel::l1:
      return primary ? s.l1_total : s.l1_total2;
    case TotalLevel::l2:
      return primary ? s.l2_total : s.l2_total2;
    case TotalLevel::lr:
      break;
  }
  return primary ? s.lr_total : s.lr_total2;
}

void clear(Accumulators& table) {
  table.assign(column_slots, 0.0);
}

// The cells of a totals line for one side, each followed by the padding.
void write_side_totals(platform::Runtime& runtime, RunState& state, Side side, TotalLevel level) {
  SideColumns& sc = run_columns(runtime, state, side);
  const Accumulators& sums = table_of(state, side, level);
  platform::OutputRouter& output = runtime.output();
  const std::size_t padding = static_cast<std::size_t>(whole(state.def.padding));
  // Only totalled columns use a slot: with columns name, qty (totalled), price, amount (totalled),
  // qty reads sums[0] and amount sums[1].
  std::size_t slot = 0;
  // The cells go out together, as a detail line's do.
  std::string line;
  for (const Column& c : sc.columns) {
    if (c.totalled) {
      const double sum = slot < sums.size() ? sums[slot] : 0.0;
      ++slot;
      line += totals_text(sum, c.decimals, c.printed);
    } else {
      line.append(static_cast<std::size_t>(std::max(c.printed, 0)), ' ');
    }
    line.append(padding, ' ');
  }
  if (!line.empty()) output.qqout(line);
}

}  // namespace

void init_accum(RunState& state) {
  for (Accumulators* t : {&state.l1_total, &state.l2_total, &state.lr_total, &state.l1_total2,
                          &state.l2_total2, &state.lr_total2})
    clear(*t);
}

void add_to_totals(RunState& state, Side side, double value, int slots) {
  SideTotals(state, side, slots).add(value);
}

// Example: UPPER(last+first)+city. The first "+" is met at depth 1 and passed over, the second at
// depth 0, giving "UPPER(LAST+FIRST)". A quote left open hides the rest of the key from the
// search.
std::string first_key_part(std::string_view key) {
  int depth = 0;
  char quote = 0;
  for (std::size_t i = 0; i < key.size(); ++i) {
    const char c = key[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'' || c == '[') {
      quote = c == '[' ? ']' : c;
    } else if (c == '(') {
      ++depth;
    } else if (c == ')') {
      // A stray ")" leaves the depth at 0; if it went below, a later "+" would no longer count as
      // outside the parentheses.
      if (depth > 0) --depth;
    } else if (c == '+' && depth == 0) {
      return platform::upper(platform::trim(key.substr(0, i)));
    }
  }
  return {};
}

std::string get_comp(platform::Runtime& runtime, RunState& state, int) {
  const std::string part = first_key_part(platform::indexkey(runtime.areas(), 0));
  state.cmp_one = part.empty() ? " " : part;
  return " ";
}

std::string totals_text(double sum, int decimals, int width) {
  // Rounding uses the column's decimals but the text shows two: 12.36 with one decimal becomes
  // 12.4 and prints as "12.40".
  double rounded = platform::round_half_away(sum, std::clamp(decimals, 0, 15));
  if (rounded == 0) rounded = 0;  // no "-0.00"
  std::string cell(static_cast<std::size_t>(std::max(width, 0)), ' ');
  // The text STR(sum, 40, 2) gives, without its blanks, right-aligned in the cell: when
  // it fits the cell with its two places, written there directly.
  constexpr std::size_t str_width = 40;
  // A cell wider than 40 gets the text in its last 40 positions, and the blanks before them stay.
  const std::size_t room = std::min(cell.size(), str_width);
  if (platform::fixed_number_text(rounded, static_cast<int>(room), 2,
                                  cell.data() + (cell.size() - room)))
    return cell;
  place_right(cell.data(), cell.size(),
              platform::trim_left(platform::str_text(rounded, str_width, 2)));
  return cell;
}

void show_tot01(platform::Runtime& runtime, RunState& state, TotalLevel level) {
  runtime.output().qout(std::string(static_cast<std::size_t>(whole(state.def.lmargin)), ' '));
  write_side_totals(runtime, state, Side::primary, level);
  // For "R1" the secondary totals follow on this same line, and show_tot02 writes the label after
  // them.
  if (!is_rtype(state.def, "R1")) runtime.output().qqout(label_of(level));
  if (level != TotalLevel::lr) clear(table_of(state, Side::primary, level));
}

void show_tot02(platform::Runtime& runtime, RunState& state, TotalLevel level) {
  runtime.areas().select(2);
  platform::OutputRouter& output = runtime.output();
  const std::string margin(static_cast<std::size_t>(whole(state.def.lmargin)), ' ');
  if (is_rtype(state.def, "R2")) {
    output.qout(margin + "   ");
    state.line += 1;
  }
  write_side_totals(runtime, state, Side::secondary, level);
  output.qqout(label_of(level));
  if (level != TotalLevel::lr) clear(table_of(state, Side::secondary, level));
  // Each qout starts a new line before its text, so the first ends the totals line and the second
  // leaves a line holding only the margin.
  output.qout(margin);
  output.qout(margin);
  state.line += 2;
}

void totals_line(platform::Runtime& runtime, RunState& state, TotalLevel level) {
  show_tot01(runtime, state, level);
  if (is_rtype(state.def, "R1")) {
    show_tot02(runtime, state, level);
    runtime.areas().select(1);
  }
}

}  // namespace kaveld::engine
