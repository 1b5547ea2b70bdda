// The report designer's road as an operator keys it, on a table of 255 fields: the report
// menu, the parameters form, the table list, the tag chooser, the column steps and the
// query prompt of a whole "S1" design, each key timed from its delivery until the next wait
// with its screen presented. And the table list of a folder of 10,000 tables, built and
// shown: listing reads the folder only, so its time and memory do not grow with the
// tables' sizes (each table here is a 255-field header followed by 64 MB of sparse file).
//
//   design_road_bench keys     max and median thread CPU time per key, per dialogue
//   design_road_bench list     the time from the step's start to the list shown, and the
//                              peak memory it added
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "design_timing.h"
#include "designer/design_session.h"
#include "engine/report_config.h"
#include "engine/report_context.h"
#include "platform/index/tag_builder.h"
#include "platform/runtime/runtime.h"
#include "platform/screen/keys.h"
#include "platform/tables/create_table.h"
#include "ui/toolkit.h"

namespace keys = kaveld::platform::keys;
namespace designer = kaveld::designer;
namespace engine = kaveld::engine;
namespace fs = std::filesystem;
using kaveld::bench::Key;
using kaveld::bench::TimingBackend;

namespace {

constexpr double key_goal_ms = 1.0;
constexpr double list_goal_ms = 20.0;
constexpr int list_tables = 10000;

long peak_kb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

class Script {
 public:
  Script& key(const char* dialogue, int code, int times = 1) {
    for (int k = 0; k < times; ++k) keys_.push_back({dialogue, code});
    return *this;
  }
  Script& type(const char* dialogue, std::string_view text) {
    for (char c : text) keys_.push_back({dialogue, static_cast<unsigned char>(c)});
    return *this;
  }
  std::vector<Key> take() { return std::move(keys_); }

 private:
  std::vector<Key> keys_;
};

// A whole "S1" design of WIDE.DBF with subtotals: 27 fields over the whole list, a heading
// for each, three totals, a calculated column, no query.
std::vector<Key> design_keys() {
  Script s;
  s.key("get_input", keys::escape).key("get_input", keys::enter);
  s.type("get_title", "WIDE TABLE").key("get_title", keys::enter);
  s.type("get_title", "EVERY EIGHTH FIELD").key("get_title", keys::enter, 8);
  s.type("get_title", "Y");
  s.key("table list", keys::end).key("table list", keys::home).key("table list", keys::enter);
  s.key("selectag", keys::pgdn, 3).key("selectag", keys::pgup).key("selectag", keys::enter);
  s.key("chfname", keys::enter);  // the subtotal reminder
  for (int k = 0; k < 27; ++k) s.key("chfname", keys::enter).key("chfname", keys::down, 8);
  for (int k = 0; k < 27; ++k) s.type("col_head", "HEAD").key("col_head", keys::enter);
  s.key("fld_total", keys::enter).key("fld_total", keys::down).key("fld_total", keys::enter);
  s.key("fld_total", keys::down).key("fld_total", keys::enter).key("fld_total", keys::f10);
  s.key("calc_field", keys::enter).key("calc_field", keys::down, 2).key("calc_field", keys::enter);
  s.type("calc_field", "* 2").key("calc_field", keys::enter);
  s.type("calc_field", "DOUBLE").key("calc_field", keys::enter).type("calc_field", "Y");
  s.key("calc_field", keys::escape);
  s.type("do_query", "N");
  return s.take();
}

struct Session {
  explicit Session(std::vector<Key> script) {
    auto owned = std::make_unique<TimingBackend>();
    owned->start(std::move(script));
    backend = owned.get();
    runtime = std::make_unique<kaveld::platform::Runtime>(std::move(owned));
    toolkit = std::make_unique<kaveld::ui::Toolkit>(runtime->console());
    toolkit->initsup();
    config.frame.c_base = "GR+/B,W+/R";
    config.frame.c_back = "W/R";
    config.frame.c_logo = "W+/BG";
    control.mtype = "R";
  }
  TimingBackend* backend;
  std::unique_ptr<kaveld::platform::Runtime> runtime;
  std::unique_ptr<kaveld::ui::Toolkit> toolkit;
  engine::ReportConfig config;
  engine::ReportDefinition def;
  engine::ReportControl control;
};

int keys_mode() {
  if (!kaveld::platform::create_table("WIDE.DBF", kaveld::bench::wide_fields()).ok()) {
    std::fprintf(stderr, "design_road_bench: WIDE.DBF could not be made\n");
    return 2;
  }
  {
    Session maker({});
    if (!maker.runtime->areas().use("WIDE.DBF", false, "", 0, false) ||
        !kaveld::platform::dbcreatein(maker.runtime->expr(), 1, "F001", "F001").ok() ||
        !kaveld::platform::dbcreatein(maker.runtime->expr(), 1, "F002", "F002").ok()) {
      std::fprintf(stderr, "design_road_bench: WIDE.DBF could not be tagged\n");
      return 2;
    }
  }
  Session s(design_keys());
  engine::ReportContext context{*s.runtime, *s.toolkit, s.config, s.def, s.control};
  designer::DesignSession session(context);
  int status = 0;
  try {
    designer::get_input(session);
    designer::proc_01b(session);
    s.backend->finish();
  } catch (const kaveld::platform::ScriptEnded&) {
    std::fprintf(stderr, "design_road_bench: the design wanted more keys than it was given\n");
    status = 1;
  }
  if (!s.backend->used_up()) {
    std::fprintf(stderr, "design_road_bench: the design ended before its last key\n");
    status = 1;
  }
  s.runtime->areas().close_all();

  std::printf("design_road_bench keys: %d fields, tag %s, %zu columns\n",
              kaveld::bench::wide_field_count, s.def.ndx_01.c_str(),
              static_cast<std::size_t>(std::count_if(s.def.fldnam_01.begin(), s.def.fldnam_01.end(),
                                                     [](const auto& c) { return c.has_value(); })));
  kaveld::bench::print_times(*s.backend,
                             {"get_input", "get_title", "table list", "selectag", "chfname",
                              "col_head", "fld_total", "calc_field", "do_query"},
                             key_goal_ms);
  return status;
}

// 10,000 tables named T00000.DBF ..., each the header of WIDE.DBF grown to 64 MB of sparse
// file: a lister that read them would show in time and memory.
int list_mode() {
  if (!kaveld::platform::create_table("WIDE.DBF", kaveld::bench::wide_fields()).ok()) return 2;
  for (int k = 0; k < list_tables; ++k) {
    char name[16];
    std::snprintf(name, sizeof name, "T%05d.DBF", k);
    fs::copy_file("WIDE.DBF", name);
    if (::truncate(name, 64L << 20) != 0) {
      std::perror("design_road_bench: truncate");
      return 2;
    }
  }
  fs::remove("WIDE.DBF");

  Session s({{"table list", keys::escape}});
  engine::ReportContext context{*s.runtime, *s.toolkit, s.config, s.def, s.control};
  designer::DesignSession session(context);
  const long before_kb = peak_kb();
  const double start = kaveld::bench::wall_ms();
  designer::proc_01b(session);
  const double shown_ms = s.backend->first_wait() - start;
  const long added_kb = peak_kb() - before_kb;
  const bool met = shown_ms < list_goal_ms;
  std::printf(
      "design_road_bench list: %d tables of 64 MB listed and shown in %.3f ms, peak memory "
      "+%ld KB\n",
      list_tables, shown_ms, added_kb);
  std::printf("  goal: under %.0f ms: %s\n", list_goal_ms, met ? "met" : "MISSED");
  return s.control.redo ? 0 : 1;  // Escape at the list asks for a restart
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode != "keys" && mode != "list") {
    std::fprintf(stderr, "usage: design_road_bench keys|list\n");
    return 2;
  }
  char pattern[] = "/tmp/kaveld-design-road-bench.XXXXXX";
  if (mkdtemp(pattern) == nullptr) {
    std::perror("design_road_bench: mkdtemp");
    return 2;
  }
  const fs::path dir = pattern;
  fs::current_path(dir);
  const int status = mode == "keys" ? keys_mode() : list_mode();
  fs::current_path("/");
  fs::remove_all(dir);
  return status;
}
