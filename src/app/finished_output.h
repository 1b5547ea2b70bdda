// Where a batch command's output goes once it is complete, so that a failed command leaves
// what was there before: a file (or a name nothing has yet) is written beside itself and
// renamed into place (platform/base/file_replacement.h); standard output ("-"), a device
// or a named pipe get the finished bytes copied to them from a temporary file in the
// system's temporary folder.
#pragma once

#include <iosfwd>
#include <memory>
#include <string>

#include "platform/base/file_replacement.h"

namespace kaveld::app {

inline constexpr const char* standard_output_name = "-";

class FinishedOutput {
 public:
  // For `output` ("-" standard output); temporary files are named by `naming`. Throws
  // platform::ReplaceError naming the output.
  FinishedOutput(const std::string& output, const platform::TemporaryNaming& naming);
  FinishedOutput(const FinishedOutput&) = delete;
  FinishedOutput& operator=(const FinishedOutput&) = delete;

  // The output as messages name it: the file's name, or "standard output".
  const std::string& shown() const { return shown_; }
  // The file the command writes to now.
  const std::string& written() const { return written_; }
  // Puts the finished bytes in place (onto `out` for standard output); "" when done, else
  // the problem.
  std::string finish(std::ostream& out);

 private:
  bool to_standard_output_;
  std::string shown_;
  std::unique_ptr<platform::FileReplacement> replacement_;
  std::unique_ptr<platform::LockedTemporary> scratch_;
  std::string written_;
};

}  // namespace kaveld::app
