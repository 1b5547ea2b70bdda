/*
 * Turns the name, heading and totals tables of a report side into laid-out columns and writes the
 * current record's cells from them. prepare_run describes and compiles the columns into
 * state.run_columns, and run_columns does so on first use. write_columns then goes cell by cell
 * through proc_flds when the side has a memo, and otherwise overwrites one line laid out
 * beforehand, with proc_flds as a callback. The widths and expressions are those of the definition
 * at preparation time, so a changed definition needs prepare_run or release_run before the next
 * line. state.moutput is the shared cell buffer, overwritten from cell to cell.
 */
#include "engine/columns.h"

#include <algorithm>

#include "engine/memo_column.h"
#include "engine/totals.h"
#include "platform/base/text.h"
#include "platform/expr/error_handler.h"
#include "platform/expr/value_text.h"
#include "ui/text_fit.h"

namespace kaveld::engine {

namespace {

constexpr int calculated_width = 13;
constexpr int calculated_decimals = 2;

std::string upper_trimmed(const std::optional<std::string>& entry) {
  if (!entry) return {};
  return platform::upper(platform::trim(*entry));
}

// Holds references into the RunState given to tables_of, so it must not outlive that state.
struct SideTables {
  const ColumnTable& names;
  const ColumnTable& headings;
  const ColumnTable& totals;
  const FieldTexts& field_names;
  const FieldTexts& field_types;
  const FieldNumbers& field_widths;
  const FieldNumbers& field_decimals;
};

SideTables tables_of(const RunState& s, Side side) {
  if (side == Side::primary)
    return {s.def.fldnam_01, s.def.fldesc_01, s.def.ftot_01, s.def.db01name,
            s.def.db01type,  s.def.db01wide,  s.def.db01decm};
  return {s.def.fldnam_02, s.def.fldesc_02, s.def.ftot_02, s.def.db02name,
          s.def.db02type,  s.def.db02wide,  s.def.db02decm};
}

// `name` must already be trimmed and in upper case, as describe_columns makes it; just the totals
// entries are normalized here.
bool in_totals(const ColumnTable& totals, const std::string& name) {
  return std::any_of(totals.begin(), totals.end(), [&](const std::optional<std::string>& t) {
    return t && upper_trimmed(t) == name;
  });
}

// A calculated column prints 13 wide even when its heading is longer, and a memo takes memwide;
// neither follows c.width. The acumpad blanks give a numeric column's total room for more digits
// than one record's value needs.
int printed_width(const Column& c, const RunState& s) {
  switch (c.kind) {
    case ColumnKind::memo:
      return whole(s.def.memwide);
    case ColumnKind::calculated:
      return calculated_width;
    case ColumnKind::numeric:
      return c.totalled ? c.width + s.acumpad : c.width;
    case ColumnKind::text:
      break;
  }
  return c.width;
}

// The text cut or filled with blanks to `width`, as ADDSPACE does, into `out`.
void fit(std::string& out, int width) {
  // A negative width counts as 0; cast directly to size_t it would ask for an enormous string.
  const std::size_t w = static_cast<std::size_t>(std::max(width, 0));
  out.resize(w, ' ');
}

// RJUST of a text already `width` long: its trailing blanks moved to the front.
void right_align(std::string& out) {
  const auto last = out.find_last_not_of(' ');
  // An all-blank cell, or one whose last character is already at the right edge, stays as it is.
  // Otherwise "7.50  " has 2 trailing blanks, which are erased and put in front: "  7.50".
  if (last == std::string::npos || last + 1 == out.size()) return;
  const std::size_t blanks = out.size() - last - 1;
  out.erase(last + 1);
  out.insert(0, blanks, ' ');
}

[[noreturn]] void compile_failed(platform::Runtime& runtime, const std::string& text,
                                 const std::string& error) {
  runtime.error_handler().handle(platform::EvalError(text, error));
}

// Fills `out` in a fixed order: the descriptions first, then the expressions, widths and headings
// that are worked out from them. The side's number doubles as its work area, which is selected
// while the texts compile so that field names are resolved there.
void compile_side(platform::Runtime& runtime, const RunState& state, Side side, SideColumns& out) {
  out.columns = describe_columns(state, side);
  out.exprs.clear();
  out.totalled = 0;
  platform::WorkAreas& areas = runtime.areas();
  const int selected = areas.selected();
  areas.select(static_cast<int>(side));
  for (const Column& c : out.columns) {
    std::string error;
    auto expr = platform::CompiledExpr::compile(c.name, runtime.expr(), &error);
    if (!expr) {
      // The caller's work area is selected again before the error handler takes over, since
      // compile_failed does not return.
      areas.select(selected);
      compile_failed(runtime, c.name, error);
    }
    out.exprs.push_back(std::move(expr));
    if (c.totalled) ++out.totalled;
  }
  areas.select(selected);
  out.width = 0;
  for (const Column& c : out.columns) out.width += c.printed + whole(state.def.padding);
  // Day -1 with an empty text marks a column that has shown no date yet.
  out.last_date.assign(out.columns.size(), {-1, std::string()});
  out.memo = std::any_of(out.columns.begin(), out.columns.end(),
                         [](const Column& c) { return c.kind == ColumnKind::memo; });
  out.cell_at.clear();
  out.line.clear();
  out.headings.clear();
  const std::string padding(static_cast<std::size_t>(whole(state.def.padding)), ' ');
  for (const Column& c : out.columns) {
    std::string cell = ui::addspace(c.heading, c.printed);
    // Headings over numbers are right-aligned like the cells below them; the padding is added
    // afterwards, so it stays outside the alignment.
    if (c.kind == ColumnKind::numeric || c.kind == ColumnKind::calculated) cell = ui::rjust(cell);
    out.headings += cell + padding;
  }
  out.fields = FieldCells();
  // A memo breaks the line into several pieces of output, so a side with one gets no fixed line,
  // cell positions or field plan; write_with_memos builds its text anew for each record.
  if (out.memo) return;
  for (const Column& c : out.columns) {
    // With printed widths 10 and 6 and padding 2, the cells start at 0 and 12 and the line is 20
    // long.
    out.cell_at.push_back(out.line.size());
    out.line.append(static_cast<std::size_t>(std::max(c.printed, 0)) + padding.size(), ' ');
  }
  out.fields.plan(areas, static_cast<int>(side), out.columns, out.cell_at);
}

}  // namespace

std::vector<Column> describe_columns(const RunState& state, Side side) {
  const SideTables t = tables_of(state, side);
  std::vector<Column> columns;
  int offset = 0;
  // The first empty entry ends the columns, even when names follow it.
  for (std::size_t x = 0; x < t.names.size() && t.names[x]; ++x) {
    Column c;
    c.name = upper_trimmed(t.names[x]);
    c.heading = x < t.headings.size() && t.headings[x] ? *t.headings[x] : std::string();
    const int heading_length = static_cast<int>(c.heading.size());
    std::size_t f = 0;
    while (f < t.field_names.size() && t.field_names[f] &&
           upper_trimmed(t.field_names[f]) != c.name)
      ++f;
    // A name that matches a field takes its type and width from the field tables; any other text
    // is taken as an expression. A missing type counts as "C", and types other than N and M print
    // as text.
    if (f < t.field_names.size() && t.field_names[f]) {
      const std::string type = f < t.field_types.size() ? t.field_types[f].value_or("C") : "C";
      c.type = type.empty() ? 'C' : platform::upper(type[0]);
      c.kind = c.type == 'N'   ? ColumnKind::numeric
               : c.type == 'M' ? ColumnKind::memo
                               : ColumnKind::text;
      const int field_width = f < t.field_widths.size() ? t.field_widths[f].value_or(0) : 0;
      // A field 8 wide under a 10-character heading gets width 10. Totalled with an acumpad of 3
      // it prints 13 wide, and with padding 2 the next column's offset is 15 further on.
      c.width = std::max(field_width, heading_length);
      c.decimals = f < t.field_decimals.size() ? t.field_decimals[f].value_or(0) : 0;
    } else {
      c.kind = ColumnKind::calculated;
      c.type = 'N';
      c.width = std::max(calculated_width, heading_length);
      c.decimals = calculated_decimals;
    }
    c.totalled = (c.kind == ColumnKind::numeric || c.kind == ColumnKind::calculated) &&
                 in_totals(t.totals, c.name);
    c.printed = printed_width(c, state);
    c.offset = offset;
    offset += c.printed + whole(state.def.padding);
    columns.push_back(std::move(c));
  }
  return columns;
}

void prepare_run(platform::Runtime& runtime, RunState& state) {
  // Built apart and stored at the end, so state.run_columns does not hold a half-prepared set when
  // a text fails to compile.
  auto run = std::make_shared<RunColumns>();
  compile_side(runtime, state, Side::primary, run->primary);
  run->primary.base = whole(state.def.lmargin);
  if (state.def.db_count >= 2) {
    compile_side(runtime, state, Side::secondary, run->secondary);
    // An "R1" line carries the secondary columns after the primary ones; an "R2" group
    // stands three blanks in from the margin.
    run->secondary.base = is_rtype(state.def, "R1") ? whole(state.def.lmargin) + run->primary.width
                                                    : whole(state.def.lmargin) + 3;
  }
  run->today = platform::CompiledExpr::compile("DTOC(DATE())", runtime.expr());
  state.run_columns = std::move(run);
}

// The reference is good until release_run or another prepare_run replaces the columns. With
// db_count below 2 the secondary side comes back without columns.
SideColumns& run_columns(platform::Runtime& runtime, RunState& state, Side side) {
  if (!state.run_columns) prepare_run(runtime, state);
  return state.run_columns->side(side);
}

void release_run(RunState& state) {
  state.run_columns.reset();
}

// `index` is not checked and must be below the side's column count. The returned value is meant
// for the totals, while the cell's text goes through state.moutput.
double proc_flds(platform::Runtime& runtime, RunState& state, Side side, std::size_t index) {
  SideColumns& sc = run_columns(runtime, state, side);
  const Column& c = sc.columns[index];
  const platform::Value& v = platform::evaluate_or_die(*sc.exprs[index]);
  const platform::Settings& settings = runtime.settings();
  std::string& out = state.moutput;
  switch (c.kind) {
    case ColumnKind::memo:
      write_memo(runtime, state, side, v.is_text() ? v.text : std::string(), sc.base + c.offset);
      return 0;
    case ColumnKind::calculated: {
      // An expression can give something other than a number; it is then shown left-aligned as
      // text and counts as 0 in the totals.
      if (v.type != platform::ValueType::number) {
        out = platform::var2char(v, settings);
        fit(out, c.printed);
        return 0;
      }
      // The rounded value is both what the cell shows and what the totals add.
      const double rounded = platform::round_half_away(v.number, calculated_decimals);
      // A result of 0.125 shows as 0.13 and is returned as 0.13, so a column's total agrees with
      // the cells printed above it.
      out =
          platform::number_text(platform::computed_number(rounded, calculated_decimals), settings);
      fit(out, c.printed);
      right_align(out);
      return rounded;
    }
    case ColumnKind::numeric:
      if (v.type == platform::ValueType::number)
        platform::assign_number_text(out, v, settings);
      else
        out = platform::var2char(v, settings);
      fit(out, c.printed);
      right_align(out);
      return v.type == platform::ValueType::number ? v.number : 0;
    case ColumnKind::text:
      break;
  }
  if (v.type == platform::ValueType::character) {
    out.assign(v.text);
  } else if (v.type == platform::ValueType::date) {
    auto& [day, shown] = sc.last_date[index];
    // The day's text is made again just when the day differs from the one this column showed last.
    if (day != v.day) {
      day = v.day;
      shown = platform::dtoc(v.day, settings);
    }
    out.assign(shown);
  } else {
    out = platform::var2char(v, settings);
  }
  fit(out, c.printed);
  return 0;
}

namespace {

// A line with memo columns: its cells up to a memo in one QQOUT, the memo's own lines, the
// cells after it in another.
void write_with_memos(platform::Runtime& runtime, RunState& state, Side side, bool accumulate) {
  SideColumns& sc = run_columns(runtime, state, side);
  platform::OutputRouter& output = runtime.output();
  const std::size_t padding = static_cast<std::size_t>(whole(state.def.padding));
  std::string& line = sc.line;
  line.clear();
  for (std::size_t i = 0; i < sc.columns.size(); ++i) {
    const Column& c = sc.columns[i];
    // The cells gathered so far must go out before proc_flds runs for the memo, because the memo
    // writes its own lines straight to the output.
    if (c.kind == ColumnKind::memo && !line.empty()) {
      output.qqout(line);
      line.clear();
    }
    const double value = proc_flds(runtime, state, side, i);
    if (accumulate && c.totalled) add_to_totals(state, side, value, sc.totalled);
    // A memo leaves moutput alone, so appending it here would print the preceding cell's text a
    // second time.
    if (c.kind == ColumnKind::memo) continue;
    line += state.moutput;
    line.append(padding, ' ');
  }
  if (!line.empty()) output.qqout(line);
}

}  // namespace

void write_columns(platform::Runtime& runtime, RunState& state, Side side, bool accumulate) {
  SideColumns& sc = run_columns(runtime, state, side);
  if (sc.memo) {
    write_with_memos(runtime, state, side, accumulate);
    return;
  }
  // Must come before the back() calls below, which need at least one column.
  if (sc.columns.empty()) return;
  const auto evaluate = [&](std::size_t i) { return proc_flds(runtime, state, side, i); };
  const char* record = sc.fields.record();
  char* const line = sc.line.data();
  // The totals object is made just when there is something to add; the other branch writes the
  // same cells and drops their values.
  if (accumulate && sc.totalled > 0) {
    SideTotals totals(state, side, sc.totalled);
    sc.fields.write(record, line, runtime.settings(), state.moutput, evaluate,
                    [&](double value) { totals.add(value); });
  } else {
    sc.fields.write(record, line, runtime.settings(), state.moutput, evaluate, [](double) {});
  }
  const Column& last = sc.columns.back();
  // Leaves the last cell in moutput without its padding, whichever way the cells were made, as a
  // proc_flds call for that column would.
  state.moutput.assign(line + sc.cell_at.back(),
                       static_cast<std::size_t>(std::max(last.printed, 0)));
  if (!sc.line.empty()) runtime.output().qqout(sc.line);
}

}  // namespace kaveld::engine
