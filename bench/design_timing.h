// What the designer's benchmarks share: a backend that delivers a script of keys and
// charges the work after each key, up to the next wait with its screen presented, to the
// dialogue the key was typed into; the thread's CPU clock; and the table of 255 fields
// they design on. The saved reports' benchmark takes its clocks from here too.
#pragma once

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/screen/backend.h"
#include "platform/screen/screen.h"
#include "platform/tables/create_table.h"

namespace kaveld::bench {

inline double cpu_ms() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

inline double wall_ms() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

inline double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

inline constexpr int wide_field_count = 255;

// Fields F001 ... F255: every third a number, the rest text.
inline std::vector<platform::FieldDesc> wide_fields() {
  std::vector<platform::FieldDesc> out;
  for (int k = 1; k <= wide_field_count; ++k) {
    char name[8];
    std::snprintf(name, sizeof name, "F%03d", k);
    if (k % 3 == 0)
      out.push_back({name, 'N', 8, 2});
    else
      out.push_back({name, 'C', 6});
  }
  return out;
}

// One key of a script and the dialogue it is typed into.
struct Key {
  std::string dialogue;
  int code;
};

// The keys of `codes`, all typed into `dialogue`.
inline std::vector<Key> typed_into(const std::string& dialogue, const std::vector<int>& codes) {
  std::vector<Key> out;
  for (int code : codes) out.push_back({dialogue, code});
  return out;
}

// A presented screen is copied, as a backend that keeps the last frame does.
class TimingBackend : public platform::Backend {
 public:
  void start(std::vector<Key> script) {
    script_ = std::move(script);
    next_ = 0;
    last_ = cpu_ms();
  }
  // The work after the last key, up to the dialogue's return.
  void finish() {
    if (next_ > 0) times_[script_[next_ - 1].dialogue].push_back(cpu_ms() - last_);
  }
  bool used_up() const { return next_ == script_.size(); }
  // When the first wait began (wall clock), -1 before it.
  double first_wait() const { return first_wait_; }
  const std::map<std::string, std::vector<double>>& times() const { return times_; }

  void present(const platform::Screen& screen) override { frame_ = screen.save(0, 0, 24, 79); }
  int read_key(platform::KeyWait how, double) override {
    if (how == platform::KeyWait::poll) return 0;
    const double now = cpu_ms();
    if (first_wait_ < 0) first_wait_ = wall_ms();
    if (next_ > 0) times_[script_[next_ - 1].dialogue].push_back(now - last_);
    if (next_ >= script_.size()) throw platform::ScriptEnded{};
    last_ = cpu_ms();
    return script_[next_++].code;
  }
  void tone(double, double) override {}
  double now() override { return 0; }
  void pause(double) override {}
  bool animates() const override { return false; }

 private:
  std::vector<Key> script_;
  std::size_t next_ = 0;
  double last_ = 0;
  double first_wait_ = -1;
  std::string frame_;
  std::map<std::string, std::vector<double>> times_;
};

// One line per dialogue: its keys, the slowest and the median time per key; true when
// every key stayed under `goal_ms`.
inline bool print_times(const TimingBackend& backend, const std::vector<const char*>& dialogues,
                        double goal_ms) {
  bool met = true;
  for (const char* name : dialogues) {
    const auto found = backend.times().find(name);
    if (found == backend.times().end()) continue;
    const std::vector<double>& t = found->second;
    const double max = *std::max_element(t.begin(), t.end());
    met = met && max < goal_ms;
    std::printf("  %-10s %4zu keys  max %7.3f ms  median %7.3f ms\n", name, t.size(), max,
                median(t));
  }
  std::printf("  goal: every key under %.0f ms of work: %s\n", goal_ms, met ? "met" : "MISSED");
  return met;
}

}  // namespace kaveld::bench
