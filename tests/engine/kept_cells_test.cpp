// Date and logical cells are kept for the bytes they were made from: a report over more
// distinct dates than are kept at once still shows every date as DTOC gives it, those
// seen again after the kept ones were forgotten too.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/report_run.h"
#include "platform/expr/value_text.h"

namespace kaveld::engine {
namespace {

using testing::logical;
using testing::ReportRun;

TEST(KeptCells, EveryDateShownAsDtocGivesIt) {
  ReportRun run;
  const int first = platform::julian_day(1999, 12, 20);
  std::vector<int> days;
  for (int i = 0; i < 3500; ++i) days.push_back(first + i);
  // Seen again: the last ones still kept, the first ones after they were forgotten.
  for (int i = 0; i < 50; ++i) days.push_back(first + 3450 + i);
  for (int i = 0; i < 50; ++i) days.push_back(first + i * 7);
  days.push_back(0);  // the empty date
  std::vector<std::vector<platform::Value>> records;
  for (std::size_t i = 0; i < days.size(); ++i)
    records.push_back({platform::Value::of_date(days[i]), logical(i % 3 == 0)});
  run.table(1, "DAYS.DBF", {{"SOLD", 'D', 8, 0}, {"OK", 'L', 1, 0}}, records);
  run.def.rtype = "S1";
  run.def.db_count = 1;
  run.def.dbf01 = "DAYS.DBF";
  run.state.malt = true;
  ReportRun::columns(run.def.fldnam_01, run.def.fldesc_01, {{"SOLD", "SOLD"}, {"OK", "OK?"}});
  const std::string report = run.run_to_file();

  const platform::Settings& settings = run.runtime().settings();
  const std::string margin(static_cast<std::size_t>(run.def.lmargin), ' ');
  const std::string padding(static_cast<std::size_t>(run.def.padding), ' ');
  std::size_t at = 0;
  for (std::size_t i = 0; i < days.size(); ++i) {
    const std::string line = "\r\n" + margin + platform::dtoc(days[i], settings) + padding +
                             (i % 3 == 0 ? ".T." : ".F.") + padding;
    at = report.find(line, at);
    ASSERT_NE(at, std::string::npos) << "record " << i + 1 << ": \"" << line.substr(2) << "\"";
    at += line.size();
  }
}

}  // namespace
}  // namespace kaveld::engine
