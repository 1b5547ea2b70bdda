// The exception output raises when bytes cannot reach a printer port or the alternate
// file: a target that cannot be opened, a write that fails (a full disk, a command that
// stopped reading), a command that ends with a failure status. It names the target and
// says what went wrong, for the operator. A failed target stays failed: every further
// write to it raises again until the caller ends the print job or closes the file, so no
// output is ever lost without a report.
#pragma once

#include <stdexcept>
#include <string>

namespace kaveld::platform {

class OutputError : public std::runtime_error {
 public:
  OutputError(std::string target, std::string problem)
      : std::runtime_error(target + ": " + problem),
        target_(std::move(target)),
        problem_(std::move(problem)) {}
  // "LPT1 (command: lp -d laser -o raw)", "REPORT.TXT".
  const std::string& target() const { return target_; }
  const std::string& problem() const { return problem_; }

 private:
  std::string target_;
  std::string problem_;
};

}  // namespace kaveld::platform
