// The one exception family for faults found in files: a truncated record, a memo block
// past the end of its file, an index node outside its file, a header that lies, output
// that cannot reach its target (OutputError, output_error.h). Normal outcomes (a table
// that cannot be opened, a missing tag) are return values (status.h), never these. Each
// carries the file's name and what is wrong with it, for the operator.
#pragma once

#include <stdexcept>
#include <string>

namespace kaveld::platform {

class FileError : public std::runtime_error {
 public:
  FileError(std::string file, std::string problem)
      : std::runtime_error(file + ": " + problem),
        file_(std::move(file)),
        problem_(std::move(problem)) {}
  const std::string& file() const { return file_; }
  const std::string& problem() const { return problem_; }

 private:
  std::string file_;
  std::string problem_;
};

// A table file (.DBF) or its memo file is damaged.
class TableError : public FileError {
 public:
  using FileError::FileError;
};

// A compound index file is damaged.
class IndexError : public FileError {
 public:
  using FileError::FileError;
};

}  // namespace kaveld::platform
