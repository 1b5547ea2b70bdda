// libcups, loaded when a print queue is first used instead of linked into the program.
// Linked, its two dozen libraries (TLS, Kerberos, service discovery, ...) were loaded at
// the start of every command, and took most of a short one's time (5 of the 6 ms of
// `kaveld --version`), though only a print queue needs them.
//
// The functions keep libcups's names and its header's types; the table is filled once,
// on the first call of cups_library(), and lives to the end of the process.
#pragma once

#include <cups/cups.h>

#include <string>

namespace kaveld::platform {

// The libcups functions the print queues call, in one list (the table's members and the
// names looked up are made from it).
// clang-format off
#define KAVELD_CUPS_FUNCTIONS(X) \
  X(cupsCancelJob2) \
  X(cupsDoRequest) \
  X(cupsEncryption) \
  X(cupsFinishDocument) \
  X(cupsLastError) \
  X(cupsLastErrorString) \
  X(cupsServer) \
  X(cupsSetPasswordCB2) \
  X(cupsStartDocument) \
  X(cupsUser) \
  X(cupsWriteRequestData) \
  X(httpAssembleURIf) \
  X(httpClose) \
  X(httpConnect2) \
  X(httpSetTimeout) \
  X(ippAddString) \
  X(ippAddStrings) \
  X(ippDelete) \
  X(ippFindAttribute) \
  X(ippGetBoolean) \
  X(ippGetInteger) \
  X(ippGetString) \
  X(ippNewRequest) \
  X(ippPort)
// clang-format on

struct CupsLibrary {
#define KAVELD_CUPS_MEMBER(name) decltype(&::name) name = nullptr;
  KAVELD_CUPS_FUNCTIONS(KAVELD_CUPS_MEMBER)
#undef KAVELD_CUPS_MEMBER
  // Empty when every function was found; else why the library cannot be used.
  std::string problem;
};

// The library, loaded on the first call.
const CupsLibrary& cups_library();

}  // namespace kaveld::platform
