/*
 * Drives the design dialogue from a key script and keeps what tests check afterwards. A
 * DesignFolder comes first, since it writes the configuration and tables the program works on.
 * DesignRun turns its script into keys, and its run() wraps two dialogue steps to record each
 * visit to the report menu and each definition run. The search functions then read the screens
 * kept at the waits, so they are of use only after run().
 */
#include "app/design_road.h"

#include <gtest/gtest.h>

#include <ctime>

#include "platform/runtime/runtime.h"
#include "platform/screen/headless_backend.h"
#include "platform/screen/key_script.h"
#include "platform/screen/keys.h"
#include "support/test_support.h"
#include "ui/dialogue_tables.h"

namespace kaveld::app::testing {

namespace {

using ui::testing::number;
using ui::testing::text;

platform::Value memo(const char* s) {
  return platform::Value::of_text(s, platform::ValueType::memo);
}

// The table made with its tags and closed again.
void table(platform::Runtime& runtime, const std::string& name,
           const std::vector<platform::FieldDesc>& fields,
           const std::vector<std::vector<platform::Value>>& records,
           const std::vector<std::pair<std::string, std::string>>& tags) {
  ui::testing::make_table(runtime, name, fields, records, tags);
  runtime.areas().close_all();
}

}  // namespace

// Repeat counts are unrolled, so "{DOWN 2}" becomes two keys. A timeout takes a place in the queue
// like a key, while screen dump entries are dropped.
std::deque<int> keys_of(std::string_view script) {
  std::deque<int> keys;
  for (const platform::ScriptEntry& entry : platform::parse_key_script(script, "test").entries) {
    if (entry.kind == platform::ScriptEntry::Kind::dump) continue;
    const int key = entry.kind == platform::ScriptEntry::Kind::timeout ? timeout : entry.code;
    for (int k = 0; k < entry.count; ++k) keys.push_back(key);
  }
  return keys;
}

// INV's records are deliberately out of key order: C001 has I002, I001 and I006 in record order,
// but CUSTINV puts I001 first. A report that ignored the tag would therefore differ. PLAIN has no
// tags, which leads a design into its no-index fallback.
void make_design_tables() {
  platform::Runtime runtime(std::make_unique<platform::HeadlessBackend>(""));
  table(runtime, "CUST.DBF",
        {{"CUSTNO", 'C', 4},
         {"NAME", 'C', 12},
         {"STATE", 'C', 2},
         {"CREDIT", 'N', 8, 2},
         {"NOTES", 'M', 10}},
        {{text("C001"), text("ADAMS"), text("NY"), number(100.5), memo("Pays on time")},
         {text("C002"), text("BAKER"), text("NJ"), number(20.25), memo("")},
         {text("C003"), text("CLARK"), text("NY"), number(5), memo("")},
         {text("C004"), text("DAVIS"), text("NJ"), number(42), memo("")}},
        {{"CUSTNO", "CUSTNO"}, {"STATE", "STATE"}});
  table(runtime, "INV.DBF",
        {{"CUSTNO", 'C', 4}, {"INVNO", 'C', 4}, {"AMOUNT", 'N', 8, 2}, {"QTY", 'N', 3}},
        {{text("C001"), text("I002"), number(20.5), number(1)},
         {text("C003"), text("I003"), number(7.25), number(4)},
         {text("C001"), text("I001"), number(10), number(2)},
         {text("C002"), text("I004"), number(3.1), number(10)},
         {text("C004"), text("I005"), number(12), number(3)},
         {text("C001"), text("I006"), number(1.25), number(8)}},
        {{"CUSTNO", "CUSTNO"}, {"CUSTINV", "CUSTNO+INVNO"}});
  table(runtime, "PLAIN.DBF", {{"NAME", 'C', 10}, {"N", 'N', 5}},
        {{text("ONE"), number(1)}, {text("TWO"), number(2)}}, {});
}

DesignFolder::DesignFolder() {
  write_configuration(ConfigurationRecord{});
  make_design_tables();
}

DesignRun::DesignRun(std::string_view script) : writer(keys_of(script)) {}

int DesignRun::run() {
  Dialogues dialogues = available_dialogues();
  // The original step is copied before its slot is replaced, so the wrapper can still call it.
  const Dialogues::Step get_input = dialogues.get_input;
  dialogues.get_input = [this, get_input](AppContext& c) {
    bool open = false;
    for (int area = 1; area <= platform::max_work_areas; ++area)
      open = open || c.runtime.areas().area(area).used();
    int fields = 0;
    for (const auto& slot : c.def.fldnam_01) fields += slot.has_value();
    // Recorded before the menu step runs, so a visit shows the state a restart left behind, not
    // what the menu then changes.
    menu_visits.push_back({c.control.redo, open, c.def.rtype, c.def.dbf01, c.def.ndx_01,
                           c.def.mquery, c.def.db_count, c.def.lbreak, fields});
    get_input(c);
  };
  const Dialogues::Step get_finfo = dialogues.get_finfo;
  dialogues.get_finfo = [this, get_finfo](AppContext& c) {
    get_finfo(c);
    // Recorded after the step returns, so the copy includes whatever the step set in the
    // definition.
    runs.push_back(c.def);
  };
  return writer.run(dialogues);
}

// Rows are searched one at a time, so text that continues on the next row is not found.
bool shows(const platform::Screen& screen, std::string_view text) {
  for (int row = 0; row < platform::Screen::rows; ++row)
    if (screen.row_text(row).find(text) != std::string::npos) return true;
  return false;
}

bool DesignRun::showed(std::string_view text) const {
  return first_showing(text) != nullptr;
}

// Returns the earliest match, or null if no wait showed the text. The pointer refers into waits().
const Wait* DesignRun::first_showing(std::string_view text) const {
  for (const Wait& wait : waits())
    if (shows(wait.screen, text)) return &wait;
  return nullptr;
}

std::string DesignRun::screens() const {
  std::string out;
  for (const Wait& wait : waits()) {
    out += "--- wait\n";
    for (int row = 0; row < platform::Screen::rows; ++row) out += wait.screen.row_text(row) + "\n";
  }
  return out + writer.err.str();
}

std::string today() {
  const std::time_t now = std::time(nullptr);
  char buf[16];
  std::strftime(buf, sizeof buf, "%m/%d/%y", std::localtime(&now));
  return buf;
}

// EXPECT_EQ is used because the fatal ASSERT macros need a function returning void. After a failed
// run the file is still read and the calling test goes on.
std::string batch_run(const std::string& definition) {
  std::string out;
  const int status = kaveld::testing::run_kaveld("run " + definition + " --output batch.txt", out);
  EXPECT_EQ(status, 0) << out;
  return kaveld::testing::read_file("batch.txt");
}

}  // namespace kaveld::app::testing
