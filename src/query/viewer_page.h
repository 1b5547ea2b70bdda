// The record viewer's page: what one match looks like on screen, and which fields the
// next page shows. Apart from the builder so that a benchmark can time a page alone.
//
//   (3, 12)   "RECORD " + the record number, 10 wide, + " ]"
//   rows 4-19 blanked in columns 11-69; from row 4, column 12, up to 15 fields: the name
//             padded to 20, then " (MEMO FIELD)" or a blank and the first 35 characters
//             of the value as text
//   (20, 12)  the legend, on the window's bottom border
#pragma once

#include <string>

#include "platform/base/settings.h"
#include "platform/base/value.h"
#include "platform/screen/console.h"
#include "platform/tables/work_areas.h"

namespace kaveld::query {

inline constexpr int viewer_rows = 15;

std::string viewer_legend();

// The first field shown after `key` on a page starting at `first` of a table of `fields`
// fields: Up goes back 20 fields (not below 1), Down to the field after the last one shown
// (to 1 after the last field); other keys keep the page.
int viewer_first_after(int first, int fields, int key);

// Writes the current record's page from field `first`; `line` and `value` are scratch
// space kept by the caller between pages.
void show_viewer_page(platform::Console& console, platform::WorkArea& area,
                      const platform::Settings& settings, int first, std::string& line,
                      platform::Value& value);

}  // namespace kaveld::query
