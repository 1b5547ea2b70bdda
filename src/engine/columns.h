// The columns of a report as every line of it lays them out: the column description
// (name, heading, kind, width, decimals, totalled), the printed width the heading, the
// detail text and the totals text of a column share, and the formatting of one cell
// (PROC_FLDS).
//
// A side's columns come from its name table in print order (fldnam_01 or fldnam_02). A
// name found among the side's field table (db01name... after GET_FINFO) is a field
// column, as wide as the larger of the field and its heading; any other entry is the
// expression text of a calculated column, 13 wide with 2 decimals. A column is totalled
// when it is numeric or calculated and its name text is in the side's totals table.
//
//   column                         printed width            alignment
//   character, date or logical     width                    left
//   numeric, not totalled          width                    right
//   numeric, totalled              width + acumpad          right
//   calculated                     13                       right (left for a text value)
//   memo                           memwide                  word-wrapped lines
// Every cell is followed by `padding` blanks.
//
// A run describes and compiles its columns once (prepare_run); the cells are then
// formatted per record without compiling anything, those of field columns mostly straight
// from the record's bytes (field_cells.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/field_cells.h"
#include "engine/run_state.h"
#include "platform/expr/expression.h"
#include "platform/runtime/runtime.h"

namespace kaveld::engine {

enum class Side { primary = 1, secondary = 2 };

enum class ColumnKind { text, numeric, memo, calculated };

struct Column {
  std::string name;     // the name text, trimmed and in upper case
  std::string heading;  // the heading table's entry
  ColumnKind kind = ColumnKind::text;
  char type = 'C';  // the field's type (C N D L M); 'N' for a calculated column
  int width = 0;    // the column width: max(field width, heading length); 13 calculated
  int decimals = 0;
  bool totalled = false;
  int printed = 0;  // the printed width, before the padding blanks
  int offset = 0;   // where the column begins, counted from the side's first column
};

// The side's columns in print order, as the definition describes them now.
std::vector<Column> describe_columns(const RunState& state, Side side);

// The columns of one side in a run: described, their texts compiled against the side's
// work area (1 or 2).
struct SideColumns {
  std::vector<Column> columns;
  std::vector<std::unique_ptr<platform::CompiledExpr>> exprs;  // parallel to columns
  int totalled = 0;  // how many columns are totalled: the accumulator slots in use
  int width = 0;     // the printed widths and their padding, all columns together
  int base = 0;      // where the side's first column begins on a line
  // The cells of the line being written. Without a memo column every line is as wide as
  // the columns and their padding together: the padding blanks stay in place from line
  // to line and each cell is written over its own bytes (at cell_at[i]).
  std::string line;
  bool memo = false;
  std::vector<std::size_t> cell_at;
  FieldCells fields;  // the field columns' cells made from the record's bytes
  // The headings line: each heading fitted to its column's printed width (right-aligned
  // over numbers) and followed by the padding.
  std::string headings;
  // The last date each column showed and its text: a report's dates repeat from record to
  // record, and the text of a day never changes within a run.
  std::vector<std::pair<std::int32_t, std::string>> last_date;
};

struct RunColumns {
  SideColumns primary;
  SideColumns secondary;
  std::unique_ptr<platform::CompiledExpr> today;  // DTOC(DATE()) for the page headers
  SideColumns& side(Side s) { return s == Side::primary ? primary : secondary; }
};

// Describes and compiles the columns of the sides in use (the secondary one when db_count
// is 2 or more) into state.run_columns, replacing what was there. A text that does not
// compile goes to the runtime's evaluation error handler, as a failed evaluation does.
void prepare_run(platform::Runtime& runtime, RunState& state);
// The side's columns of the run in progress, prepared first when there are none.
SideColumns& run_columns(platform::Runtime& runtime, RunState& state, Side side);
// Drops the prepared columns (the end of a run).
void release_run(RunState& state);

// PROC_FLDS: formats column `index` of the side for the current record into
// state.moutput (without its padding blanks) and returns the value the accumulators take
// (the field's value, a calculated column's value rounded to 2 decimals; 0 for others).
// A memo column writes its lines itself (memo_column.h) and leaves moutput alone.
double proc_flds(platform::Runtime& runtime, RunState& state, Side side, std::size_t index);

// The side's columns of the current record on the current line: each cell and its padding
// with QQOUT (a memo writes its own lines); with `accumulate` the totalled columns are
// added to the side's accumulators.
void write_columns(platform::Runtime& runtime, RunState& state, Side side, bool accumulate);

}  // namespace kaveld::engine
