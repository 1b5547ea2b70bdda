#include "platform/base/check.h"

#include <cstdio>
#include <cstdlib>

namespace kaveld::platform::detail {

// std::abort rather than an exception: nothing may catch it and go on. The terminal
// guard's SIGABRT handler puts the terminal back and shows what standard error held.
void check_failed(const char* file, int line, const char* condition, const char* reason) {
  if (condition)
    std::fprintf(stderr, "kaveld: %s:%d: %s does not hold: %s\n", file, line, condition, reason);
  else
    std::fprintf(stderr, "kaveld: %s:%d: reached what cannot be reached: %s\n", file, line, reason);
  std::abort();
}

}  // namespace kaveld::platform::detail
