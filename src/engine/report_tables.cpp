// Opening the tables of a loaded definition: shared and read-only, each with its compound
// index and its chosen tag as the controlling order.
#include <string>

#include "engine/report_tables.h"
#include "platform/base/file_error.h"
#include "platform/base/text.h"
#include "platform/index/area_index.h"
#include "ui/screen_frame.h"

namespace kaveld::engine {

namespace {

constexpr int primary_area = 1;
constexpr int secondary_area = 2;

TableOpen failed(std::string_view file, std::string problem) {
  return TableOpen::failure(std::string(platform::trim(file)), std::move(problem));
}

// Opens `file` in `area` with `tag` (blank: natural order); `no_index` tells which.
TableOpen open_in(platform::Runtime& runtime, int area, std::string_view file, std::string_view tag,
                  bool& no_index) {
  platform::WorkAreas& areas = runtime.areas();
  areas.select(area);
  const std::string name(platform::trim(file));
  std::string message;
  if (name.empty()) return failed(file, "no table named in the definition");
  if (!areas.use(name, false, "", 1, true, &message)) return failed(name, message);
  const std::string tag_name(platform::trim(tag));
  no_index = tag_name.empty();
  try {
    if (!no_index) {
      const platform::Status ordered = platform::dbsetorder(areas, tag_name);
      if (!ordered) {
        areas.close(area);
        return failed(name, ordered.message());
      }
    }
    // The first record in the tag's order is the first read of its nodes: a damaged tag,
    // or one naming records the table does not hold, shows here.
    areas.current().go_top();
  } catch (const platform::FileError& e) {
    areas.close(area);
    return failed(name, e.what());
  }
  return {};
}

}  // namespace

TableOpen open_primary(platform::Runtime& runtime, ReportDefinition& def) {
  TableOpen opened = open_in(runtime, primary_area, def.dbf01, def.ndx_01, def.no_ndx1);
  runtime.areas().select(primary_area);
  return opened;
}

TableOpen open_secondary(platform::Runtime& runtime, ReportDefinition& def) {
  TableOpen opened = open_in(runtime, secondary_area, def.dbf02, def.ndx_02, def.no_ndx2);
  runtime.areas().select(primary_area);
  return opened;
}

TableOpen open_report_tables(platform::Runtime& runtime, ReportDefinition& def) {
  TableOpen opened = open_primary(runtime, def);
  if (opened && def.db_count >= 2) opened = open_secondary(runtime, def);
  if (!opened) runtime.areas().close_all();
  return opened;
}

}  // namespace kaveld::engine
