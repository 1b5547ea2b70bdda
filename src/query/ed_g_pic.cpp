/*
 * Derives an entry picture from a field's type, width and decimals; the overload taking a name
 * finds the field first.
 */
#include "query/ed_g_pic.h"

#include <algorithm>

namespace kaveld::query {

std::string ed_g_pic(const platform::FieldInfo& field) {
  if (field.type == 'C') return "@KS" + std::to_string(std::min(field.width, 78));
  if (field.type != 'N') return {};
  std::string picture(static_cast<std::size_t>(std::max(field.width, 1)), '9');
  // Width 8 with 2 decimals gives 99999.99, the point at index 5.
  if (field.decimals > 0 && field.decimals + 1 < field.width)
    picture[picture.size() - static_cast<std::size_t>(field.decimals) - 1] = '.';
  return picture;
}

std::string ed_g_pic(const platform::WorkArea& area, std::string_view fieldname) {
  const int position = area.field_position(fieldname);
  if (position == 0) return {};
  return ed_g_pic(area.afields().at(static_cast<std::size_t>(position - 1)));
}

}  // namespace kaveld::query
