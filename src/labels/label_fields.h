// The field list and the help of the label contents form.
#pragma once

#include <string>
#include <string_view>

#include "platform/tables/work_areas.h"
#include "ui/toolkit.h"

namespace kaveld::labels {

// LFIELDS(title): the chosen field name of the current work area's table, "" on Escape or
// when no table is open there. The list stands in a box over columns 30-50 centred on
// row 12, as deep as half the fields above and below (rows 2 to 22 at most), the title
// in brackets on its top border.
std::string lfields(ui::Toolkit& toolkit, platform::WorkAreas& areas, std::string_view title);

// What F2 types for a field: str() of a number, dtoc() of a date, YES or NO for a logical,
// the name of a character field; "" for a memo, which a label cannot hold.
std::string field_text(const platform::FieldInfo& field);

// LABHELP: the help box of the contents form, until a key.
void labhelp(ui::Toolkit& toolkit);

}  // namespace kaveld::labels
