// A design step under test: a recording backend that also counts error beeps, a headless
// runtime over it in a scratch folder, the toolkit, a configuration with recognisable
// colours, the report definition and control flags, and the design session the steps
// share. The backend can also change the folder between two keys (act). F3 can be bound to a
// restart that does what the main loop's does to a step: the flag set, the read in progress ended,
// every table closed.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "designer/design_session.h"
#include "engine/report_config.h"
#include "engine/report_context.h"
#include "platform/runtime/runtime.h"
#include "platform/screen/keys.h"
#include "ui/dialogue_tables.h"
#include "ui/in_dir.h"
#include "ui/recording_backend.h"
#include "ui/screen_frame.h"
#include "ui/toolkit.h"

namespace kaveld::designer::testing {

namespace keys = platform::keys;
using ui::testing::text_at;

// What a timed message box reads as its time running out.
inline constexpr int timeout = 0;

// In the key queue: the next of the backend's actions is done (as another workstation
// would change a folder between two keys), and the read goes on with the next key.
inline constexpr int act = -100000;

class BeepingBackend : public ui::testing::RecordingBackend {
 public:
  int beeps = 0;
  std::deque<std::function<void()>> actions;
  void tone(double, double) override { ++beeps; }
  int read_key(platform::KeyWait how, double seconds) override {
    while (how != platform::KeyWait::poll && !keys.empty() && keys.front() == act) {
      keys.pop_front();
      actions.front()();
      actions.pop_front();
    }
    return RecordingBackend::read_key(how, seconds);
  }
};

class DesignTest : public ::testing::Test {
 protected:
  DesignTest()
      : backend_(new BeepingBackend), runtime_(std::unique_ptr<platform::Backend>(backend_)) {
    config.frame.plogo = "KAVELD TEST";
    config.frame.c_base = "GR+/B,W+/R";
    config.frame.c_back = "W/R";
    config.frame.c_logo = "W+/BG";
    toolkit_.initsup();
    toolkit_.settings().c_base = config.frame.c_base;
    toolkit_.settings().c_back = config.frame.c_back;
    toolkit_.settings().c_popcol = config.frame.c_base;
  }
  ~DesignTest() override { runtime_.areas().close_all(); }

  platform::Runtime& runtime() { return runtime_; }
  platform::Console& console() { return runtime_.console(); }
  platform::Screen& screen() { return runtime_.screen(); }
  BeepingBackend& backend() { return *backend_; }
  ui::Toolkit& toolkit() { return toolkit_; }

  void press(std::initializer_list<int> codes) {
    for (int code : codes) backend_->keys.push_back(code);
  }
  void type(std::string_view text) {
    for (char c : text) backend_->keys.push_back(static_cast<unsigned char>(c));
  }
  // The screen shown when the step waited for a key, `back` waits before the last one.
  const platform::Screen& waited_on(std::size_t back = 0) const {
    return backend_->shown.at(backend_->shown.size() - 1 - back);
  }
  // The first screen shown whose row holds `text`.
  const platform::Screen* first_showing(int row, std::string_view text) const {
    for (const platform::Screen& shown : backend_->shown)
      if (shown.row_text(row).find(text) != std::string::npos) return &shown;
    return nullptr;
  }

  // F3 restarts the design, as the main loop's handler does it.
  void bind_restart() {
    runtime_.keyboard().set_hotkey(keys::f3, [this](std::string_view, int, std::string_view) {
      control.redo = true;
      ui::clear_gets(runtime_);
      runtime_.areas().close_all();
    });
  }

  // A table of the fields in the current work area with one record, left open there.
  void table(const std::string& name, const std::vector<platform::FieldDesc>& fields,
             const std::vector<platform::Value>& record = {}) {
    ui::testing::make_table(runtime_, name, fields,
                            record.empty() ? std::vector<std::vector<platform::Value>>{}
                                           : std::vector<std::vector<platform::Value>>{record});
  }

  static std::vector<std::string> used(const engine::ColumnTable& table) {
    std::vector<std::string> out;
    for (const auto& slot : table)
      if (slot) out.push_back(*slot);
    return out;
  }

 private:
  ui::testing::InScratchDir dir_;  // first: the tables close before the folder goes
  BeepingBackend* backend_;
  platform::Runtime runtime_;
  ui::Toolkit toolkit_{runtime_.console()};

 protected:
  engine::ReportConfig config;
  engine::ReportDefinition def;
  engine::ReportControl control;
  engine::ReportContext context{runtime_, toolkit_, config, def, control};
  DesignSession session{context};
};

}  // namespace kaveld::designer::testing
