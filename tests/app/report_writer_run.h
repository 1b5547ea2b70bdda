// The report writer run in-process for the tests: DMAIN on a backend that takes its keys
// from a queue and keeps the screen of every read that waited, in a folder made the
// current directory (a copy of demo/, or one with a configuration table of the test's own).
#pragma once

#include <climits>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/app_context.h"
#include "platform/runtime/runtime.h"
#include "platform/screen/backend.h"
#include "platform/screen/screen.h"
#include "support/test_support.h"

namespace kaveld::app::testing {

// In the key queue: the timed wait in progress passes without a key.
inline constexpr int timeout = INT_MIN;

struct Wait {
  platform::Screen screen;  // as presented when the read began to wait
  platform::KeyWait how;
  double seconds;  // the limit of a timed wait
};

class WaitingBackend : public platform::Backend {
 public:
  std::deque<int> keys;
  std::vector<Wait> waits;
  std::vector<std::pair<double, double>> tones;

  void present(const platform::Screen& screen) override { shown_ = screen; }
  int read_key(platform::KeyWait how, double seconds) override;
  void tone(double frequency, double duration) override { tones.emplace_back(frequency, duration); }
  double now() override { return clock_; }
  void pause(double seconds) override { clock_ += seconds; }
  bool animates() const override { return false; }

 private:
  platform::Screen shown_;
  double clock_ = 0;
};

// A folder made the current directory while the object lives.
class InFolder {
 public:
  InFolder();
  ~InFolder();
  InFolder(const InFolder&) = delete;
  InFolder& operator=(const InFolder&) = delete;
  const std::filesystem::path& path() const { return dir_.path(); }
  std::filesystem::path operator/(const std::string& name) const { return dir_ / name; }
  // The shipped demo folder's files copied in.
  void copy_demo() const;

 private:
  kaveld::testing::ScratchDir dir_;
  std::filesystem::path previous_;
};

// The nine values of a configuration table, as the tests write them.
struct ConfigurationRecord {
  std::string title = "Test Reports";
  std::string base = "GR+/B,W+/R";
  std::string back = "W/G";
  std::string logo = "BG+/N";
  std::string laser = "W+/B";
  std::string error = "W+*/R";
  bool test = false;
  bool allow = true;
  bool savq = true;
};

// Writes "KAVELD.DBF" with one record (none when `record` is empty) into the current
// directory.
void write_configuration(const std::optional<ConfigurationRecord>& record);

// One run of DMAIN over the keys.
struct ReportWriterRun {
  explicit ReportWriterRun(std::deque<int> keys);
  // DMAIN with the dialogues; the status, or 3 when the keys ran out while it waited.
  int run(const Dialogues& dialogues = {});

  WaitingBackend* backend;
  std::optional<platform::Runtime> runtime;
  std::ostringstream err;
  bool keys_ran_out = false;

  const std::vector<Wait>& waits() const { return backend->waits; }
  const platform::Screen& screen() { return runtime->screen(); }
};

// The characters of `width` cells from (row, col).
std::string text_at(const platform::Screen& screen, int row, int col, int width);
// A UTF-8 text in code page 437 bytes (box characters and all).
std::string cp437(const std::string& utf8);

}  // namespace kaveld::app::testing
