// Copies and blank fills of a few bytes, as the cells and lines of a report are: a few
// loads and stores inline where memcpy and memset would be a call each.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace kaveld::platform {

// memcpy(to, from, n) for ranges that do not overlap.
inline void short_copy(char* to, const char* from, std::size_t n) {
  // Two moves of a fixed size that meet or overlap in the middle cover any n between.
  if (n >= 8) {
    if (n > 16) {
      std::memcpy(to, from, n);
      return;
    }
    std::uint64_t a, b;
    std::memcpy(&a, from, 8);
    std::memcpy(&b, from + n - 8, 8);
    std::memcpy(to, &a, 8);
    std::memcpy(to + n - 8, &b, 8);
  } else if (n >= 4) {
    std::uint32_t a, b;
    std::memcpy(&a, from, 4);
    std::memcpy(&b, from + n - 4, 4);
    std::memcpy(to, &a, 4);
    std::memcpy(to + n - 4, &b, 4);
  } else if (n > 0) {
    const char first = from[0], middle = from[n / 2], last = from[n - 1];
    to[0] = first;
    to[n / 2] = middle;
    to[n - 1] = last;
  }
}

// memset(to, ' ', n).
inline void short_blanks(char* to, std::size_t n) {
  constexpr std::uint64_t blanks = 0x2020202020202020ull;
  if (n >= 8) {
    if (n > 16) {
      std::memset(to, ' ', n);
      return;
    }
    std::memcpy(to, &blanks, 8);
    std::memcpy(to + n - 8, &blanks, 8);
  } else if (n >= 4) {
    std::memcpy(to, &blanks, 4);
    std::memcpy(to + n - 4, &blanks, 4);
  } else if (n > 0) {
    to[0] = ' ';
    to[n / 2] = ' ';
    to[n - 1] = ' ';
  }
}

}  // namespace kaveld::platform
