// The report state: the one record through which the designer fills a report, the
// definition file saves and loads it and the report engine prints it. The main loop owns
// it (created when the run starts, reset at every return to the menus, discarded at the
// exit) and hands it by reference, with the runtime and the toolkit, to every dialogue
// (app_context.h). Members keep the names the dialogues know them by, in lower case:
// `rtype` is _RTYPE, `fldnam_01` FLDNAM_01, `db01name` DB01NAME.
//
// Column tables (name, heading and totals tables of each side) have 33 slots, filled from
// slot 1 without gaps, an unused slot holding no value; their used length is ALENGTH (at
// most 27 table fields and 3 calculated columns are in use). Field tables have 100 slots.
// The accumulators are 33 numbers each, set to 0 at the start of every run.
//
// Members marked "reset" get the value shown from the program's reset at every pass of the
// main loop; the others keep what their owner left in them.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kaveld::engine {

struct RunColumns;  // columns.h

inline constexpr std::size_t column_slots = 33;
inline constexpr std::size_t field_slots = 100;

using ColumnTable = std::vector<std::optional<std::string>>;  // column_slots slots
using FieldTexts = std::vector<std::optional<std::string>>;   // field_slots slots
using FieldNumbers = std::vector<std::optional<int>>;         // field_slots slots
using Accumulators = std::vector<double>;                     // column_slots numbers

inline constexpr const char* default_printer_name = "IBM/Epson & Emulators";
inline constexpr const char* default_printer_port = "LPT1";

// The count a report parameter stands for where characters are counted: its whole part,
// none when it is below 1 (as a count of blanks takes it).
inline int whole(double n) {
  return n >= 1 ? static_cast<int>(n < 1e9 ? n : 1e9) : 0;
}

struct ReportState {
  // The configuration, read once at start-up and never changed.
  std::string plogo;     // title line of every screen (STR_TITLE)
  std::string c_base;    // base colour: bars of rows 1 and 24, inner boxes, pop-ups
  std::string c_back;    // outer box behind pick lists and menus, error pop-ups
  std::string c_logo;    // the title line's colour
  std::string c_laser;   // laser printer setup screens
  std::string c_blink;   // the printer error notice
  bool testem = false;   // held for the run; nothing depends on it
  bool allow = false;    // the index builder of the main menu is enabled
  bool savq = false;     // the query builder may save queries
  bool useidx = false;   // always false: indexes are tags of each table's compound index
  std::string defindex;  // "*" and the default index extension: the mask of index files

  // Main-loop control.
  bool mmenu = true;         // reset: the loop is in its menu stage
  std::string mtype = " ";   // " " main menu, "R" report menu and design, "X1" index builder
  std::string rtype = "  ";  // reset: "S1", "R1", "R2"; "M1 " the label flow
  int db_count = 0;          // tables in the report; 3 while an "R1" is being designed
  int db_kount = 0;          // reset: 3 marks a report of type "R1"
  bool redo = false;         // reset: a restart was asked for (F3, a failed open)
  bool byebye = false;       // reset: the operator leaves the system
  bool exit = false;         // ends the saved-report loop of the main menu
  bool oldef = false;        // the report being run was loaded from a definition file
  bool edfull = false;       // a saved report is being re-created: no F3 hint
  bool noprt = false;        // the operator abandoned the output step

  // The report definition (saved and loaded by the definition file).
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

  // Working values of the engine and the designer (not saved).
  int page = 1;        // reset: page being printed
  int line = 1;        // reset: line on the current page
  int level = 0;       // page-break level
  int mlevel = 0;      // heading level
  int acumpad = 4;     // reset: extra width of totalled columns
  int glen = 0;        // print width of the current column
  std::string mfield;  // name or expression of the current column
  bool calc = false;   // the current column is calculated
  bool mcalc = false;
  bool tot_flag = false;  // the current column is totalled
  std::string moutput;    // formatted text of the current cell
  int chrout = 4;         // reset (to lmargin's reset value): where memo continuations start
  int oo = 1;             // reset: 1 until the first memo column is reached
  std::string buffer;     // blanks that lead a memo continuation line
  bool memprt = false;    // reset: a memo column is being continued
  Accumulators l1_total = Accumulators(column_slots);  // " * Total"
  Accumulators l2_total = Accumulators(column_slots);  // " * Subtotal"
  Accumulators lr_total = Accumulators(column_slots);  // "** Total"
  Accumulators l1_total2 = Accumulators(column_slots);
  Accumulators l2_total2 = Accumulators(column_slots);
  Accumulators lr_total2 = Accumulators(column_slots);
  bool do_total = false;                      // reset: a total was accumulated in this run
  int nb = 1;                                 // the primary side's accumulator slot (NB)
  int nb2 = 1;                                // the secondary side's (NB2)
  int mdecimal = 0;                           // decimals of the current column
  std::string cmp_one = " ";                  // reset: leading component of the controlling key
  std::string key;                            // key expression of an index being checked or split
  bool ndx_err = false;                       // the index being chosen does not match its table
  bool mprt = false;                          // output goes to the printer
  bool malt = false;                          // output goes to "REPORT.TXT"
  std::string prtname;                        // printer model
  std::string thedevice;                      // printer port, kept across visits to the main menu
  bool getout = false;                        // reset: laser setup abandoned after a printer error
  int gkount = 0;                             // reset: progress counter of the running report
  std::string xfield = std::string(15, ' ');  // reset: heading and calculation input
  bool badcalc = true;                        // reset: the last calculated column was rejected
  int mel = 0;                                // current entry of the totals pick list
  int mre = 0;                                // and its row
  int sflag = 1;                              // reset: 1 until the subtotal hint has been shown
  int rflag = 1;                              // reset: 1 until the relational hint has been shown

  // The columns of the run in progress, described and compiled once when it starts
  // (columns.h); null outside a run.
  std::shared_ptr<RunColumns> run_columns;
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
inline bool is_rtype(const ReportState& state, std::string_view type) {
  std::string_view r = state.rtype;
  while (!r.empty() && r.back() == ' ') r.remove_suffix(1);
  return r == type;
}

}  // namespace kaveld::engine
