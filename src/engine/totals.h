// Totals and subtotals: the six accumulator tables of the run, the first part of
// the controlling key that triggers the outer break, and the totals lines.
//
//   level  primary    secondary   closed when                                label
//   L2     l2_total   l2_total2   the whole key changes (R2: a group ends)   " * Subtotal"
//   L1     l1_total   l1_total2   the key's first part changes               " * Total"
//   LR     lr_total   lr_total2   the end of the report (never cleared)      "** Total"
//
// Slot k of a side's tables holds its k-th totalled column in column order; the slot
// counter (nb, nb2) advances with every totalled column and returns to 1 after the last,
// and a totals line reads the slots from 1. A totals text is the sum rounded to the
// column's decimals and shown with two, without leading blanks, cut (keeping its left
// part) or filled to the column's printed width and right-aligned.
#pragma once

#include <string>
#include <string_view>

#include "engine/columns.h"
#include "engine/run_state.h"
#include "platform/runtime/runtime.h"

namespace kaveld::engine {

enum class TotalLevel { l1, l2, lr };

// INIT_ACCUM: entries 1 to 33 of the six tables set to 0.
void init_accum(RunState& state);

// Adds `value` at the side's current slot of its L1, L2 and LR tables, sets do_total and
// advances the slot, back to 1 after `slots` totalled columns.
void add_to_totals(RunState& state, Side side, double value, int slots);

// add_to_totals for the totalled columns of one line, one after the other, with the
// tables looked up once. The tables must not change size while it is in use.
class SideTotals {
 public:
  SideTotals(RunState& state, Side side, int slots)
      : slot_(side == Side::primary ? state.nb : state.nb2),
        do_total_(state.do_total),
        slots_(slots),
        l1_(table(side == Side::primary ? state.l1_total : state.l1_total2)),
        l2_(table(side == Side::primary ? state.l2_total : state.l2_total2)),
        lr_(table(side == Side::primary ? state.lr_total : state.lr_total2)) {}
  void add(double value) {
    if (slot_ < 1 || slot_ > static_cast<int>(column_slots)) slot_ = 1;
    const std::size_t k = static_cast<std::size_t>(slot_ - 1);
    l1_[k] += value;
    l2_[k] += value;
    lr_[k] += value;
    do_total_ = true;
    if (++slot_ > slots_) slot_ = 1;
  }

 private:
  static double* table(Accumulators& t) {
    if (t.size() < column_slots) [[unlikely]]
      t.resize(column_slots, 0.0);
    return t.data();
  }

  int& slot_;
  bool& do_total_;
  int slots_;
  double* l1_;
  double* l2_;
  double* lr_;
};

// The first part of a key expression text: the text before its first "+" that stands
// outside parentheses and quotes, trimmed and in upper case; "" when there is none (a
// key such as UPPER(A+B) has one part only).
std::string first_key_part(std::string_view key);

// GET_COMP: cmp_one from the controlling key of the current work area: its first part,
// or " " when the key has one part only. fnum (1 or 2) makes no difference. Returns " ".
std::string get_comp(platform::Runtime& runtime, RunState& state, int fnum);

// The totals text of `sum` for a column of `decimals` decimals and `width` printed
// positions.
std::string totals_text(double sum, int decimals, int width);

// SHOW_TOT01: a new line with the left margin, then under every primary column its total
// of the level (blanks under the columns not totalled), each followed by the padding; the
// level's label unless the report is "R1"; then the level's primary table is cleared (LR
// never is). The line counter is not changed.
void show_tot01(platform::Runtime& runtime, RunState& state, TotalLevel level);
// SHOW_TOT02: the same for the secondary side, on a new line three blanks in for "R2"
// (line + 1) and on the primary's line for "R1"; always the label; then two lines with the
// left margin (line + 2). Leaves work area 2 selected.
void show_tot02(platform::Runtime& runtime, RunState& state, TotalLevel level);

// The totals line of a level in a single-table or "R1" report: SHOW_TOT01, and for "R1"
// SHOW_TOT02 on the same line with work area 1 selected again.
void totals_line(platform::Runtime& runtime, RunState& state, TotalLevel level);

}  // namespace kaveld::engine
