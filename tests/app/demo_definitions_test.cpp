// The report definitions shipped in demo/: each is what the definition writer writes for
// its report, and each runs over the demo tables.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "definitions/definition_format.h"
#include "engine/report_definition.h"
#include "support/test_support.h"

namespace kaveld::app {
namespace {

namespace fs = std::filesystem;
using kaveld::testing::read_file;
using kaveld::testing::run_kaveld;

const fs::path demo = fs::path(KAVELD_SOURCE_DIR) / "demo";

// CUSTLIST.RPC: the customers by state and city, credit totalled, a subtotal for every
// city and a total for every state.
engine::ReportDefinition customer_list() {
  engine::ReportDefinition s;
  s.db_count = 1;
  s.rdesc = "CUSTOMERS BY STATE AND CITY";
  s.mtitle1 = "CUSTOMER LIST";
  s.mtitle2 = "BY STATE AND CITY";
  s.lbreak = true;
  s.dbf01 = "CUSTOMER.DBF";
  s.ndx_01 = "STATECITY";
  engine::fill_slots(s.fldnam_01, {"STATE", "CITY", "NAME", "CREDIT", "SINCE"});
  engine::fill_slots(s.fldesc_01, {"ST", "CITY", "NAME", "CREDIT", "SINCE"});
  engine::fill_slots(s.ftot_01, {"CREDIT"});
  engine::fill_slots(s.db01name, {"NAME", "CITY", "STATE", "CREDIT", "SINCE"});
  engine::fill_slots(s.db01type, {"C", "C", "C", "N", "D"});
  engine::fill_slots(s.db01wide, {25, 15, 2, 10, 8});
  engine::fill_slots(s.db01decm, {0, 0, 0, 2, 0});
  return s;
}

// CUSTINV.RPC: the active customers, each with its invoices in invoice order, amounts and
// quantities subtotalled for each customer and totalled at the end.
engine::ReportDefinition customers_with_invoices() {
  engine::ReportDefinition s;
  s.db_count = 2;
  s.rdesc = "ACTIVE CUSTOMERS WITH THEIR INVOICES";
  s.mtitle1 = "INVOICES BY CUSTOMER";
  s.mtitle2 = "ACTIVE CUSTOMERS";
  s.mquery = "ACTIVE";
  s.dbf01 = "CUSTOMER.DBF";
  s.ndx_01 = "CUSTNO";
  s.dbf02 = "INVOICE.DBF";
  s.ndx_02 = "CUSTINV";
  engine::fill_slots(s.fldnam_01, {"CUSTNO", "NAME", "CITY", "STATE"});
  engine::fill_slots(s.fldesc_01, {"NO.", "NAME", "CITY", "ST"});
  engine::fill_slots(s.db01name, {"CUSTNO", "NAME", "CITY", "STATE"});
  engine::fill_slots(s.db01type, {"C", "C", "C", "C"});
  engine::fill_slots(s.db01wide, {6, 25, 15, 2});
  engine::fill_slots(s.db01decm, {0, 0, 0, 0});
  engine::fill_slots(s.fldnam_02, {"INVNO", "INVDATE", "AMOUNT", "QTY", "PAID"});
  engine::fill_slots(s.fldesc_02, {"INVOICE", "DATE", "AMOUNT", "QTY", "PAID"});
  engine::fill_slots(s.ftot_02, {"AMOUNT", "QTY"});
  s.dbf02_num = 2;
  engine::fill_slots(s.db02name, {"INVNO", "INVDATE", "AMOUNT", "QTY", "PAID"});
  engine::fill_slots(s.db02type, {"C", "D", "N", "N", "L"});
  engine::fill_slots(s.db02wide, {8, 8, 10, 5, 1});
  engine::fill_slots(s.db02decm, {0, 0, 2, 0, 0});
  return s;
}

struct Shipped {
  const char* file;
  engine::ReportDefinition (*state)();
  std::vector<std::string> shows;  // texts the report holds
};

const Shipped shipped[] = {
    {"CUSTLIST.RPC", customer_list, {"CUSTOMER LIST", " * Subtotal", " * Total", "** Total"}},
    {"CUSTINV.RPC", customers_with_invoices, {"INVOICES BY CUSTOMER", " * Subtotal", "** Total"}},
};

TEST(DemoDefinitions, AreWhatTheWriterWrites) {
  for (const Shipped& d : shipped) {
    SCOPED_TRACE(d.file);
    const engine::ReportDefinition state = d.state();
    ASSERT_EQ(definitions::definition_problem(state), "");
    EXPECT_EQ(read_file(demo / d.file), definitions::definition_content(state) + '\x1A');
  }
}

TEST(DemoDefinitions, RunOverTheDemoTables) {
  for (const Shipped& d : shipped) {
    SCOPED_TRACE(d.file);
    std::string out;
    EXPECT_EQ(run_kaveld(std::string("run ") + d.file + " --output -", out, demo), 0);
    for (const std::string& text : d.shows) EXPECT_NE(out.find(text), std::string::npos) << text;
    EXPECT_TRUE(out.ends_with("**  END OF REPORT  **\r\n")) << out.substr(out.size() - 60);
  }
}

}  // namespace
}  // namespace kaveld::app
