// The text file viewer over a file of any size: how long each key takes to be answered
// (from the key's delivery until the viewer waits for the next one, the screen drawn), and
// the peak memory, which must not grow with the file. The keys: End, PgUp 100 times, Home,
// Escape, in the report window (2, 2)-(22, 78). "open" is the time from the call until the
// viewer first waits (the file opened and the first page read).
// Prints the file's size, max and median milliseconds per key, the rows the keys led to
// (so a fast wrong answer shows), peak RSS, and whether every key stayed under 10 ms.
//
//   viewer_bench FILE
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/screen/console.h"
#include "platform/screen/keys.h"
#include "ui/fileread.h"
#include "ui/toolkit.h"

namespace keys = kaveld::platform::keys;
using kaveld::platform::KeyWait;
using kaveld::platform::Screen;
using Clock = std::chrono::steady_clock;

namespace {

constexpr double goal_ms = 10.0;
constexpr int pgups = 100;

struct Step {
  const char* name;
  int key;
};

// Delivers the keys and times each from its delivery to the next wait.
class TimingBackend : public kaveld::platform::Backend {
 public:
  explicit TimingBackend(std::vector<Step> steps) : steps_(std::move(steps)) {}

  void start() { last_ = Clock::now(); }
  void present(const Screen& screen) override { screen_ = &screen; }
  int read_key(KeyWait how, double) override {
    if (how == KeyWait::poll) return 0;
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - last_).count();
    times_[next_ == 0 ? "open" : steps_[next_ - 1].name].push_back(ms);
    if (next_ > 0) rows_after_[steps_[next_ - 1].name] = shown_rows();
    if (next_ >= steps_.size()) throw kaveld::platform::ScriptEnded{};
    last_ = Clock::now();
    return steps_[next_++].key;
  }
  void tone(double, double) override {}
  double now() override { return 0; }
  void pause(double) override {}
  bool animates() const override { return false; }

  const std::map<std::string, std::vector<double>>& times() const { return times_; }
  const std::map<std::string, std::string>& rows_after() const { return rows_after_; }

 private:
  // The first and last rows of the text area, trimmed.
  std::string shown_rows() const {
    auto row = [&](int r) {
      std::string text = screen_->row_text(r).substr(3, 75);
      text.erase(text.find_last_not_of(' ') + 1);
      return text.substr(0, 40);
    };
    return "top \"" + row(3) + "\", bottom \"" + row(19) + "\"";
  }

  std::vector<Step> steps_;
  std::size_t next_ = 0;
  const Screen* screen_ = nullptr;
  Clock::time_point last_;
  std::map<std::string, std::vector<double>> times_;
  std::map<std::string, std::string> rows_after_;
};

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: viewer_bench FILE\n");
    return 2;
  }
  const std::string file = argv[1];
  std::error_code error;
  const auto size = std::filesystem::file_size(file, error);
  if (error) {
    std::fprintf(stderr, "viewer_bench: %s: %s\n", file.c_str(), error.message().c_str());
    return 2;
  }
  std::vector<Step> steps = {{"End", keys::end}};
  for (int i = 0; i < pgups; ++i) steps.push_back({"PgUp", keys::pgup});
  steps.push_back({"Home", keys::home});
  steps.push_back({"Escape", keys::escape});

  TimingBackend backend(steps);
  kaveld::platform::Console console(backend);
  kaveld::ui::Toolkit toolkit(console);
  toolkit.initsup();
  backend.start();
  const auto result = kaveld::ui::fileread(toolkit, 2, 2, 22, 78, file);
  if (result != kaveld::ui::FilereadResult::done) {
    std::fprintf(stderr, "viewer_bench: %s was not shown\n", file.c_str());
    return 1;
  }

  std::printf("viewer_bench %s: %ju bytes\n", file.c_str(), static_cast<std::uintmax_t>(size));
  bool met = true;
  for (const char* name : {"open", "End", "PgUp", "Home"}) {
    const std::vector<double>& t = backend.times().at(name);
    const double max = *std::max_element(t.begin(), t.end());
    if (std::string(name) != "open") met = met && max < goal_ms;
    std::printf("  %-5s %3zu key%s  max %8.3f ms  median %8.3f ms\n", name, t.size(),
                t.size() == 1 ? " " : "s", max, median(t));
  }
  for (const char* name : {"End", "PgUp", "Home"})
    std::printf("  after %-4s %s\n", name, backend.rows_after().at(name).c_str());
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("  peak RSS %.1f MiB\n", static_cast<double>(usage.ru_maxrss) / 1024);
  std::printf("  goal: every key under %.0f ms: %s\n", goal_ms, met ? "met" : "MISSED");
  return 0;
}
