// A backend for the toolkit tests: keys from a queue, and a record of what the toolkit
// showed (every screen presented), paused and read, so a test can look at the screen a
// dialogue waited on and at each step of an animation.
#pragma once

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "platform/screen/backend.h"
#include "platform/screen/console.h"
#include "platform/screen/screen.h"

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

}  // namespace kaveld::ui::testing
