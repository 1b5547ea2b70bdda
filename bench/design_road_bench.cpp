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
#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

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
using kaveld::platform::KeyWait;
using kaveld::platform::Screen;

namespace {

constexpr double key_goal_ms = 1.0;
constexpr double list_goal_ms = 20.0;
constexpr int field_count = 255;
constexpr int list_tables = 10000;

double cpu_ms() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double wall_ms() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

long peak_kb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// One key of the script and the dialogue it is typed into.
struct Key {
  const char* dialogue;
  int code;
};

// Delivers the script and charges the work after each key to that key's dialogue; a
// presented screen is copied, as a backend that keeps the last frame does. `first_wait`
// is when the first wait began (the list mode's end of work).
class TimingBackend : public kaveld::platform::Backend {
 public:
  explicit TimingBackend(std::vector<Key> script) : script_(std::move(script)) {}

  void present(const Screen& screen) override { frame_ = screen.save(0, 0, 24, 79); }
  int read_key(KeyWait how, double) override {
    if (how == KeyWait::poll) return 0;
    const double now = cpu_ms();
    if (first_wait_ < 0) first_wait_ = wall_ms();
    if (next_ > 0) times_[script_[next_ - 1].dialogue].push_back(now - last_);
    if (next_ >= script_.size()) throw kaveld::platform::ScriptEnded{};
    last_ = cpu_ms();
    return script_[next_++].code;
  }
  void tone(double, double) override {}
  double now() override { return 0; }
  void pause(double) override {}
  bool animates() const override { return false; }

  // The work after the last key, up to the dialogue's return.
  void finish() {
    if (next_ > 0) times_[script_[next_ - 1].dialogue].push_back(cpu_ms() - last_);
  }
  bool used_up() const { return next_ == script_.size(); }
  double first_wait() const { return first_wait_; }
  const std::map<std::string, std::vector<double>>& times() const { return times_; }

 private:
  std::vector<Key> script_;
  std::size_t next_ = 0;
  double last_ = 0;
  double first_wait_ = -1;
  std::string frame_;
  std::map<std::string, std::vector<double>> times_;
};

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Fields F001 ... F255: every third a number, the rest text.
std::vector<kaveld::platform::FieldDesc> fields() {
  std::vector<kaveld::platform::FieldDesc> out;
  for (int k = 1; k <= field_count; ++k) {
    char name[8];
    std::snprintf(name, sizeof name, "F%03d", k);
    if (k % 3 == 0)
      out.push_back({name, 'N', 8, 2});
    else
      out.push_back({name, 'C', 6});
  }
  return out;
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
    auto owned = std::make_unique<TimingBackend>(std::move(script));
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
  if (!kaveld::platform::create_table("WIDE.DBF", fields()).ok()) {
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

  std::printf("design_road_bench keys: %d fields, tag %s, %zu columns\n", field_count,
              s.def.ndx_01.c_str(),
              static_cast<std::size_t>(std::count_if(s.def.fldnam_01.begin(), s.def.fldnam_01.end(),
                                                     [](const auto& c) { return c.has_value(); })));
  bool met = true;
  for (const char* name : {"get_input", "get_title", "table list", "selectag", "chfname",
                           "col_head", "fld_total", "calc_field", "do_query"}) {
    const auto found = s.backend->times().find(name);
    if (found == s.backend->times().end()) continue;
    const std::vector<double>& t = found->second;
    const double max = *std::max_element(t.begin(), t.end());
    met = met && max < key_goal_ms;
    std::printf("  %-10s %4zu keys  max %7.3f ms  median %7.3f ms\n", name, t.size(), max,
                median(t));
  }
  std::printf("  goal: every key under %.0f ms of work: %s\n", key_goal_ms, met ? "met" : "MISSED");
  return status;
}

// 10,000 tables named T00000.DBF ..., each the header of WIDE.DBF grown to 64 MB of sparse
// file: a lister that read them would show in time and memory.
int list_mode() {
  if (!kaveld::platform::create_table("WIDE.DBF", fields()).ok()) return 2;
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
  const double start = wall_ms();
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
