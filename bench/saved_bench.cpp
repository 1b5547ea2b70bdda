// The saved reports' two screens that grow with what is saved: the list of a folder of
// 10,000 definitions, and the review screen of a definition with 33 columns on each side.
//
//   saved_bench list     the time from the round's start (the folder read, the names
//                        sorted) to the list shown, in 20 rounds: first, median and max
//   saved_bench review   the thread CPU time of the review screen drawn and presented,
//                        both pages of a two-table definition, in 1,000 rounds
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "definitions/definition_file.h"
#include "design_timing.h"
#include "engine/report_config.h"
#include "engine/report_context.h"
#include "platform/runtime/runtime.h"
#include "platform/screen/keys.h"
#include "saved/review_screen.h"
#include "saved/usedef.h"
#include "ui/toolkit.h"

namespace engine = kaveld::engine;
namespace fs = std::filesystem;
namespace keys = kaveld::platform::keys;
using kaveld::bench::cpu_ms;
using kaveld::bench::median;
using kaveld::bench::wall_ms;
using kaveld::platform::KeyWait;
using kaveld::platform::Screen;

namespace {

constexpr double list_goal_ms = 20.0;
constexpr double review_goal_ms = 1.0;
constexpr int list_definitions = 10000;
constexpr int list_rounds = 20;
constexpr int review_rounds = 1000;

// Every wait answered with `key`; a presented screen is copied, as a backend that keeps the
// last frame does; the time of the first wait is kept.
class Backend : public kaveld::platform::Backend {
 public:
  explicit Backend(int key) : key_(key) {}
  void present(const Screen& screen) override { frame_ = screen.save(0, 0, 24, 79); }
  int read_key(KeyWait how, double) override {
    if (how == KeyWait::poll) return 0;
    if (first_wait < 0) first_wait = wall_ms();
    return key_;
  }
  void tone(double, double) override {}
  double now() override { return 0; }
  void pause(double) override {}
  bool animates() const override { return false; }

  double first_wait = -1;

 private:
  int key_;
  std::string frame_;
};

struct Session {
  explicit Session(int key) {
    auto owned = std::make_unique<Backend>(key);
    backend = owned.get();
    runtime = std::make_unique<kaveld::platform::Runtime>(std::move(owned));
    toolkit = std::make_unique<kaveld::ui::Toolkit>(runtime->console());
    toolkit->initsup();
    config.frame.plogo = "Saved Reports Bench";
    config.frame.c_base = "GR+/B,W+/R";
    config.frame.c_back = "W/G";
    config.frame.c_logo = "BG+/N";
  }
  engine::ReportContext context() { return {*runtime, *toolkit, config, def, control}; }

  Backend* backend = nullptr;
  std::unique_ptr<kaveld::platform::Runtime> runtime;
  std::unique_ptr<kaveld::ui::Toolkit> toolkit;
  engine::ReportConfig config;
  engine::ReportDefinition def;
  engine::ReportControl control;
};

// A two-table definition with 33 columns on each side.
engine::ReportDefinition wide_definition() {
  engine::ReportDefinition def;
  def.rtype = "R2";
  def.db_count = 2;
  def.rdesc = "EVERY COLUMN OF BOTH TABLES";
  def.mquery = "F001 > 'M' .AND. F033 < 100";
  def.dbf01 = "WIDE1.DBF";
  def.dbf02 = "WIDE2.DBF";
  std::vector<std::string> names;
  for (int k = 1; k <= 33; ++k) {
    char name[8];
    std::snprintf(name, sizeof name, "F%03d", k);
    names.push_back(name);
  }
  engine::fill_slots(def.fldnam_01, names);
  engine::fill_slots(def.fldesc_01, names);
  engine::fill_slots(def.fldnam_02, names);
  engine::fill_slots(def.fldesc_02, names);
  return def;
}

int list_mode() {
  engine::ReportDefinition saved = wide_definition();
  const std::string first = "R00000.RPC";
  if (!kaveld::definitions::write_definition(first, saved).ok()) {
    std::fprintf(stderr, "saved_bench: %s could not be written\n", first.c_str());
    return 2;
  }
  // Created in an order the sort has to undo.
  for (int k = list_definitions - 1; k > 0; --k) {
    char name[16];
    std::snprintf(name, sizeof name, "R%05d.RPC", (k * 7919) % list_definitions);
    if (name != first) fs::copy_file(first, name, fs::copy_options::overwrite_existing);
  }

  std::vector<double> times;
  for (int round = 0; round < list_rounds; ++round) {
    Session s(keys::escape);
    engine::ReportContext context = s.context();
    const double start = wall_ms();
    kaveld::saved::usedef(context, [] {});
    times.push_back(s.backend->first_wait - start);
    if (!s.control.exit) return 1;
  }
  const double worst = *std::max_element(times.begin(), times.end());
  const bool met = worst < list_goal_ms;
  std::printf(
      "saved_bench list: %d definitions read, sorted and shown: first %.3f ms, median %.3f "
      "ms, max %.3f ms of %d rounds\n",
      list_definitions, times.front(), median(times), worst, list_rounds);
  std::printf("  goal: under %.0f ms: %s\n", list_goal_ms, met ? "met" : "MISSED");
  return 0;
}

int review_mode() {
  std::vector<double> times;
  Session s(keys::enter);
  for (int round = 0; round < review_rounds; ++round) {
    s.def = wide_definition();
    engine::ReportContext context = s.context();
    const double start = cpu_ms();
    kaveld::saved::review_screen(context);
    s.runtime->console().present();
    times.push_back(cpu_ms() - start);
  }
  const double worst = *std::max_element(times.begin(), times.end());
  const bool met = worst < review_goal_ms;
  std::printf(
      "saved_bench review: 33 columns a side, both pages drawn and presented: median %.4f "
      "ms, max %.4f ms of %d rounds\n",
      median(times), worst, review_rounds);
  std::printf("  goal: under %.0f ms: %s\n", review_goal_ms, met ? "met" : "MISSED");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode != "list" && mode != "review") {
    std::fprintf(stderr, "usage: saved_bench list|review\n");
    return 2;
  }
  char pattern[] = "/tmp/kaveld-saved-bench.XXXXXX";
  if (mkdtemp(pattern) == nullptr) {
    std::perror("saved_bench: mkdtemp");
    return 2;
  }
  const fs::path dir = pattern;
  fs::current_path(dir);
  const int status = mode == "list" ? list_mode() : review_mode();
  fs::current_path("/");
  fs::remove_all(dir);
  return status;
}
