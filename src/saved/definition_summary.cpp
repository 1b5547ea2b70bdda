/*
 * Turns a loaded definition into tab-separated text without opening its tables or running the
 * report. Every item goes through one joining helper, which keeps each to a single line with its
 * values in fixed positions. Column items come from the engine's own column description, taken
 * from a temporary run state built on a copy, so the caller's definition is left as it was.
 */
#include "saved/definition_summary.h"

#include <initializer_list>
#include <string_view>

#include "engine/columns.h"
#include "engine/report_config.h"
#include "engine/report_control.h"
#include "engine/run_state.h"
#include "platform/base/text.h"
#include "ui/screen_frame.h"

namespace kaveld::saved {

namespace {

// The tab is added only once something has been written, so the first value must not be empty;
// callers pass the item's name there. Later empty values keep their place: "primary", "CUST" and
// "" end in a tab after CUST.
std::string line(std::initializer_list<std::string_view> values) {
  std::string out;
  for (std::string_view value : values) {
    if (!out.empty()) out += '\t';
    // A tab or a line break inside a value would split the item.
    for (char c : value) out += c == '\t' || c == '\n' || c == '\r' ? ' ' : c;
  }
  return out;
}

std::string trimmed(std::string_view text) {
  return std::string(platform::trim(text));
}

// A report parameter as the file holds it: whole numbers without a decimal point.
std::string number(double n) {
  // to_string writes six decimals, and the point stops the stripping of zeros: 10 becomes
  // "10.000000", then "10.", then "10", while 0.5 stays "0.5".
  std::string text = std::to_string(n);
  text.erase(text.find_last_not_of('0') + 1);
  if (!text.empty() && text.back() == '.') text.pop_back();
  return text;
}

// A single table is decided first, whatever db_kount holds. With db_count 2, a db_kount of 3 gives
// R1 and any other value R2.
std::string report_type(const engine::ReportDefinition& def) {
  if (def.db_count == 1) return "S1";
  return def.db_kount == 3 || def.db_count == 3 ? "R1" : "R2";
}

void describe_side(std::vector<std::string>& lines, const engine::RunState& state,
                   engine::Side side) {
  const std::string_view side_name = side == engine::Side::primary ? "primary" : "secondary";
  // Numbering starts again at 1 for each side, so a column is identified by its side and number
  // together.
  int n = 0;
  for (const engine::Column& column : engine::describe_columns(state, side)) {
    const bool calculated = column.kind == engine::ColumnKind::calculated;
    lines.push_back(
        line({"column", side_name, std::to_string(++n), column.name, trimmed(column.heading),
              std::to_string(column.printed), std::to_string(column.decimals),
              column.totalled ? "total" : "-", calculated ? "calculated" : "field"}));
  }
}

}  // namespace

std::vector<std::string> describe_definition(const engine::ReportDefinition& def) {
  // The columns are described as a run would describe them; the run's working values
  // are not read by the description.
  engine::ReportDefinition copy = def;
  const engine::ReportConfig config;
  engine::ReportControl control;
  const engine::RunState state(config, copy, control);

  const bool two_tables = def.db_count >= 2;
  std::vector<std::string> lines;
  lines.push_back(line({"description", trimmed(def.rdesc)}));
  lines.push_back(line({"type", report_type(def)}));
  lines.push_back(line({"primary", trimmed(def.dbf01), trimmed(def.ndx_01)}));
  if (two_tables) lines.push_back(line({"secondary", trimmed(def.dbf02), trimmed(def.ndx_02)}));
  lines.push_back(line({"title1", trimmed(def.mtitle1)}));
  lines.push_back(line({"title2", trimmed(def.mtitle2)}));
  lines.push_back(line({"page", number(def.paglen), number(def.lmargin), number(def.rwidth),
                        number(def.memwide), number(def.padding)}));
  lines.push_back(line({"compressed", def.compress ? "Y" : "N"}));
  lines.push_back(line({"subtotals", def.lbreak ? "Y" : "N"}));
  describe_side(lines, state, engine::Side::primary);
  if (two_tables) describe_side(lines, state, engine::Side::secondary);
  lines.push_back(line({"query", trimmed(def.mquery)}));
  return lines;
}

}  // namespace kaveld::saved
