// How every layer reports what goes wrong, and the one result type for expected failures.
//
// Error policy. An outcome the operator can bring about and the caller must expect (a
// table that is missing, locked or not a table, a file that cannot be created, a tag that
// does not exist, a definition that cannot be read) is a return value: a Status, or a
// result struct derived from one that also carries what succeeded (the table opened, the
// keys written). A fault found inside a file while it is read or written (a truncated
// record, a memo block past the end, an index node outside its file, output that cannot
// reach its printer or file) is thrown, always as one of the FileError family
// (file_error.h), and caught where a dialogue, the run frame or a batch command can tell
// the operator; both name the file and the problem. A condition the code itself
// guarantees (an index in range, a switch over every case, a precondition a caller
// checked) is no failure at all: it is marked with KAVELD_ASSERT or KAVELD_UNREACHABLE
// (check.h), checked in debug builds and never handled.
#pragma once

#include <string>
#include <utility>

namespace kaveld::platform {

// Ok, or a failure: the file it concerns (empty when it concerns none) and what is wrong.
class Status {
 public:
  Status() = default;
  static Status failure(std::string file, std::string problem) {
    Status s;
    s.failed_ = true;
    s.file_ = std::move(file);
    s.problem_ = std::move(problem);
    return s;
  }

  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  const std::string& file() const { return file_; }
  const std::string& problem() const { return problem_; }
  // "FILE: problem", or the problem alone when no file is named; "" when ok.
  std::string message() const { return file_.empty() ? problem_ : file_ + ": " + problem_; }

 private:
  bool failed_ = false;
  std::string file_;
  std::string problem_;
};

}  // namespace kaveld::platform
