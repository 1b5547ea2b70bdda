/*
 * Lets a command write its whole output to one file, which finish() then puts in place. The
 * constructor chooses that file: the replacement's own when it can be renamed, otherwise a scratch
 * file whose bytes finish() copies on. The command must have flushed its writes to written()
 * before finish(), because the copy reads the file through another descriptor.
 */
#include "app/finished_output.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string_view>

#include "app/standard_output.h"

namespace kaveld::app {

namespace {

// The bytes of the file `fd` has open, from its start, through `send`; false with the
// problem when it cannot be read.
template <typename Send>
bool copy_file(int fd, Send send, std::string& problem) {
  char buffer[64 * 1024];
  for (off_t at = 0;;) {
    // pread takes its own offset, so the copy starts at byte 0 wherever the descriptor stands. A
    // 100 KiB file may come as 65536 bytes, then 36864, then 0, which ends the loop.
    const ssize_t n = ::pread(fd, buffer, sizeof buffer, at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      problem = std::strerror(errno);
      return false;
    }
    if (n == 0) return true;
    if (!send(std::string_view(buffer, static_cast<std::size_t>(n)))) return false;
    at += n;
  }
}

}  // namespace

// shown_ is set from to_standard_output_, so that member must stay declared before it.
FinishedOutput::FinishedOutput(const std::string& output, const platform::TemporaryNaming& naming)
    : to_standard_output_(output == standard_output_name),
      shown_(to_standard_output_ ? "standard output" : output) {
  if (!to_standard_output_)
    replacement_ = std::make_unique<platform::FileReplacement>(
        output, [naming](const std::string&) { return naming; });
  // Without a replacement the target is standard output; an in-place one cannot be renamed over.
  // Both need the scratch file.
  if (!replacement_ || replacement_->in_place()) {
    std::error_code ignored;
    scratch_ = std::make_unique<platform::LockedTemporary>(
        std::filesystem::temp_directory_path(ignored), naming, 0600, true, shown_);
  }
  written_ = scratch_ ? scratch_->path().string() : replacement_->written().string();
}

std::string FinishedOutput::finish(std::ostream& out) {
  std::string problem;
  try {
    if (to_standard_output_) {
      const bool copied = copy_file(
          scratch_->fd(),
          [&out](std::string_view bytes) {
            return bool(out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())));
          },
          problem);
      if (copied) problem = output_problem(out);
    } else if (scratch_) {
      copy_file(
          scratch_->fd(),
          [this](std::string_view bytes) {
            replacement_->write(bytes);
            return true;
          },
          problem);
      // After a read error the copy is incomplete, so it is not committed.
      if (problem.empty()) replacement_->commit();
    } else {
      replacement_->commit();
    }
  } catch (const platform::ReplaceError& e) {
    problem = e.problem();
  }
  return problem;
}

}  // namespace kaveld::app
