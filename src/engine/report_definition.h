// The report definition: what a report definition file holds, what the designer fills
// and what the engine prints. The main loop owns it (reset at every return to the menus)
// and dialogues reach it through their context (report_context.h). Members keep the names
// the dialogues know them by, in lower case: `rtype` is _RTYPE, `fldnam_01` FLDNAM_01,
// `db01name` DB01NAME.
//
// Column tables (name, heading and totals tables of each side) have 33 slots, filled from
// slot 1 without gaps, an unused slot holding no value; their used length is ALENGTH (at
// most 27 table fields and 3 calculated columns are in use). Field tables have 100 slots.
//
// Members marked "reset" get the value shown at every pass of the main loop; the tables
// keep their contents (the dialogues that fill them empty them first).
#pragma once

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kaveld::engine {

inline constexpr std::size_t column_slots = 33;
inline constexpr std::size_t field_slots = 100;

using ColumnTable = std::vector<std::optional<std::string>>;  // column_slots slots
using FieldTexts = std::vector<std::optional<std::string>>;   // field_slots slots
using FieldNumbers = std::vector<std::optional<int>>;         // field_slots slots

// The count a report parameter stands for where characters are counted: its whole part,
// none when it is below 1 (as a count of blanks takes it).
inline int whole(double n) {
  return n >= 1 ? static_cast<int>(n < 1e9 ? n : 1e9) : 0;
}

struct ReportDefinition {
  std::string rtype = "  ";  // reset: "S1", "R1", "R2"; "M1 " the label flow
  int db_count = 0;          // tables in the report; 3 while an "R1" is being designed
  int db_kount = 0;          // reset: 3 marks a report of type "R1"

  std::string rdesc = std::string(50, ' ');    // reset
  std::string mtitle1 = std::string(50, ' ');  // reset
  std::string mtitle2 = std::string(50, ' ');  // reset
  // The five report parameters are numbers that may have a decimal part (a definition file
  // may hold one): the page length and page width are compared and computed with as they
  // are, and a count of blanks or characters takes the whole part (whole()).
  double paglen = 56;                                 // reset: report lines per page
  double lmargin = 4;                                 // reset: blanks before every report line
  double rwidth = 80;                                 // reset: page width
  double memwide = 35;                                // reset: printed width of a memo column
  double padding = 1;                                 // reset: blanks after every column
  bool compress = false;                              // reset: compressed print
  bool lbreak = false;                                // reset: subtotals on the primary key
  std::string mquery = " ";                           // reset: selection condition; blank: all
  std::string dbf01 = " ";                            // reset: primary table file name
  std::string dbf02 = " ";                            // reset: secondary table file name
  std::string ndx_01 = " ";                           // reset: primary controlling tag
  std::string ndx_02 = " ";                           // reset: secondary controlling tag
  bool no_ndx1 = true;                                // reset: primary read without an index
  bool no_ndx2 = true;                                // reset: secondary read without an index
  ColumnTable fldnam_01 = ColumnTable(column_slots);  // names and calculations, print order
  ColumnTable fldnam_02 = ColumnTable(column_slots);
  ColumnTable fldesc_01 = ColumnTable(column_slots);  // headings, parallel to the names
  ColumnTable fldesc_02 = ColumnTable(column_slots);
  ColumnTable ftot_01 = ColumnTable(column_slots);  // the totalled columns, as names
  ColumnTable ftot_02 = ColumnTable(column_slots);
  int dbf01_num = 0;                                  // entries of ftot_01
  int dbf02_num = 0;                                  // entries of ftot_02
  FieldTexts db01name = FieldTexts(field_slots);      // the primary table's fields: name,
  FieldTexts db01type = FieldTexts(field_slots);      // type (C N D L M),
  FieldNumbers db01wide = FieldNumbers(field_slots);  // width
  FieldNumbers db01decm = FieldNumbers(field_slots);  // and decimals
  FieldTexts db02name = FieldTexts(field_slots);      // the same of the secondary table
  FieldTexts db02type = FieldTexts(field_slots);
  FieldNumbers db02wide = FieldNumbers(field_slots);
  FieldNumbers db02decm = FieldNumbers(field_slots);
};

// Fills a column or field table from its first slot with `entries`, leaving every other
// slot without a value (the tables are filled without gaps).
template <class Table, class Entries>
void fill_slots(Table& table, const Entries& entries) {
  table.assign(table.size(), std::nullopt);
  std::size_t i = 0;
  for (const auto& entry : entries) table.at(i++) = entry;
}
inline void fill_slots(ColumnTable& table, std::initializer_list<std::string_view> entries) {
  fill_slots<ColumnTable, std::initializer_list<std::string_view>>(table, entries);
}
inline void fill_slots(FieldNumbers& table, std::initializer_list<int> entries) {
  fill_slots<FieldNumbers, std::initializer_list<int>>(table, entries);
}

// Whether rtype is `type`, compared as exact comparison does (trailing blanks ignored).
inline bool is_rtype(const ReportDefinition& def, std::string_view type) {
  std::string_view r = def.rtype;
  while (!r.empty() && r.back() == ' ') r.remove_suffix(1);
  return r == type;
}

}  // namespace kaveld::engine
