// The report writer's road of a new report run in-process for the tests: the program's
// own dialogues (available_dialogues()), keys written as a key script, small tables with
// their tags in the current folder, and what the report menu found each time it came up.
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "app/app_context.h"
#include "app/report_writer_run.h"
#include "platform/screen/screen.h"

namespace kaveld::app::testing {

// The keys of a key script ("text", {ENTER}, {DOWN 3}, {TIMEOUT}).
std::deque<int> keys_of(std::string_view script);

// In the current folder, with their compound indexes:
//   CUST.DBF  CUSTNO C4, NAME C12, STATE C2, CREDIT N8.2, NOTES M; tags CUSTNO, STATE
//             C001 ADAMS NY 100.50, C002 BAKER NJ 20.25, C003 CLARK NY 5.00,
//             C004 DAVIS NJ 42.00
//   INV.DBF   CUSTNO C4, INVNO C4, AMOUNT N8.2, QTY N3; tags CUSTNO, CUSTINV (CUSTNO+INVNO)
//             C001 I002 20.50 1, C003 I003 7.25 4, C001 I001 10.00 2, C002 I004 3.10 10,
//             C004 I005 12.00 3, C001 I006 1.25 8
//   PLAIN.DBF NAME C10, N N5, without an index
void make_design_tables();

// The current directory while it lives: a scratch folder with a configuration table and
// the design tables.
class DesignFolder {
 public:
  DesignFolder();

 private:
  InFolder folder_;
};

// What the main loop handed the report menu.
struct MenuVisit {
  bool redo;
  bool tables_open;
  std::string rtype, dbf01, ndx_01, mquery;
  int db_count;
  bool lbreak;
  int fields;  // used slots of the primary name table (kept: the next design empties it)
};

// One run of the report writer over the keys of `script`, with the program's dialogues;
// the report menu's visits recorded.
struct DesignRun {
  explicit DesignRun(std::string_view script);
  int run();

  ReportWriterRun writer;
  std::vector<MenuVisit> menu_visits;
  // The definition as it was handed to the run (after get_finfo), for each run.
  std::vector<engine::ReportDefinition> runs;

  const std::vector<Wait>& waits() const { return writer.waits(); }
  // Whether some wait's screen showed the text.
  bool showed(std::string_view text) const;
  // The screens of every wait, for a failure's message.
  std::string screens() const;
  // The first wait whose screen shows the text, or nullptr.
  const Wait* first_showing(std::string_view text) const;
};

bool shows(const platform::Screen& screen, std::string_view text);

// Today's date as the page headers print it (MM/DD/YY).
std::string today();

// What `kaveld run` makes of the saved definition in the current folder (the report it
// wrote; a failed run is a test failure).
std::string batch_run(const std::string& definition);

}  // namespace kaveld::app::testing
