/*
 * Loads libcups at run time and looks up its functions into one table, built on the first
 * cups_library() call. A failure is kept as text in `problem`, so that must be read before calling
 * through a pointer.
 */
#include "platform/output/cups_library.h"

#include <dlfcn.h>

namespace kaveld::platform {

namespace {

// The name the Debian package installs the library under (libcups2).
constexpr const char* library_name = "libcups.so.2";

CupsLibrary load() {
  CupsLibrary library;
  // The handle is not closed, since the pointers hold only while the library stays loaded.
  void* handle = ::dlopen(library_name, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = ::dlerror();
    library.problem = std::string("libcups cannot be loaded (") + (why ? why : library_name) + ")";
    return library;
  }
// The first missing name is reported.
#define KAVELD_CUPS_LOOKUP(name)                                                   \
  library.name = reinterpret_cast<decltype(library.name)>(::dlsym(handle, #name)); \
  if (library.name == nullptr && library.problem.empty())                          \
    library.problem = std::string(library_name) + " has no " #name;
  KAVELD_CUPS_FUNCTIONS(KAVELD_CUPS_LOOKUP)
#undef KAVELD_CUPS_LOOKUP
  return library;
}

}  // namespace

const CupsLibrary& cups_library() {
  static const CupsLibrary library = load();
  return library;
}

}  // namespace kaveld::platform
