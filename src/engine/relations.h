// The two relational record walks: one secondary record on the primary line ("R1"), or a
// group of secondary records under each primary line ("R2").
//
// Work area 1 holds the primary table and work area 2 the secondary one (report_tables.h),
// each with its chosen tag as the controlling order. A secondary record belongs to a
// primary record when the secondary tag's key value equals the primary key value or, for
// text keys, begins with it (CUSTNO+INVNO relates to CUSTNO); the records of one primary
// record therefore follow each other in the secondary order.
#pragma once

#include <string>

#include "platform/base/value.h"
#include "platform/runtime/runtime.h"
#include "ui/toolkit.h"

namespace kaveld::engine {

struct RunState;

// PRIMARY: writes the primary columns of the current record of work area 1 on the current
// line (QQOUT, each followed by `padding` blanks; a memo column writes its own lines)
// and adds nothing to the accumulators. Returns " ".
std::string primary(platform::Runtime& runtime, ui::Toolkit& toolkit, RunState& state);

// SECONDARY: the same for the current record of work area 2, which must be selected;
// totalled columns are added to the secondary accumulators (slot nb2, do_total set).
// Returns " ".
std::string secondary(platform::Runtime& runtime, ui::Toolkit& toolkit, RunState& state);

// Whether a secondary key value belongs to a primary key value: equal, or for texts
// beginning with it (the comparison with exact comparison off).
bool key_matches(const platform::Value& secondary, const platform::Value& primary);

// The one-to-one lookup of an "R1" report, after the primary columns of a record: selects
// work area 2, seeks `hkey2` (the primary key value of the record) in the secondary tag
// without soft seek, appends the first matching record's columns with SECONDARY when one
// is found, and selects work area 1 again. Returns whether a record was found.
bool relate_one(platform::Runtime& runtime, ui::Toolkit& toolkit, RunState& state,
                const platform::Value& hkey2);

// The record walk of an "R2" report (step 10 of the run frame): the first page header,
// then for every primary record the query selects its line and the group of its secondary
// records with their headings and subtotal, page breaks, the closing subtotal and report
// total, and the end line. Escape, polled before each primary record and while a group is
// listed, ends the walk.
void relational_two(platform::Runtime& runtime, ui::Toolkit& toolkit, RunState& state);

}  // namespace kaveld::engine
