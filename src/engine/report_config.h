// The report writer's configuration: read once at start-up, from the configuration file
// or its defaults, and never changed afterwards. Every dialogue reads it through its
// context (report_context.h).
#pragma once

#include "ui/screen_frame.h"

namespace kaveld::engine {

struct ReportConfig {
  ui::FrameStyle frame;  // the title line and the colour roles of every screen
  bool allow = false;    // the index builder of the main menu is enabled
  bool savq = false;     // the query builder may save queries
};

}  // namespace kaveld::engine
