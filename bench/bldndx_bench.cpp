// bldndx_bench FOLDER: the report index builder driven from the main menu as an operator
// would, headless: "Build Report Index", the folder's one table (INVOICE.DBF), CUSTNO then
// AMOUNT picked, no scope, "Y", the tag name AMTKEY, and the main menu left at once. Prints
// the time from the name's Enter to the main menu waiting again (the build), the tag's key
// as the written index holds it, and the process's peak memory beside the sorter's budget.
//
// The build changes the table's index, so FOLDER holds a copy; its configuration table is
// written when the folder has none. Every run replaces the tag the last one made.
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "app/app_context.h"
#include "app/startup.h"
#include "platform/index/cdx_file.h"
#include "platform/index/key_sorter.h"
#include "platform/index/tag_builder.h"
#include "platform/runtime/runtime.h"
#include "platform/screen/backend.h"
#include "platform/screen/keys.h"
#include "platform/tables/create_table.h"
#include "platform/tables/table.h"

namespace {

using namespace kaveld;
namespace keys = platform::keys;
using Clock = std::chrono::steady_clock;

constexpr const char* tag_name = "AMTKEY";

// Keys from a list; the time the tag name's Enter is taken and the time of the next wait.
class KeyBackend : public platform::Backend {
 public:
  std::deque<int> keys;
  std::size_t name_enter = 0;  // how many keys are left once the name's Enter is taken
  Clock::time_point entered{};
  Clock::time_point menu{};

  void present(const platform::Screen&) override {}
  int read_key(platform::KeyWait how, double) override {
    if (how == platform::KeyWait::poll) return 0;
    if (entered != Clock::time_point{} && menu == Clock::time_point{}) menu = Clock::now();
    if (keys.empty()) return keys::escape;
    const int k = keys.front();
    keys.pop_front();
    if (keys.size() == name_enter && entered == Clock::time_point{}) entered = Clock::now();
    return k;
  }
  void tone(double, double) override {}
  double now() override { return 0; }
  void pause(double) override {}
  bool animates() const override { return false; }
};

double peak_mib() {
  struct rusage u {};
  ::getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024.0;
}

bool write_configuration() {
  if (std::filesystem::exists("KAVELD.DBF")) return true;
  using platform::FieldDesc;
  const std::vector<FieldDesc> fields = {
      {"STR_TITLE", 'C', 40}, {"COL_BASE", 'C', 20},  {"COL_BACK", 'C', 20},
      {"COL_TITLE", 'C', 20}, {"COL_LASER", 'C', 20}, {"COL_ERROR", 'C', 20},
      {"LOG_TEST", 'L', 1},   {"LOG_BLDNDX", 'L', 1}, {"LOG_SAVQRY", 'L', 1}};
  if (!platform::create_table("KAVELD.DBF", fields).ok()) return false;
  platform::OpenResult opened = platform::Table::open("KAVELD.DBF", false, false);
  if (!opened.table) return false;
  using platform::Value;
  opened.table->append({Value::of_text("Index builder benchmark"), Value::of_text("GR+/B,W+/R"),
                        Value::of_text("W/G"), Value::of_text("BG+/N"), Value::of_text("W+/B"),
                        Value::of_text("W+*/R"), Value::of_logical(false), Value::of_logical(true),
                        Value::of_logical(false)});
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: bldndx_bench FOLDER (holding INVOICE.DBF)\n");
    return 2;
  }
  if (::chdir(argv[1]) != 0 || !write_configuration()) {
    std::fprintf(stderr, "bldndx_bench: cannot prepare %s\n", argv[1]);
    return 1;
  }
  auto made = std::make_unique<KeyBackend>();
  KeyBackend& backend = *made;
  // Main menu: Build Report Index; the table list: INVOICE.DBF; CUSTNO, AMOUNT (three
  // below it), F10; no scope; create now; the name; then Exit Report Writer.
  backend.keys = {keys::down,  keys::down,  keys::down, keys::down, keys::enter,
                  keys::enter, keys::enter, keys::down, keys::down, keys::down,
                  keys::enter, keys::f10,   'N',        'Y'};
  for (const char* c = tag_name; *c; ++c) backend.keys.push_back(*c);
  backend.keys.push_back(keys::enter);
  backend.keys.push_back(keys::end);
  backend.keys.push_back(keys::enter);
  backend.name_enter = 2;

  platform::Runtime runtime(std::move(made));
  const int status = app::dmain(runtime, app::available_dialogues(), std::cerr);
  if (status != app::dmain_left || backend.menu == Clock::time_point{}) {
    std::fprintf(stderr, "bldndx_bench: the dialogue did not come back to the main menu\n");
    return 1;
  }
  const double seconds = std::chrono::duration<double>(backend.menu - backend.entered).count();
  try {
    auto file = platform::CdxFile::open(platform::index_path_for("INVOICE.DBF").string());
    const int t = file->find_tag(tag_name);
    if (t < 0) {
      std::fprintf(stderr, "bldndx_bench: no tag %s written\n", tag_name);
      return 1;
    }
    std::printf(
        "tag %s on %s built from the dialogue in %.3f s; peak %.1f MiB, sort budget "
        "%zu MiB\n",
        tag_name, file->tags()[static_cast<std::size_t>(t)].key_text.c_str(), seconds, peak_mib(),
        platform::default_sort_budget >> 20);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bldndx_bench: %s\n", e.what());
    return 1;
  }
  return 0;
}
