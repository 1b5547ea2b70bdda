// query_bench count TABLE: the query builder's own count of
//   AMOUNT > 500 .AND. CUSTNO >= "050000"
// over TABLE, driven headless by keys (Count, the key that closes its window, Quit), the
// progress written at every match; prints the time around the count.
//
// query_bench viewer: the record viewer's work on a table of 255 fields (made in a
// scratch folder): each next match (N) and each page of fields, timed one by one in the
// thread's processor time (the work, not the waits of a loaded machine); prints the
// slowest of each and whether it stayed under 1 ms.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/index/area_index.h"
#include "platform/runtime/runtime.h"
#include "platform/screen/keys.h"
#include "platform/tables/create_table.h"
#include "query/query_builder.h"
#include "query/viewer_page.h"
#include "ui/toolkit.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace kaveld;

// The processor time this thread has used, in milliseconds.
double work_ms() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Keys from a list; the time the count's "Press a key" wait is reached is noted.
class KeyBackend : public platform::Backend {
 public:
  std::deque<int> keys;
  Clock::time_point count_asked{};
  Clock::time_point count_ended{};
  void present(const platform::Screen&) override {}
  int read_key(platform::KeyWait how, double) override {
    if (how == platform::KeyWait::poll || keys.empty())
      return how == platform::KeyWait::poll ? 0 : 27;
    const int k = keys.front();
    keys.pop_front();
    if (k == 'C') count_asked = Clock::now();
    if (k == platform::keys::enter) count_ended = Clock::now();
    return k;
  }
  void tone(double, double) override {}
  double now() override { return 0; }
  void pause(double) override {}
  bool animates() const override { return false; }
};

int count(const char* table) {
  auto owned = std::make_unique<KeyBackend>();
  KeyBackend& backend = *owned;
  platform::Runtime runtime(std::move(owned));
  ui::Toolkit toolkit(runtime.console());
  toolkit.initsup();
  std::string message;
  if (!runtime.areas().use(table, false, "", 1, true, &message)) {
    std::fprintf(stderr, "query_bench: %s\n", message.c_str());
    return 1;
  }
  backend.keys = {'C', platform::keys::enter, 'Q'};
  query::QueryContext context{runtime, toolkit, false};
  query::query(context, " (AMOUNT > 500 .AND. CUSTNO >= \"050000\")");
  const double ms =
      std::chrono::duration<double, std::milli>(backend.count_ended - backend.count_asked).count();
  std::printf("count: %.1f ms from the choice to the count's last key\n", ms);
  return 0;
}

int viewer() {
  const auto dir =
      std::filesystem::temp_directory_path() / ("query_bench." + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::filesystem::current_path(dir);
  std::vector<platform::FieldDesc> fields;
  for (int k = 1; k <= 255; ++k)
    fields.push_back({"F" + std::to_string(k), k % 3 ? 'C' : 'N', 10, 0});
  if (!platform::create_table("WIDE.DBF", fields).ok()) return 1;
  auto owned = std::make_unique<KeyBackend>();
  platform::Runtime runtime(std::move(owned));
  std::string message;
  if (!runtime.areas().use("WIDE.DBF", false, "", 1, false, &message)) return 1;
  platform::WorkArea& area = runtime.areas().current();
  for (int r = 1; r <= 5000; ++r) {
    std::vector<platform::Value> values;
    for (int k = 1; k <= 255; ++k)
      values.push_back(k % 3 ? platform::Value::of_text("R" + std::to_string(r))
                             : platform::Value::of_number(r % 100, 10, 0));
    area.table->append(values);
  }
  // Every 100th record matches: F3 (a number) is r % 100.
  std::string error;
  auto condition = platform::CompiledExpr::compile("F3 = 0", runtime.expr(), &error);
  const auto holds = [&] { return condition->evaluate().logical; };
  double slowest_next = 0, slowest_page = 0;
  std::string line;
  platform::Value value;
  area.locate(holds);
  int matches = 0;
  for (bool found = true; found; ++matches) {
    const double t0 = work_ms();
    found = area.continue_locate(holds);
    if (found) query::show_viewer_page(runtime.console(), area, runtime.settings(), 1, line, value);
    slowest_next = std::max(slowest_next, work_ms() - t0);
    for (int first = 16; found && first <= 255; first += query::viewer_rows) {
      const double p0 = work_ms();
      query::show_viewer_page(runtime.console(), area, runtime.settings(), first, line, value);
      slowest_page = std::max(slowest_page, work_ms() - p0);
    }
  }
  runtime.areas().close_all();
  std::filesystem::current_path("/");
  std::filesystem::remove_all(dir);
  const bool met = slowest_next < 1 && slowest_page < 1;
  std::printf(
      "viewer: %d matches, slowest next match %.3f ms, slowest page %.3f ms (goal < 1 ms: %s)\n",
      matches, slowest_next, slowest_page, met ? "met" : "MISSED");
  return met ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string what = argc > 1 ? argv[1] : "";
  if (what == "count" && argc == 3) return count(argv[2]);
  if (what == "viewer" && argc == 2) return viewer();
  std::fprintf(stderr, "usage: query_bench count TABLE | query_bench viewer\n");
  return 2;
}
