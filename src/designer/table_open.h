// What the primary and the secondary step share once a table is chosen: opening it in its
// work area, and settling its controlling tag with the tag chooser.
#pragma once

#include <string>

#include "designer/design_session.h"

namespace kaveld::designer {

// Opens `name` in `area`, shared and read-only, with the first tag of its index (when it
// has one) as the controlling order, and selects the area; true when it opened. A table
// that cannot be opened (held exclusively elsewhere, unreadable, damaged, its index
// damaged) goes through FAIL: the message naming it, every table closed, a restart asked
// for.
bool open_table(DesignSession& session, int area, const std::string& name);

// The tag chooser on the current work area's index. The chosen tag's name, made the
// controlling order; "" when the table has no tags or the chooser was left with Escape
// (natural order then), or when a restart is pending.
std::string choose_tag(DesignSession& session);

}  // namespace kaveld::designer
