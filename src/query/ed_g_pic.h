// ED_G_PIC: the input picture the query builder reads a comparison value with, fitting
// the field the value is compared with.
#pragma once

#include <string>
#include <string_view>

#include "platform/tables/work_areas.h"

namespace kaveld::query {

// A character field: "@KS" and the smaller of its width and 78 (an input field cleared by
// the first key, scrolling in that width). A numeric field: as many "9" as its default
// number text is long, with "." where that text has its point. Any other type: "".
std::string ed_g_pic(const platform::FieldInfo& field);
// The same for the field of the current work area named `fieldname`; "" when there is none.
std::string ed_g_pic(const platform::WorkArea& area, std::string_view fieldname);

}  // namespace kaveld::query
