#include "ui/color_attr.h"

#include <string>

#include "ui/text_fit.h"

namespace kaveld::ui {

namespace {

// (AT(code, table) - 1) / 4 taken as a whole number: a code the table lacks (AT gives 0)
// and the empty code read as 0. The colour setting spells magenta "RB", the table "BR".
int code_value(std::string code) {
  if (code.empty()) return 0;
  if (code.starts_with("RB")) code.replace(0, 2, "BR");
  const std::size_t at = color_table.find(code);
  return at == std::string_view::npos ? 0 : static_cast<int>(at / 4);
}

}  // namespace

int pair_attribute(std::string_view setting, int n) {
  const std::string pair = takeout(setting, ",", n);
  return code_value(takeout(pair, "/", 2)) * 16 + code_value(takeout(pair, "/", 1));
}

int standard(const platform::ColorSetting& colors) {
  return pair_attribute(colors.text(), 1);
}

int enhanced(const platform::ColorSetting& colors) {
  return pair_attribute(colors.text(), 2);
}

}  // namespace kaveld::ui
