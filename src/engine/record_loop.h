// The record loop of single-table and "R1" reports: the first page header, one detail line
// per primary record the query selects in controlling order, the break test with its
// subtotal lines before a record's first column, page breaks after each finished line, the
// closing totals and the end line.
//
// Breaks need the primary table's controlling tag: its key text is split at its first "+"
// outside parentheses and quotes; with two parts a change of the first part closes the
// L2 and the L1 level, a change of the rest the L2 level only; with one part every change
// of the key closes the L2 level. Values compare exactly apart from trailing blanks. A
// table read without a tag has no breaks, so subtotals asked for then are not written.
//
//   situation                   lines
//   inner break A -> B          last of A, blank, L2 + " * Subtotal", blank, first of B
//   outer break                 last of A, blank, L2, blank, L1 + " * Total", 3 blanks, B
//   end, two levels             last, blank, L2, blank, L1, 2 blanks, LR + "** Total"
//   end, one level              last, blank, L2, 2 blanks, LR
//   end, no subtotals           last, 2 blanks, LR
// (closing totals only once something was totalled), then the end line.
#pragma once

#include "engine/run_state.h"
#include "platform/base/value.h"
#include "platform/runtime/runtime.h"
#include "ui/toolkit.h"

namespace kaveld::engine {

void record_loop(platform::Runtime& runtime, ui::Toolkit& toolkit, RunState& state);

// Two key values are the same break: equal, texts apart from trailing blanks.
bool same_break_value(const platform::Value& a, const platform::Value& b);

}  // namespace kaveld::engine
