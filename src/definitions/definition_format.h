// The report definition file ("NAME.RPC"): one line of tagged values that saves the report
// part of the report definition and loads it back.
//
// Layout (8-bit text, no line breaks; the writer adds one 0x1A byte after it, the reader
// drops one final 0x1A and reads a file without it the same):
//
//   POSITION  CONTENT
//   1         the table-count code: "1" one table (report "S1"), "2" two tables with a
//             group of secondary records under each primary record ("R2"), "3" two tables
//             with one secondary record on the primary line ("R1")
//   2-        the tagged values in this order, each tag "~" and three characters with its
//             value straight after it, up to the next tag:
//               ~RDE description  ~RT1 title 1  ~RT2 title 2   (as held; nothing when blank)
//               ~PAG page length  ~LMR left margin  ~MEM memo width  ~PAD column padding
//               ~WID page width                                (decimal digits; a decimal part
//                                                               only when there is one)
//               ~LBK subtotals                                 ("Y" or "N")
//               ~FN1 names  ~FT1 totals  ~FD1 headings  ~DN1 field names  ~DW1 field
//               widths  ~DT1 field types  ~DD1 field decimals  (lists, primary table)
//               ~FN2 ... ~DD2                                  (the same, secondary table;
//                                                               codes "2" and "3" only)
//               ~QUY query  ~DB1 primary table  ~ND1 its tag
//               ~DB2 secondary table  ~ND2 its tag             (codes "2" and "3" only)
//             (query, table and tag names trimmed at both ends)
//   last      the compressed-print flag, "Y" or "N", straight after the last tag's value
//
// A list is its tag and then "," and the entry for each used slot of the table, in slot
// order (just the tag when the table is empty); numeric lists hold whole numbers in
// decimal digits.
//
// What the format cannot hold, and what the writer therefore refuses (the designer can
// ask the same questions where the values are entered): an entry holding "," or "~", a
// blank entry or a gap in a table (both lost on reading, shifting the parallel tables
// against each other), more than 33 entries in a list, a value holding the text of a tag
// that comes after it in the file, a number outside the range below, no primary (or
// secondary) table.
//
// The reader trusts nothing: a file whose first character is not "1", "2" or "3", whose
// tags are missing, out of order or not where they belong, whose numbers or flags are
// not what the writer writes, whose lists are too long or out of step with each other,
// or that is larger than any definition can be, is refused with a message saying what
// is wrong, and the definition is left exactly as it was.
#pragma once

#include <string>
#include <string_view>

#include "engine/report_definition.h"

namespace kaveld::definitions {

// The most entries a list holds (the slots of a column table).
inline constexpr std::size_t list_entries = engine::column_slots;
// The largest content a definition can have; a larger file is not one.
inline constexpr std::size_t content_limit = 64 * 1024;
// The largest report parameter (page length, margin, memo width, padding, page width):
// the widest the parameters form takes has three digits.
inline constexpr int parameter_limit = 999;
// The largest field width and field decimals the table files know.
inline constexpr int field_width_limit = 65535;
inline constexpr int field_decimals_limit = 255;

// What a list entry (a name, a heading, a field name or type) would lose in the file: ""
// when it can be held, else the problem ("holds a \",\"", "holds a \"~\"", "is blank").
std::string entry_problem(std::string_view entry);

// What a text value written after `tag` (one of the tags above, "~RDE" to "~ND2") would
// break in the file of a report with `tables` tables: "" when nothing, else the problem
// (it holds the text of a tag that comes later, which the reader would take for that tag).
std::string text_problem(std::string_view value, std::string_view tag, int tables);

// The first thing in the definition that a definition file cannot hold, as a sentence
// naming the value and the problem (`the heading "A,B" of column 2 holds a ","`); ""
// when the whole definition can be saved.
std::string definition_problem(const engine::ReportDefinition& def);

// The file's content for the definition, without the final 0x1A. Only meaningful when
// definition_problem(def) is "".
std::string definition_content(const engine::ReportDefinition& def);

// Loads a definition's content (a final 0x1A, when there, is dropped first) into `def`.
// "" when it loaded; otherwise the problem, and `def` is untouched. Loading sets the
// members of the file, the report type (rtype, db_count, db_kount), no_ndx1/no_ndx2 and
// dbf01_num/dbf02_num; a one-table file leaves the secondary members as they were.
std::string load_definition(std::string_view content, engine::ReportDefinition& def);

}  // namespace kaveld::definitions
