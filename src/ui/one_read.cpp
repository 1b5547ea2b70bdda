/*
 * Edits up to four of the caller's variables in one centred window. one_read measures the prompts
 * and current values to size the window, builds an input field for each variable and lets
 * readmodal run them, then unbox puts back what the window covered. ReadVariable lets one loop
 * serve four types: it holds a pointer, which text visits for the width and get visits for the
 * input field.
 */
#include "ui/one_read.h"

#include <algorithm>
#include <vector>

#include "platform/expr/value_text.h"

namespace kaveld::ui {

namespace {

constexpr int max_depth = 20;
constexpr int min_width = 4;
constexpr int max_width = 75;

// VAR2CHAR's text of a value: numbers keep the width of their default text.
std::string value_text(const platform::Value& value, const platform::Settings& settings) {
  if (value.type == platform::ValueType::number) return platform::number_text(value, settings);
  return platform::var2char(value, settings);
}

}  // namespace

std::string ReadVariable::text(const platform::Settings& settings) const {
  struct Visitor {
    const platform::Settings& settings;
    std::string operator()(const platform::Value* v) const { return value_text(*v, settings); }
    std::string operator()(const std::string* v) const { return *v; }
    // As the form shows an int: a number 10 wide without decimals.
    std::string operator()(const int* v) const {
      return value_text(platform::Value::of_number(*v, 10, 0), settings);
    }
    std::string operator()(const bool* v) const {
      return value_text(platform::Value::of_logical(*v), settings);
    }
  };
  return std::visit(Visitor{settings}, target_);
}

platform::Get ReadVariable::get(int row, int col, std::string_view picture) const {
  // The visitor dereferences the stored pointer, so get_field is given the caller's variable
  // itself, with its own type, and not a text made from it.
  return std::visit([&](auto* v) { return platform::get_field(row, col, *v, picture); }, target_);
}

void one_read(platform::Runtime& runtime, Toolkit& toolkit, std::span<const OneReadField> fields) {
  // Cutting first keeps a field that will not be shown from widening the window.
  fields = fields.first(std::min(fields.size(), one_read_max_fields));
  if (fields.empty()) return;
  platform::Console& console = toolkit.console();
  const int n = static_cast<int>(fields.size());
  // One field gives depth 4 and top 11: the prompt on row 12, its input on 13 and the bottom edge
  // on 15.
  const int depth = std::min(2 * n + 2, max_depth);
  int width = min_width;
  for (const OneReadField& field : fields) {
    width = std::max(width, static_cast<int>(field.prompt.size()) + 2);
    width = std::max(width, static_cast<int>(field.variable.text(runtime.settings()).size()) + 2);
  }
  width = std::min(width, max_width);
  const int top = (24 - depth) / 2 + 1;
  const int left = (79 - width) / 2 + 1;

  const std::string box =
      toolkit.makebox(top, left, top + depth, left + width + 1, toolkit.settings().c_popcol);
  console.setcursor(true);
  std::vector<platform::Get> gets;
  int row = top;
  for (const OneReadField& field : fields) {
    console.devpos(++row, left + 2);
    console.devout(field.prompt);
    gets.push_back(field.variable.get(++row, left + 2, field.picture));
  }
  platform::readmodal(console, runtime.settings(), runtime.read_state(), gets, "ONE_READ");
  console.setcursor(false);
  toolkit.unbox(box);
}

void one_read(platform::Runtime& runtime, Toolkit& toolkit,
              std::initializer_list<OneReadField> fields) {
  // The list's elements live until the call returns, so a span over them is valid for the whole
  // read.
  one_read(runtime, toolkit, std::span<const OneReadField>(fields.begin(), fields.size()));
}

}  // namespace kaveld::ui
