// Measures of the arrays the dialogues fill: how many slots hold a value (ALENG, also
// called ALENGTH) and the length of the longest text (BIGELEM).
//
// An array whose slots may be empty is a std::vector of std::optional values: the report
// state's 33-slot column tables are std::vector<std::optional<std::string>>, an empty
// slot being "no value" (the NIL of a fresh array element). An array of mixed values is a
// std::vector<platform::Value>, a nil value being an empty slot. Plain lists of texts (a
// file's lines, a pick list's entries) are std::vector<std::string>.
#pragma once

#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/base/value.h"

namespace kaveld::ui {

// ALENG: the number of slots holding a value, counted over the whole array (an empty slot
// in the middle does not stop the count).
template <class Slots>
requires requires(const Slots& slots) {
  std::begin(slots)->has_value();
}
int aleng(const Slots& slots) {
  int n = 0;
  for (const auto& slot : slots) n += slot.has_value();
  return n;
}
int aleng(std::span<const platform::Value> values);

// ALENGTH: ALENG under its second name.
template <class Array>
int alength(const Array& array) {
  return aleng(array);
}

// BIGELEM: the greatest length among the text elements (0 when there are none); other
// values and empty slots are passed over.
int bigelem(std::span<const std::string> texts);
int bigelem(std::span<const std::optional<std::string>> slots);
int bigelem(std::span<const platform::Value> values);

}  // namespace kaveld::ui
