// The two-choice prompts MESSYN ("YES" first) and MESSNY ("NO" first): a message and two
// light-bar prompts in a box, the first prompt highlighted to begin with.
#include <algorithm>
#include <cmath>

#include "platform/screen/menu.h"
#include "ui/toolkit.h"

namespace kaveld::ui {

namespace {

constexpr int default_top = 10;

}  // namespace

// Returns whether the first prompt was chosen (false for the second and for Escape).
bool Toolkit::yes_no(std::string_view message, std::optional<int> top, std::optional<int> left,
                     std::string_view first, std::string_view second) {
  initsup();
  if (!settings_.c_base.empty()) settings_.c_popcol = settings_.c_base;
  console_.setcursor(false);
  const int length = static_cast<int>(message.size());
  const int box_top = top.value_or(default_top);
  const int box_left = left.value_or(static_cast<int>(std::trunc(35 - length / 2.0)));
  const int prompts = 2 + static_cast<int>(first.size()) + 2 + static_cast<int>(second.size()) + 2;
  const int box_length = std::max(prompts, 2 + length + 2);
  const int first_col = box_left + (box_length - (prompts - 4)) / 2;
  const int second_col = first_col + static_cast<int>(first.size()) + 2;

  const std::string box =
      makebox(box_top, box_left, box_top + 3, box_left + box_length, settings_.c_popcol);
  console_.devpos(box_top + 1, box_left + 1);
  console_.devout(message);
  platform::LightBarMenu menu(console_);
  menu.atprompt(box_top + 2, first_col, first);
  menu.atprompt(box_top + 2, second_col, second);
  const int choice = menu.menuto(1);
  unbox(box);
  console_.setcursor(true);
  return choice == 1;
}

bool Toolkit::messyn(std::string_view message) {
  return yes_no(message, {}, {}, "YES", "NO");
}

bool Toolkit::messyn(std::string_view message, int top, int left) {
  return yes_no(message, top, left, "YES", "NO");
}

bool Toolkit::messyn(std::string_view message, std::string_view first, std::string_view second) {
  return yes_no(message, {}, {}, first, second);
}

bool Toolkit::messyn(std::string_view message, int top, int left, std::string_view first,
                     std::string_view second) {
  return yes_no(message, top, left, first, second);
}

// MESSNY is false only for its first prompt, so Escape (no prompt) gives true.
bool Toolkit::messny(std::string_view message) {
  return !yes_no(message, {}, {}, "NO", "YES");
}

bool Toolkit::messny(std::string_view message, int top, int left) {
  return !yes_no(message, top, left, "NO", "YES");
}

bool Toolkit::messny(std::string_view message, std::string_view first, std::string_view second) {
  return !yes_no(message, {}, {}, first, second);
}

bool Toolkit::messny(std::string_view message, int top, int left, std::string_view first,
                     std::string_view second) {
  return !yes_no(message, top, left, first, second);
}

}  // namespace kaveld::ui
