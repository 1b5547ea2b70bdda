// Markers for the invariants the code relies on (see the error policy in status.h).
//
// KAVELD_ASSERT(condition, reason): something the code guarantees and does not handle,
// such as a precondition every caller checks or a buffer sized for the longest text.
// Debug builds (the sanitizer build CI runs among them) evaluate it and abort with the
// source line, the condition and the reason when it fails; release builds compile it
// out, so it costs nothing in an inner loop.
//
// KAVELD_UNREACHABLE(reason): a branch the code's own logic rules out, such as the end
// of a function whose switch returns for every enumerator. It aborts in every build:
// reaching it means memory was damaged, and going on would spread the damage.
//
// Neither is for damaged input: a file that lies is a FileError, never an assertion.
#pragma once

namespace kaveld::platform::detail {

[[noreturn]] void check_failed(const char* file, int line, const char* condition,
                               const char* reason);

}  // namespace kaveld::platform::detail

#ifdef NDEBUG
#define KAVELD_ASSERT(condition, reason) static_cast<void>(0)
#else
#define KAVELD_ASSERT(condition, reason) \
  ((condition) ? static_cast<void>(0)    \
               : ::kaveld::platform::detail::check_failed(__FILE__, __LINE__, #condition, reason))
#endif

#define KAVELD_UNREACHABLE(reason) \
  ::kaveld::platform::detail::check_failed(__FILE__, __LINE__, nullptr, reason)
