// A backend for the toolkit tests: keys from a queue, and a record of what the toolkit
// showed (every screen presented), paused and read, so a test can look at the screen a
// dialogue waited on and at each step of an animation.
#pragma once

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/screen/backend.h"
#include "platform/screen/console.h"
#include "platform/screen/screen.h"
#include "ui/toolkit.h"

namespace kaveld::ui::testing {

class RecordingBackend : public platform::Backend {
 public:
  // Keys for reads that wait; a timed wait with none left times out, a wait without a
  // time limit ends the test's dialogue with ScriptEnded.
  std::deque<int> keys;
  bool animating = false;

  // The screens presented, oldest first.
  std::vector<platform::Screen> shown;
  double paused = 0;
  int pauses = 0;
  std::vector<std::pair<platform::KeyWait, double>> reads;

  void present(const platform::Screen& screen) override { shown.push_back(screen); }
  int read_key(platform::KeyWait how, double seconds) override {
    reads.emplace_back(how, seconds);
    if (how == platform::KeyWait::poll) return 0;
    if (keys.empty()) {
      if (how == platform::KeyWait::timed) return 0;
      throw platform::ScriptEnded{};
    }
    const int code = keys.front();
    keys.pop_front();
    return code;
  }
  void tone(double, double) override {}
  double now() override { return paused; }
  void pause(double seconds) override {
    paused += seconds;
    ++pauses;
  }
  bool animates() const override { return animating; }
};

// The characters of `width` cells of a row from `col` on.
inline std::string text_at(const platform::Screen& screen, int row, int col, int width) {
  return screen.row_text(row).substr(static_cast<std::size_t>(col),
                                     static_cast<std::size_t>(width));
}

// A toolkit over a recording backend, on a screen of dots in yellow on blue with the colour
// "W/B,GR+/R" current, so a dialogue's cells stand out and what it leaves behind shows.
class ToolkitScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    screen().fill(0, 0, platform::Screen::max_row, platform::Screen::max_col, '.', 0x1E);
    console_.setcolor("W/B,GR+/R");
    toolkit_.initsup();
    before_ = screen().save(0, 0, 24, 79);
  }
  platform::Screen& screen() { return console_.screen(); }
  // The screen the dialogue showed when it waited for its key.
  const platform::Screen& waited_on() { return backend_.shown.back(); }
  bool screen_as_before() { return screen().save(0, 0, 24, 79) == before_; }

  RecordingBackend backend_;
  platform::Console console_{backend_};
  Toolkit toolkit_{console_};
  std::string before_;
};

}  // namespace kaveld::ui::testing
