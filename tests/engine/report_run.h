// A report run for the engine tests: a scratch folder as the current directory, a headless
// runtime whose keys come from a key script (`!` keys reach the run's polls), the toolkit,
// a configuration, definition and control flags filled by the test with a run's working
// values over them, today fixed at 03/15/26 on the headless clock, and small tables made
// with the table layer and tagged with the index layer.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/destination.h"
#include "engine/run.h"
#include "engine/run_state.h"
#include "platform/base/date.h"
#include "platform/index/area_index.h"
#include "platform/index/tag_builder.h"
#include "platform/runtime/runtime.h"
#include "platform/screen/headless_backend.h"
#include "platform/tables/create_table.h"
#include "support/test_support.h"
#include "ui/in_dir.h"
#include "ui/toolkit.h"

namespace kaveld::engine::testing {

// The expected bytes of a golden case, from tests/engine/golden/.
inline std::string golden(const std::string& name) {
  return kaveld::testing::read_file(std::filesystem::path(KAVELD_SOURCE_DIR) / "tests" / "engine" /
                                    "golden" / name);
}

inline platform::Value text(const std::string& s) {
  return platform::Value::of_text(s);
}
inline platform::Value number(double n) {
  return platform::Value::of_number(n, 0, 0);
}
inline platform::Value date(int y, int m, int d) {
  return platform::Value::of_date(platform::julian_day(y, m, d));
}
inline platform::Value logical(bool b) {
  return platform::Value::of_logical(b);
}
inline platform::Value memo(const std::string& s) {
  return platform::Value::of_text(s, platform::ValueType::memo);
}

class ReportRun {
 public:
  explicit ReportRun(std::string_view script = "")
      : backend_(new platform::HeadlessBackend(script)),
        runtime_(std::unique_ptr<platform::Backend>(backend_)) {
    backend_->set_today(platform::julian_day(2026, 3, 15));
    // A failed evaluation stops the test rather than the program.
    runtime_.error_handler().install(
        [](const platform::EvalError& e) { throw std::runtime_error(e.what()); });
    toolkit_.initsup();
  }
  ~ReportRun() { runtime_.areas().close_all(); }

  platform::Runtime& runtime() { return runtime_; }
  ui::Toolkit& toolkit() { return toolkit_; }
  platform::HeadlessBackend& backend() { return *backend_; }
  const std::filesystem::path& dir() const { return dir_.path(); }
  ReportConfig config;
  ReportDefinition def;
  ReportControl control;
  RunState state{config, def, control};
  // What a dialogue of this run is handed.
  ReportContext& context() { return context_; }

  // Creates `name` in work area `area` with the fields, records and (tag, key) tags, and
  // makes `order` (a tag name, or "" for natural order) the controlling order.
  void table(int area, const std::string& name, const std::vector<platform::FieldDesc>& fields,
             const std::vector<std::vector<platform::Value>>& records,
             const std::vector<std::pair<std::string, std::string>>& tags = {},
             const std::string& order = "") {
    ASSERT_TRUE(platform::create_table(name, fields).ok());
    runtime_.areas().select(area);
    std::string message;
    ASSERT_TRUE(runtime_.areas().use(name, false, "", 0, false, &message)) << message;
    for (const auto& record : records) runtime_.areas().current().table->append(record);
    for (const auto& [tag, key] : tags) {
      const platform::TagResult made = platform::dbcreatein(runtime_.expr(), area, tag, key);
      ASSERT_TRUE(made.ok()) << made.message();
    }
    if (!order.empty()) {
      ASSERT_TRUE(platform::dbsetorder(runtime_.areas(), order).ok());
    }
    runtime_.areas().current().go_top();
    runtime_.areas().select(1);
  }

  // The columns of a side: (name text, heading) pairs in print order, and the totalled ones.
  static void columns(ColumnTable& names, ColumnTable& headings,
                      const std::vector<std::pair<std::string, std::string>>& cols) {
    names.assign(column_slots, std::nullopt);
    headings.assign(column_slots, std::nullopt);
    for (std::size_t i = 0; i < cols.size(); ++i) {
      names[i] = cols[i].first;
      headings[i] = cols[i].second;
    }
  }
  static void totals(ColumnTable& table, int& count, const std::vector<std::string>& names) {
    fill_slots(table, names);
    count = static_cast<int>(names.size());
  }

  // The report to "REPORT.TXT" as the disk-file destination writes it, without dialogues;
  // returns the file's bytes.
  std::string run_to_file() {
    route_to_file(runtime_, state);
    get_finfo(runtime_, def);
    run_report(runtime_, toolkit_, state);
    restore_output(runtime_);
    return kaveld::testing::read_file(dir() / "REPORT.TXT");
  }

 private:
  ui::testing::InScratchDir dir_;  // first: the tables close before the folder goes
  platform::HeadlessBackend* backend_;
  platform::Runtime runtime_;
  ui::Toolkit toolkit_{runtime_.console()};
  ReportContext context_{runtime_, toolkit_, config, def, control};
};

}  // namespace kaveld::engine::testing
