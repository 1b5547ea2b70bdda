// Standard output of the program: a stream buffer over a descriptor that keeps the first
// write error, so that output cut short (a full disk, a pipe nobody reads) is reported and
// ends the program with status 1 instead of passing for a complete one. The batch
// commands stop writing once it has failed.
#pragma once

#include <array>
#include <ostream>
#include <streambuf>
#include <string>

namespace kaveld::app {

class DescriptorOutput : public std::streambuf {
 public:
  explicit DescriptorOutput(int fd);
  DescriptorOutput(const DescriptorOutput&) = delete;
  DescriptorOutput& operator=(const DescriptorOutput&) = delete;

  // The first write error, 0 when none.
  int error() const { return error_; }

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* s, std::streamsize n) override;
  int sync() override;

 private:
  bool send(const char* bytes, std::size_t size);
  bool send_buffered();

  int fd_;
  int error_ = 0;
  std::array<char, 64 * 1024> buffer_{};
};

// What went wrong with the writes to `out` after flushing it ("the disk is full"); "" when
// nothing did.
std::string output_problem(std::ostream& out);

}  // namespace kaveld::app
