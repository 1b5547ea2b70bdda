// The column steps of the report designer on a table of 255 fields: how much work each key
// costs, from its delivery until the dialogue waits for the next one with its screen
// presented. A whole design of the primary table's columns is keyed: 27 fields chosen
// (one given up and taken again) over the whole list, a heading for each with a step back,
// four totals marked, and three calculated columns with their headings and totals.
// Prints, for each dialogue, the keys, the slowest and the median thread CPU time per key,
// and whether every key stayed under 1 ms.
//
//   designer_bench
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "design_timing.h"
#include "designer/design_session.h"
#include "engine/report_config.h"
#include "engine/report_context.h"
#include "platform/runtime/runtime.h"
#include "platform/screen/keys.h"
#include "platform/tables/create_table.h"
#include "ui/toolkit.h"

namespace keys = kaveld::platform::keys;
namespace designer = kaveld::designer;
namespace engine = kaveld::engine;
using kaveld::platform::KeyWait;
using kaveld::platform::Screen;

namespace {

constexpr double goal_ms = 1.0;
void text(std::vector<int>& codes, std::string_view typed) {
  for (char c : typed) codes.push_back(static_cast<unsigned char>(c));
}

std::vector<int> field_keys() {
  std::vector<int> codes;
  for (int k = 0; k < 27; ++k) {  // every eighth field, F001 to F209, nine of them numbers
    codes.push_back(keys::enter);
    if (k == 3) codes.insert(codes.end(), {keys::enter, keys::enter});  // given up, taken again
    for (int d = 0; d < 8; ++d) codes.push_back(keys::down);
  }
  codes.insert(codes.end(), {keys::end, keys::pgup, keys::home, keys::enter});  // full: ends
  return codes;
}

std::vector<int> heading_keys() {
  std::vector<int> codes;
  for (int k = 0; k < 27; ++k) {
    text(codes, "HEAD");
    codes.push_back(keys::enter);
    if (k == 17) {  // back to the field before, asked again
      codes.push_back(keys::escape);
      text(codes, "HEAD");
      codes.push_back(keys::enter);
    }
  }
  return codes;
}

std::vector<int> total_keys() {
  // The nine chosen numeric columns (F009, F033, ...).
  return {keys::enter, keys::down, keys::enter, keys::down, keys::down,
          keys::enter, keys::pgdn, keys::enter, keys::pgup, keys::f10};
}

std::vector<int> calc_keys() {
  std::vector<int> codes;
  for (int k = 0; k < 3; ++k) {
    codes.push_back(keys::enter);                                      // define
    codes.insert(codes.end(), {keys::down, keys::down, keys::enter});  // F003
    text(codes, "* 2 + F006");
    codes.push_back(keys::enter);
    text(codes, "CALC");
    codes.push_back(keys::enter);
    text(codes, "Y");
  }
  return codes;
}

}  // namespace

int main() {
  char pattern[] = "/tmp/kaveld-designer-bench.XXXXXX";
  if (mkdtemp(pattern) == nullptr) {
    std::perror("designer_bench: mkdtemp");
    return 2;
  }
  const std::filesystem::path dir = pattern;
  std::filesystem::current_path(dir);
  if (!kaveld::platform::create_table("WIDE.DBF", kaveld::bench::wide_fields()).ok()) {
    std::fprintf(stderr, "designer_bench: WIDE.DBF could not be made in %s\n", pattern);
    return 2;
  }

  auto owned = std::make_unique<kaveld::bench::TimingBackend>();
  kaveld::bench::TimingBackend& backend = *owned;
  kaveld::platform::Runtime runtime(std::move(owned));
  kaveld::ui::Toolkit toolkit(runtime.console());
  toolkit.initsup();
  engine::ReportConfig config;
  config.frame.c_base = "GR+/B,W+/R";
  config.frame.c_back = "W/R";
  engine::ReportDefinition def;
  def.rtype = "S1";
  engine::ReportControl control;
  engine::ReportContext context{runtime, toolkit, config, def, control};
  designer::DesignSession session(context);
  std::string message;
  if (!runtime.areas().use("WIDE.DBF", false, "", 1, true, &message)) {
    std::fprintf(stderr, "designer_bench: %s\n", message.c_str());
    return 2;
  }

  int status = 0;
  const auto run = [&](const char* name, std::vector<int> codes, auto dialogue) {
    backend.start(kaveld::bench::typed_into(name, codes));
    try {
      dialogue();
    } catch (const kaveld::platform::ScriptEnded&) {
      std::fprintf(stderr, "designer_bench: %s wanted more keys than it was given\n", name);
      status = 1;
    }
    backend.finish();
    if (!backend.used_up()) {
      std::fprintf(stderr, "designer_bench: %s ended before its last key\n", name);
      status = 1;
    }
  };
  run("chfname", field_keys(), [&] { designer::chfname(session, 1); });
  run("col_head", heading_keys(), [&] { designer::col_head(session, 1); });
  run("fld_total", total_keys(), [&] { designer::fld_total(session, 1); });
  run("calc_field", calc_keys(), [&] { designer::calc_field(session, 1); });
  runtime.areas().close_all();
  std::filesystem::current_path("/");
  std::filesystem::remove_all(dir);

  std::printf("designer_bench: %d fields, %d columns, %d totals\n", kaveld::bench::wide_field_count,
              static_cast<int>(std::count_if(def.fldnam_01.begin(), def.fldnam_01.end(),
                                             [](const auto& s) { return s.has_value(); })),
              def.dbf01_num);
  kaveld::bench::print_times(backend, {"chfname", "col_head", "fld_total", "calc_field"}, goal_ms);
  return status;
}
