// A runtime context over the recording backend for the dialogue tests: keys queued by the
// test, the screens the dialogue waited on, a toolkit on the runtime's console, and a
// scratch folder as the current directory (tables, files and CDIR stay inside it).
#pragma once

#include <memory>
#include <string>

#include "platform/runtime/runtime.h"
#include "platform/screen/screen.h"
#include "ui/in_dir.h"
#include "ui/recording_backend.h"
#include "ui/toolkit.h"

namespace kaveld::ui::testing {

class DialogueRuntime {
 public:
  DialogueRuntime()
      : backend_(new RecordingBackend), runtime_(std::unique_ptr<platform::Backend>(backend_)) {
    screen().fill(0, 0, platform::Screen::max_row, platform::Screen::max_col, '.', 0x1E);
    runtime_.console().setcolor("W/B,GR+/R");
    toolkit_.initsup();
    before_ = screen().save(0, 0, 24, 79);
  }

  platform::Runtime& runtime() { return runtime_; }
  platform::Console& console() { return runtime_.console(); }
  platform::Screen& screen() { return runtime_.screen(); }
  Toolkit& toolkit() { return toolkit_; }
  RecordingBackend& backend() { return *backend_; }
  const std::filesystem::path& dir() const { return dir_.path(); }

  // The screen the dialogue showed when it waited for its last key (the n-th from the
  // end with `back` > 0).
  const platform::Screen& waited_on(std::size_t back = 0) const {
    return backend_->shown.at(backend_->shown.size() - 1 - back);
  }
  // Whether the screen is as it was when the fixture was made.
  bool screen_as_before() { return runtime_.screen().save(0, 0, 24, 79) == before_; }
  // The screen as it is now becomes the one screen_as_before() compares with.
  void mark_screen() { before_ = screen().save(0, 0, 24, 79); }

 private:
  InScratchDir dir_;  // first: the runtime's tables close before the folder goes
  RecordingBackend* backend_;
  platform::Runtime runtime_;
  Toolkit toolkit_{runtime_.console()};
  std::string before_;
};

}  // namespace kaveld::ui::testing
