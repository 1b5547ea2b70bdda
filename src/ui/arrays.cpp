/*
 * Measures arrays in a single pass over each span, giving 0 for an empty one and text lengths in
 * bytes.
 */
#include "ui/arrays.h"

#include <algorithm>

namespace kaveld::ui {

int aleng(std::span<const platform::Value> values) {
  return static_cast<int>(std::count_if(values.begin(), values.end(), [](const auto& v) {
    return v.type != platform::ValueType::nil;
  }));
}

int bigelem(std::span<const std::string> texts) {
  std::size_t longest = 0;
  for (const auto& text : texts) longest = std::max(longest, text.size());
  return static_cast<int>(longest);
}

// An empty slot and an empty text both leave the maximum unchanged, so a result of 0 does not tell
// them apart.
int bigelem(std::span<const std::optional<std::string>> slots) {
  std::size_t longest = 0;
  for (const auto& slot : slots)
    if (slot) longest = std::max(longest, slot->size());
  return static_cast<int>(longest);
}

int bigelem(std::span<const platform::Value> values) {
  std::size_t longest = 0;
  for (const auto& v : values)
    if (v.type == platform::ValueType::character) longest = std::max(longest, v.text.size());
  return static_cast<int>(longest);
}

}  // namespace kaveld::ui
