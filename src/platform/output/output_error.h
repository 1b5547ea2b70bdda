// The exception output raises when bytes cannot reach a printer port or the alternate
// file, one of the FileError family with the target as its file: a target that cannot be
// opened, a write that fails (a full disk, a command that stopped reading), a command that
// ends with a failure status. It names the target and says what went wrong, for the
// operator. A failed target stays failed: every further write to it raises again until the
// caller ends the print job or closes the file, so no output is ever lost without a
// report.
#pragma once

#include <string>

#include "platform/base/file_error.h"

namespace kaveld::platform {

class OutputError : public FileError {
 public:
  OutputError(std::string target, std::string problem)
      : FileError(std::move(target), std::move(problem)) {}
  // "LPT1 (command: lp -d laser -o raw)", "REPORT.TXT".
  const std::string& target() const { return file(); }
};

}  // namespace kaveld::platform
