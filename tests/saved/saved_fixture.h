// The saved reports under test: a headless runtime in a scratch folder over a backend
// that records every screen presented and can do something to the folder between two
// keys (as another workstation would while a list is shown), the toolkit, a
// configuration with recognisable colours, and the definition and flags they work on.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "definitions/definition_file.h"
#include "engine/report_config.h"
#include "engine/report_context.h"
#include "platform/runtime/runtime.h"
#include "ui/in_dir.h"
#include "ui/recording_backend.h"
#include "ui/toolkit.h"

namespace kaveld::saved::testing {

// In the key queue: a timed wait (a message box) passes without a key.
inline constexpr int timeout = 0;
// In the key queue: the next action is done, and the read goes on with the next key.
inline constexpr int act = -100000;

class ActingBackend : public ui::testing::RecordingBackend {
 public:
  std::deque<std::function<void()>> actions;
  int beeps = 0;

  int read_key(platform::KeyWait how, double seconds) override {
    while (how != platform::KeyWait::poll && !keys.empty() && keys.front() == act) {
      keys.pop_front();
      actions.front()();
      actions.pop_front();
    }
    return RecordingBackend::read_key(how, seconds);
  }
  void tone(double, double) override { ++beeps; }
};

class SavedTest : public ::testing::Test {
 protected:
  SavedTest()
      : backend_(new ActingBackend), runtime_(std::unique_ptr<platform::Backend>(backend_)) {
    config.frame.plogo = "KAVELD TEST";
    config.frame.c_base = "GR+/B,W+/R";
    config.frame.c_back = "W/R";
    config.frame.c_logo = "W+/BG";
    toolkit_.initsup();
    toolkit_.settings().c_popcol = config.frame.c_base;
  }
  ~SavedTest() override { runtime_.areas().close_all(); }

  platform::Runtime& runtime() { return runtime_; }
  platform::Screen& screen() { return runtime_.screen(); }
  ActingBackend& backend() { return *backend_; }

  void press(std::initializer_list<int> codes) {
    for (int code : codes) backend_->keys.push_back(code);
  }
  // What the main loop's reset does to the definition and the flags the round reads.
  void initglob() {
    runtime_.areas().close_all();
    def = engine::ReportDefinition{};
    control.redo = false;
  }
  // The first screen presented after `from` whose rows hold `text`, or nullptr.
  const platform::Screen* shown_with(std::string_view text, std::size_t from = 0) const {
    for (std::size_t i = from; i < backend_->shown.size(); ++i)
      for (int row = 0; row < platform::Screen::rows; ++row)
        if (backend_->shown[i].row_text(row).find(text) != std::string::npos)
          return &backend_->shown[i];
    return nullptr;
  }

  // A one-table definition on TABLE.DBF with the columns given, saved as `name`.
  static void save_definition(const std::string& name,
                              std::initializer_list<std::string_view> columns,
                              const std::string& description = "A REPORT") {
    engine::ReportDefinition d;
    d.rtype = "S1";
    d.db_count = 1;
    d.rdesc = description;
    d.dbf01 = "TABLE.DBF";
    engine::fill_slots(d.fldnam_01, columns);
    engine::fill_slots(d.fldesc_01, columns);
    const platform::Status saved = definitions::write_definition(name, d);
    ASSERT_TRUE(saved.ok()) << saved.message();
  }

 private:
  ui::testing::InScratchDir dir_;
  ActingBackend* backend_;
  platform::Runtime runtime_;
  ui::Toolkit toolkit_{runtime_.console()};

 protected:
  engine::ReportConfig config;
  engine::ReportDefinition def;
  engine::ReportControl control;
  engine::ReportContext context{runtime_, toolkit_, config, def, control};
};

}  // namespace kaveld::saved::testing
