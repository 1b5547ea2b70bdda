// An open output target: a file, a device, a command that receives the bytes on its
// standard input, or a raw job on a print queue (print_queue.h). Bytes pass unchanged. They are
// collected and sent in blocks; close() sends the rest and, for a command, waits for it to end.
//
// Every fault raises OutputError: a target that cannot be opened, a write that fails (a
// full disk, a command that stopped reading: the write reports EPIPE whether SIGPIPE is
// ignored or not, since the signal is held back around each write), a command that ends
// with a failure status or without reading all it was sent. After a fault the writer
// stays failed: each further write raises the same error, and close() only tidies up.
//
// A command runs as /bin/sh -c TEXT in the current directory, with SIGPIPE and the other
// signals a terminal program may ignore back at their defaults; its standard output and
// error go to an unnamed temporary file whose last line is quoted when it fails, so
// nothing it says lands on the screen.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <string_view>

#include "platform/output/port_settings.h"
#include "platform/output/print_queue.h"
#include "platform/output/short_copy.h"

namespace kaveld::platform {

class TargetWriter {
 public:
  enum class FileMode { append, replace };

  // Opens a port's target (bytes are added to the end of a file target).
  static std::unique_ptr<TargetWriter> open(const PortTarget& target);
  // Creates or opens a file; `name` is how messages call it.
  static std::unique_ptr<TargetWriter> open_file(const std::string& path, FileMode mode,
                                                 std::string name);

  // Closes without reporting (call close() to hear of a fault).
  ~TargetWriter();
  TargetWriter(const TargetWriter&) = delete;
  TargetWriter& operator=(const TargetWriter&) = delete;

  void write(std::string_view bytes) { write(bytes, {}); }
  // Both texts, one after the other.
  void write(std::string_view first, std::string_view second) {
    if (block_ && used_ + first.size() + second.size() < block_size && open_ && !failed()) {
      short_copy(block_.get() + used_, first.data(), first.size());
      used_ += first.size();
      short_copy(block_.get() + used_, second.data(), second.size());
      used_ += second.size();
      return;
    }
    write_block(first, second);
  }
  // Sends what is collected now.
  void flush();
  // Sends the rest, closes, and waits for a command. Closing twice does nothing.
  void close();

  const std::string& name() const { return name_; }
  bool failed() const { return !failure_.empty(); }

 private:
  TargetWriter(int fd, std::string name) : fd_(fd), open_(true), name_(std::move(name)) {}
  TargetWriter(std::unique_ptr<QueueJob> job, std::string name)
      : queue_(std::move(job)), open_(true), name_(std::move(name)) {}
  static std::unique_ptr<TargetWriter> start_command(const PortTarget& target);

  // Collected bytes are sent once there are this many: few enough system calls for a
  // report of a million lines (each send also holds SIGPIPE back and lets it go), little
  // memory.
  static constexpr std::size_t block_size = 64 * 1024;

  // write() when the bytes do not fit the block, or the writer has no block yet, has
  // failed or is closed.
  void write_block(std::string_view first, std::string_view second);
  // Adds the bytes to the block, sending each block that fills.
  void collect(std::string_view bytes);
  void send(std::string_view bytes);
  [[noreturn]] void fail(std::string problem);
  // Closes the descriptors and waits for the command; returns its problem, if any
  // (bytes it left unread count only when `count_unread`).
  std::string finish(bool count_unread);
  std::string command_output() const;

  int fd_ = -1;
  std::unique_ptr<QueueJob> queue_;  // instead of fd_ for a print queue
  bool open_ = false;                // bytes can be sent (fd_ or queue_ stands)
  pid_t child_ = -1;
  int child_output_ = -1;
  std::unique_ptr<char[]> block_;  // the bytes collected, used_ of them
  std::size_t used_ = 0;
  std::string name_;
  std::string failure_;
  // A port's file, which keeps what was added to it when a later write fails.
  bool keeps_written_ = false;
};

}  // namespace kaveld::platform
