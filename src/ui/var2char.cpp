/*
 * Turns the text of an expression into its printed value: one call to the type test yields the
 * value, which is then formatted by its type.
 */
#include "ui/var2char.h"

#include "platform/expr/value_text.h"

namespace kaveld::ui {

using platform::ValueType;

// Every character but the first point becomes a 9, a sign included: "-12.50" gives "999.99", just
// as wide.
std::string number_picture(std::string_view default_text) {
  std::string picture(default_text.size(), '9');
  const std::size_t point = default_text.find('.');
  if (point != std::string_view::npos) picture[point] = '.';
  return picture;
}

std::string var2char(std::string_view var_name, platform::ExprContext& context) {
  // TYPE() evaluates the text on trial; its value is the one to show.
  const platform::TypeAnswer answer = platform::type_answer(var_name, context);
  const platform::Value& value = answer.value;
  // Two-letter answers such as "UE" stop here; a one-letter answer goes on to the switch, where
  // nil still gives an empty text.
  if (answer.letters.size() != 1) return {};
  switch (value.type) {
    case ValueType::number:
      return platform::transform_text(
          value, number_picture(platform::number_text(value, context.settings)), context.settings);
    case ValueType::character:
    case ValueType::memo:
    case ValueType::date:
    case ValueType::datetime:
    case ValueType::logical:
      return platform::var2char(value, context.settings);
    case ValueType::nil:
      break;
  }
  return {};
}

}  // namespace kaveld::ui
