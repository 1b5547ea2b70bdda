// Reports over the benchmark tables run through the report engine, as a batch run does:
// the tables opened shared and read-only on their tags, the field tables filled, the
// output routed to a file, the report run and the outputs closed. Prints the bytes
// written and the peak resident memory.
//
//   report_bench KIND FOLDER OUTPUT
//
// FOLDER holds INVOICE.DBF and CUSTOMER.DBF, each with a tag CUSTNO on CUSTNO (kaveld
// index makes them). KIND:
//   s1          INVOICE in CUSTNO order, AMOUNT > 500: CUSTNO, INVNO, INVDATE, AMOUNT, QTY,
//               PAID, AMOUNT and QTY totalled, a subtotal at every change of CUSTNO
//   s1_natural  the same in natural order without subtotals
//   r1          every invoice (CUSTNO order) with its customer's NAME, CITY and STATE
//   r2          every customer (CUSTNO order) with its invoices' INVNO and AMOUNT
#include <sys/resource.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/destination.h"
#include "engine/report_tables.h"
#include "engine/run.h"
#include "engine/run_state.h"
#include "platform/runtime/runtime.h"
#include "platform/screen/headless_backend.h"
#include "ui/toolkit.h"

using namespace kaveld;

namespace {

void set_columns(engine::ColumnTable& table, const std::vector<std::string>& entries) {
  table.assign(engine::column_slots, std::nullopt);
  for (std::size_t i = 0; i < entries.size(); ++i) table[i] = entries[i];
}

// The report state of KIND over the tables of `folder`; false for an unknown kind.
bool describe(engine::RunState& s, const std::string& kind, const std::string& folder) {
  const std::string invoice = folder + "/INVOICE.DBF", customer = folder + "/CUSTOMER.DBF";
  s.def.mtitle1 = "Invoices";
  s.def.mtitle2 = "Benchmark";
  set_columns(s.def.ftot_01, {});
  set_columns(s.def.ftot_02, {});
  if (kind == "s1" || kind == "s1_natural") {
    s.def.rtype = "S1";
    s.def.db_count = 1;
    s.def.dbf01 = invoice;
    s.def.ndx_01 = kind == "s1" ? "CUSTNO" : " ";
    s.def.lbreak = kind == "s1";
    s.def.mquery = "AMOUNT > 500";
    const std::vector<std::string> names = {"CUSTNO", "INVNO", "INVDATE", "AMOUNT", "QTY", "PAID"};
    set_columns(s.def.fldnam_01, names);
    set_columns(s.def.fldesc_01, names);
    set_columns(s.def.ftot_01, {"AMOUNT", "QTY"});
    s.def.dbf01_num = 2;
    return true;
  }
  if (kind == "r1" || kind == "r2") {
    const bool one = kind == "r1";
    s.def.rtype = one ? "R1" : "R2";
    s.def.db_count = 2;
    s.def.db_kount = one ? 3 : 0;
    s.def.dbf01 = one ? invoice : customer;
    s.def.ndx_01 = "CUSTNO";
    s.def.dbf02 = one ? customer : invoice;
    s.def.ndx_02 = "CUSTNO";
    const std::vector<std::string> primary =
        one ? std::vector<std::string>{"CUSTNO", "INVNO", "AMOUNT"}
            : std::vector<std::string>{"CUSTNO", "NAME"};
    const std::vector<std::string> secondary =
        one ? std::vector<std::string>{"NAME", "CITY", "STATE"}
            : std::vector<std::string>{"INVNO", "AMOUNT"};
    set_columns(s.def.fldnam_01, primary);
    set_columns(s.def.fldesc_01, primary);
    set_columns(s.def.fldnam_02, secondary);
    set_columns(s.def.fldesc_02, secondary);
    return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: report_bench s1|s1_natural|r1|r2 FOLDER OUTPUT\n");
    return 2;
  }
  platform::Runtime runtime(std::make_unique<platform::HeadlessBackend>(""));
  ui::Toolkit toolkit(runtime.console());
  toolkit.initsup();
  engine::ReportConfig config;
  engine::ReportDefinition def;
  engine::ReportControl control;
  engine::RunState state{config, def, control};
  if (!describe(state, argv[1], argv[2])) {
    std::fprintf(stderr, "report_bench: unknown kind %s\n", argv[1]);
    return 2;
  }
  const engine::TableOpen opened = engine::open_report_tables(runtime, def);
  if (!opened) {
    std::fprintf(stderr, "report_bench: %s\n", opened.problem().c_str());
    return 1;
  }
  try {
    engine::get_finfo(runtime, def);
    engine::route_to_file(runtime, state, argv[3]);
    engine::run_report(runtime, toolkit, state);
    engine::restore_output(runtime);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "report_bench: %s\n", e.what());
    return 1;
  }
  std::error_code error;
  const auto bytes = std::filesystem::file_size(argv[3], error);
  struct rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  std::printf("bytes %llu\npeak RSS %ld KiB\n", static_cast<unsigned long long>(error ? 0 : bytes),
              usage.ru_maxrss);
  return 0;
}
