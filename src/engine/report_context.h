// What every dialogue is handed: the runtime, the screen toolkit, the configuration
// (read-only), the report definition and the main loop's control flags. The owners of the
// last three (the main loop, a batch command) outlive every context made of them.
//
// A restart (F3) can close every table from inside any wait: a dialogue keeps no pointer
// or reference into a work area across a wait and looks the area up again afterwards,
// and returns as soon as it sees `control.redo`.
#pragma once

#include "engine/report_config.h"
#include "engine/report_control.h"
#include "engine/report_definition.h"
#include "platform/runtime/runtime.h"
#include "ui/toolkit.h"

namespace kaveld::engine {

struct ReportContext {
  platform::Runtime& runtime;
  ui::Toolkit& toolkit;
  const ReportConfig& config;
  ReportDefinition& def;
  ReportControl& control;

  platform::Console& console() { return runtime.console(); }
  platform::Keyboard& keyboard() { return runtime.keyboard(); }
  const ui::FrameStyle& frame() const { return config.frame; }
};

}  // namespace kaveld::engine
