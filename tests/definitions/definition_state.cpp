/*
 * Builds three report states in code and turns a state into text, so that a loaded or untouched
 * definition can be compared with an expected one as two strings. The builders start from a
 * default ReportDefinition, assign the plain members and pass the column lists to fill_slots; what
 * they leave out keeps its default. saved_members then writes the members in a fixed order and
 * hands the slot tables to slots. Nothing is shared between calls, so a test may change the state
 * it gets.
 */
#include "definitions/definition_state.h"

#include <algorithm>

namespace kaveld::definitions::testing {

using engine::ReportDefinition;

// The save tests compare the file written from this state with the ONETABLE.RPC fixture byte for
// byte, so a change here needs the same change in the fixture. The page settings are not assigned,
// which makes the defaults of ReportDefinition part of that comparison too.
ReportDefinition one_table() {
  ReportDefinition s;
  s.rtype = "S1";
  s.db_count = 1;
  s.rdesc = "";
  s.mtitle1 = "CUSTOMER LIST";
  s.mtitle2 = "";
  s.mquery = "";
  s.dbf01 = "CUSTOMER.DBF";
  s.ndx_01 = "";
  s.no_ndx1 = true;
  engine::fill_slots(s.fldnam_01, {"CUSTNO", "NAME", "NOTES"});
  engine::fill_slots(s.fldesc_01, {"NO.", "NAME", "NOTES"});
  engine::fill_slots(s.ftot_01, {});
  // The four db01 lists run in parallel: position 2 describes NAME as type C, 30 wide, with 0
  // decimals.
  engine::fill_slots(s.db01name, {"CUSTNO", "NAME", "NOTES"});
  engine::fill_slots(s.db01wide, {6, 30, 10});
  engine::fill_slots(s.db01type, {"C", "C", "M"});
  engine::fill_slots(s.db01decm, {0, 0, 0});
  return s;
}

ReportDefinition relational_one() {
  ReportDefinition s;
  s.rtype = "R1";
  s.db_count = 2;
  s.db_kount = 3;
  // The text has 28 characters and 22 blanks bring it to 50, so trailing blanks in a description
  // are part of this state.
  s.rdesc = "INVOICES AND THEIR CUSTOMERS" + std::string(22, ' ');
  s.mtitle1 = "INVOICES";
  s.mtitle2 = "BY CUSTOMER";
  s.paglen = 60;
  s.lmargin = 2;
  s.memwide = 20;
  s.padding = 2;
  s.rwidth = 132;
  s.lbreak = true;
  s.compress = true;
  s.mquery = "AMOUNT > 500 .AND. CUSTNO $ \"C0001,C0002\"";
  s.dbf01 = "INVOICE.DBF";
  s.ndx_01 = "CUSTNO";
  s.no_ndx1 = false;
  s.dbf02 = "CUSTOMER.DBF";
  s.ndx_02 = "CUSTNO";
  s.no_ndx2 = false;
  // The calculated column has a name and a heading but no entry in the db01 lists, which hold
  // table fields: four entries here against three there.
  engine::fill_slots(s.fldnam_01, {"CUSTNO", "INVNO", "AMOUNT", "AMOUNT * 1.1"});
  engine::fill_slots(s.ftot_01, {"AMOUNT", "AMOUNT * 1.1"});
  // Keeps step with ftot_01, which has two entries.
  s.dbf01_num = 2;
  engine::fill_slots(s.fldesc_01, {"CUST", "INVOICE", "AMOUNT", "WITH TAX"});
  engine::fill_slots(s.db01name, {"CUSTNO", "INVNO", "AMOUNT"});
  engine::fill_slots(s.db01wide, {6, 8, 10});
  engine::fill_slots(s.db01type, {"C", "C", "N"});
  engine::fill_slots(s.db01decm, {0, 0, 2});
  engine::fill_slots(s.fldnam_02, {"NAME", "CITY"});
  engine::fill_slots(s.ftot_02, {});
  s.dbf02_num = 0;
  engine::fill_slots(s.fldesc_02, {"NAME", "CITY"});
  engine::fill_slots(s.db02name, {"NAME", "CITY"});
  engine::fill_slots(s.db02wide, {30, 20});
  engine::fill_slots(s.db02type, {"C", "C"});
  engine::fill_slots(s.db02decm, {0, 0});
  return s;
}

ReportDefinition relational_two() {
  ReportDefinition s;
  s.rtype = "R2";
  s.db_count = 2;
  s.db_kount = 0;
  s.rdesc = "CUSTOMERS AND INVOICES";
  s.mtitle1 = "";
  s.mtitle2 = "";
  s.paglen = 0;
  s.lmargin = 0;
  s.memwide = 99;
  s.padding = 9;
  s.rwidth = 999;
  s.mquery = "";
  s.dbf01 = "CUSTOMER.DBF";
  s.ndx_01 = "CUSTNO";
  s.no_ndx1 = false;
  s.dbf02 = "INVOICE.DBF";
  s.ndx_02 = "CUSTINV";
  s.no_ndx2 = false;
  engine::fill_slots(s.fldnam_01, {"NAME"});
  engine::fill_slots(s.ftot_01, {});
  engine::fill_slots(s.fldesc_01, {"CUSTOMER"});
  engine::fill_slots(s.db01name, {"NAME"});
  engine::fill_slots(s.db01wide, {30});
  engine::fill_slots(s.db01type, {"C"});
  engine::fill_slots(s.db01decm, {0});
  engine::fill_slots(s.fldnam_02, {"INVNO", "AMOUNT"});
  engine::fill_slots(s.ftot_02, {"AMOUNT"});
  s.dbf02_num = 1;
  engine::fill_slots(s.fldesc_02, {"INVOICE", "AMOUNT"});
  engine::fill_slots(s.db02name, {"INVNO", "AMOUNT"});
  engine::fill_slots(s.db02wide, {8, 10});
  engine::fill_slots(s.db02type, {"C", "N"});
  engine::fill_slots(s.db02decm, {0, 2});
  return s;
}

namespace {

// One body serves the text tables and the number tables. The branch is chosen at compile time,
// because the text branch would not compile for an int slot.
template <class Slots>
std::string slots(const Slots& table) {
  std::string out = "[";
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (i) out += ',';
    // An empty slot must differ from a slot holding an empty text: the slots "A", empty and ""
    // give [A,-,]. A stored 0 prints as 0, not as a dash.
    if (!table[i]) {
      out += '-';
    } else if constexpr (std::is_same_v<typename Slots::value_type, std::optional<int>>) {
      out += std::to_string(*table[i]);
    } else {
      out += *table[i];
    }
  }
  return out + "]";
}

}  // namespace

// A member added to ReportDefinition goes uncompared until it gets a line here. Texts are quoted
// so that trailing blanks show in a failure.
std::string saved_members(const ReportDefinition& s) {
  std::string out;
  auto line = [&out](const char* name, const std::string& value) {
    out += name;
    out += '=';
    out += value;
    out += '\n';
  };
  auto flag = [](bool b) { return std::string(b ? "true" : "false"); };
  line("rtype", "\"" + s.rtype + "\"");
  line("db_count", std::to_string(s.db_count));
  line("db_kount", std::to_string(s.db_kount));
  line("rdesc", "\"" + s.rdesc + "\"");
  line("mtitle1", "\"" + s.mtitle1 + "\"");
  line("mtitle2", "\"" + s.mtitle2 + "\"");
  line("paglen", std::to_string(s.paglen));
  line("lmargin", std::to_string(s.lmargin));
  line("memwide", std::to_string(s.memwide));
  line("padding", std::to_string(s.padding));
  line("rwidth", std::to_string(s.rwidth));
  line("lbreak", flag(s.lbreak));
  line("compress", flag(s.compress));
  line("mquery", "\"" + s.mquery + "\"");
  line("dbf01", "\"" + s.dbf01 + "\"");
  line("ndx_01", "\"" + s.ndx_01 + "\"");
  line("no_ndx1", flag(s.no_ndx1));
  line("dbf02", "\"" + s.dbf02 + "\"");
  line("ndx_02", "\"" + s.ndx_02 + "\"");
  line("no_ndx2", flag(s.no_ndx2));
  line("dbf01_num", std::to_string(s.dbf01_num));
  line("dbf02_num", std::to_string(s.dbf02_num));
  line("fldnam_01", slots(s.fldnam_01));
  line("ftot_01", slots(s.ftot_01));
  line("fldesc_01", slots(s.fldesc_01));
  line("db01name", slots(s.db01name));
  line("db01wide", slots(s.db01wide));
  line("db01type", slots(s.db01type));
  line("db01decm", slots(s.db01decm));
  line("fldnam_02", slots(s.fldnam_02));
  line("ftot_02", slots(s.ftot_02));
  line("fldesc_02", slots(s.fldesc_02));
  line("db02name", slots(s.db02name));
  line("db02wide", slots(s.db02wide));
  line("db02type", slots(s.db02type));
  line("db02decm", slots(s.db02decm));
  return out;
}

}  // namespace kaveld::definitions::testing
