#include "platform/output/target_writer.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/output/output_error.h"

extern char** environ;

namespace kaveld::platform {

namespace {

// Holds SIGPIPE back while a block is sent, so that a dead pipe shows as EPIPE and never
// ends the program, whatever the signal's disposition; a SIGPIPE the write raised is
// taken before the mask is restored.
class SigpipeHeld {
 public:
  // The signal is blocked before the pending test, so that no SIGPIPE can slip in between the two.
  // One already pending belongs to someone else and is remembered, so the destructor leaves it
  // alone.
  SigpipeHeld() {
    sigemptyset(&pipe_);
    sigaddset(&pipe_, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_, &old_);
    was_pending_ = pending();
  }
  ~SigpipeHeld() {
    // The signal must be consumed while it is still blocked; restoring the mask first would
    // deliver it. The zero timeout keeps sigtimedwait from waiting if the signal has gone
    // meanwhile.
    if (!was_pending_ && pending()) {
      const timespec no_wait{};
      while (sigtimedwait(&pipe_, nullptr, &no_wait) < 0 && errno == EINTR) {
      }
    }
    pthread_sigmask(SIG_SETMASK, &old_, nullptr);
  }
  SigpipeHeld(const SigpipeHeld&) = delete;
  SigpipeHeld& operator=(const SigpipeHeld&) = delete;

 private:
  bool pending() const {
    sigset_t set;
    sigpending(&set);
    return sigismember(&set, SIGPIPE) == 1;
  }
  sigset_t pipe_{};
  sigset_t old_{};
  bool was_pending_ = false;
};

std::string errno_text(int err) {
  return std::strerror(err);
}

// EPIPE reads differently for a command, whose early end is the likely cause, than for a device
// such as a named pipe that lost its reader.
std::string write_problem(int err, bool command) {
  if (err == EPIPE)
    return command ? "the command stopped reading before all the output was sent"
                   : "nothing reads the output any more";
  if (err == ENOSPC) return "the disk is full";
  return "writing failed (" + errno_text(err) + ")";
}

// Setting the descriptor to -1 makes a second call harmless and keeps a reused number from being
// closed by mistake.
void close_fd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// An unnamed temporary file for a command's own output.
int temporary_file() {
  // Without a usable temporary directory the template falls back to /tmp.
  std::error_code ec;
  std::string path = (std::filesystem::temp_directory_path(ec) / "kaveld-command-XXXXXX").string();
  if (ec) path = "/tmp/kaveld-command-XXXXXX";
  const int fd = ::mkostemp(path.data(), O_CLOEXEC);
  // The name is removed at once; the file lives on until the last descriptor to it closes, so
  // nothing is left behind even if the program dies.
  if (fd >= 0) ::unlink(path.c_str());
  // With /dev/null the command still runs; its size reads as 0, so command_output() then has
  // nothing to quote.
  return fd >= 0 ? fd : ::open("/dev/null", O_WRONLY | O_CLOEXEC);
}

}  // namespace

std::unique_ptr<TargetWriter> TargetWriter::open_file(const std::string& path, FileMode mode,
                                                      std::string name) {
  // Opened without waiting, so that a named pipe nobody reads is refused rather than
  // hanging; the writes then wait as the reader takes the bytes.
  const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK |
                    (mode == FileMode::append ? O_APPEND : O_TRUNC);
  const int fd = ::open(path.c_str(), flags, 0666);
  if (fd < 0 && errno == ENXIO)
    throw OutputError(name, path + " is a named pipe that nothing reads");
  if (fd < 0)
    throw OutputError(name, path + " cannot be opened for writing (" + errno_text(errno) + ")");
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return std::unique_ptr<TargetWriter>(new TargetWriter(fd, std::move(name)));
}

std::unique_ptr<TargetWriter> TargetWriter::open(const PortTarget& target) {
  if (!target.installed())
    throw OutputError(target.describe(), target.problem.empty()
                                             ? "no printer is set up for this port"
                                             : target.problem);
  switch (target.kind) {
    case TargetKind::file: {
      auto writer = open_file(target.value, FileMode::append, target.describe());
      writer->keeps_written_ = true;
      return writer;
    }
    case TargetKind::device: {
      // Opened without waiting, so that a named pipe nobody reads is refused rather than
      // hanging; the writes then wait as a printer makes them.
      const int fd = ::open(target.value.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
      if (fd < 0)
        throw OutputError(target.describe(),
                          "the device cannot be opened for writing (" + errno_text(errno) + ")");
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
      return std::unique_ptr<TargetWriter>(new TargetWriter(fd, target.describe()));
    }
    case TargetKind::command:
      return start_command(target);
    case TargetKind::queue: {
      const std::string name = target.describe();
      return std::unique_ptr<TargetWriter>(new TargetWriter(
          std::make_unique<QueueJob>(target.value, name, "kaveld " + target.port), name));
    }
    case TargetKind::none:
      break;
  }
  throw OutputError(target.describe(), "no printer is set up for this port");
}

std::unique_ptr<TargetWriter> TargetWriter::start_command(const PortTarget& target) {
  // Both ends close on exec. If another child inherited the writing end, the command would never
  // see the end of its input and finish() would wait for it without end.
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0)
    throw OutputError(target.describe(), "no pipe for the command (" + errno_text(errno) + ")");
  const int output = temporary_file();

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The copies made by dup2 stay open across exec, unlike their originals. They must be made
  // before the closing action below, which removes every descriptor from 3 up.
  posix_spawn_file_actions_adddup2(&actions, ends[0], 0);
  if (output >= 0) {
    posix_spawn_file_actions_adddup2(&actions, output, 1);
    posix_spawn_file_actions_adddup2(&actions, output, 2);
  }
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  posix_spawnattr_t attrs;
  posix_spawnattr_init(&attrs);
  // Ignored signals and the signal mask both survive exec, so the defaults and an empty mask are
  // set explicitly for the command.
  sigset_t defaults, none;
  sigemptyset(&defaults);
  for (int sig : {SIGPIPE, SIGINT, SIGQUIT, SIGHUP, SIGTERM, SIGCHLD}) sigaddset(&defaults, sig);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attrs, &defaults);
  posix_spawnattr_setsigmask(&attrs, &none);
  posix_spawnattr_setflags(&attrs, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  std::string text = target.value;
  char sh[] = "sh";
  char dash_c[] = "-c";
  char* argv[] = {sh, dash_c, text.data(), nullptr};
  pid_t pid = -1;
  // Only a failure to start the shell itself shows here, as a returned code and not in errno. A
  // command the shell cannot find makes it exit with status 127, which finish() reports.
  const int err = ::posix_spawn(&pid, "/bin/sh", &actions, &attrs, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attrs);
  ::close(ends[0]);
  // The parent gave up its reading end just above; while it held one, writing to a command that
  // had ended would fill the pipe and block instead of giving EPIPE.
  if (err != 0) {
    ::close(ends[1]);
    if (output >= 0) ::close(output);
    throw OutputError(target.describe(), "the command cannot be started (" + errno_text(err) + ")");
  }
  // From here the writer owns the pipe's writing end, the process to wait for and the output file;
  // finish() releases all three.
  auto writer = std::unique_ptr<TargetWriter>(new TargetWriter(ends[1], target.describe()));
  writer->child_ = pid;
  writer->child_output_ = output;
  return writer;
}

TargetWriter::~TargetWriter() {
  // A failed writer has already been through finish(), so nothing is left to release.
  if (failed()) return;
  try {
    close();
  } catch (const OutputError&) {
    // Reported only to those who close; a destructor has no one to tell.
  }
}

void TargetWriter::write_block(std::string_view first, std::string_view second) {
  if (failed()) throw OutputError(name_, failure_);
  if (!open_) throw OutputError(name_, "the output is already closed");
  // The block is taken once and kept across sends.
  if (!block_) block_ = std::make_unique<char[]>(block_size);
  collect(first);
  collect(second);
}

void TargetWriter::collect(std::string_view bytes) {
  while (!bytes.empty()) {
    // With 65000 bytes collected and 1000 to add, 536 fill the block of 65536, it is sent, and the
    // other 464 start the next one. A block that fills exactly is sent at once, so there is room
    // again on return.
    const std::size_t n = std::min(block_size - used_, bytes.size());
    std::memcpy(block_.get() + used_, bytes.data(), n);
    used_ += n;
    bytes.remove_prefix(n);
    if (used_ == block_size) flush();
  }
}

void TargetWriter::flush() {
  if (failed()) throw OutputError(name_, failure_);
  if (!open_ || used_ == 0) return;
  send({block_.get(), used_});
  used_ = 0;
}

void TargetWriter::send(std::string_view bytes) {
  SigpipeHeld held;
  if (queue_) {
    try {
      queue_->write(bytes);
    } catch (const OutputError& e) {
      fail(e.problem());
    }
    return;
  }
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int err = n < 0 ? errno : EIO;
      // Bytes added to a file stay there: the operator may print the part that fitted.
      fail(write_problem(err, child_ >= 0) +
           (keeps_written_ ? "; the part of the job written before stays in the file" : ""));
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void TargetWriter::close() {
  if (failed() || !open_) return;
  flush();
  std::string problem = finish(true);
  if (!problem.empty()) {
    failure_ = problem;
    throw OutputError(name_, problem);
  }
}

// The problem must not be empty, because failed() tests the text. The command's own ending is
// added to it, as in "the command stopped reading before all the output was sent; the command
// ended with status 1".
void TargetWriter::fail(std::string problem) {
  used_ = 0;
  const std::string ending = finish(false);
  if (!ending.empty()) problem += "; " + ending;
  failure_ = problem;
  throw OutputError(name_, failure_);
}

std::string TargetWriter::finish(bool count_unread) {
  open_ = false;
  if (queue_) {
    // A job that failed is given up: the server prints none of it.
    std::string problem = count_unread ? queue_->finish() : std::string();
    queue_->cancel();
    queue_.reset();
    return problem;
  }
  if (child_ < 0) {
    std::string problem;
    if (fd_ >= 0 && ::close(fd_) != 0 && errno != EINTR)
      problem = "closing failed (" + errno_text(errno) + ")";
    fd_ = -1;
    return problem;
  }
  // A second reading end of the pipe tells, once the command has ended, how many bytes
  // it left unread: a command that ends early without reading is a loss to report even
  // when everything fitted into the pipe.
  const std::string self = "/proc/self/fd/" + std::to_string(fd_);
  int unread_end = count_unread ? ::open(self.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1;
  close_fd(fd_);
  int status = 0;
  pid_t waited;
  while ((waited = ::waitpid(child_, &status, 0)) < 0 && errno == EINTR) {
  }
  child_ = -1;
  int unread = 0;
  if (unread_end >= 0 && ::ioctl(unread_end, FIONREAD, &unread) != 0) unread = 0;
  close_fd(unread_end);
  std::string problem;
  if (waited > 0 && WIFEXITED(status) && WEXITSTATUS(status) != 0) {
    problem = "the command ended with status " + std::to_string(WEXITSTATUS(status));
  } else if (waited > 0 && WIFSIGNALED(status)) {
    problem = "the command was ended by signal " + std::to_string(WTERMSIG(status));
  } else if (unread > 0) {
    problem = "the command ended without reading the last " + std::to_string(unread) + " bytes";
  }
  if (!problem.empty()) {
    const std::string said = command_output();
    if (!said.empty()) problem += " (" + said + ")";
  }
  close_fd(child_output_);
  return problem;
}

// The last line the command wrote, shortened and with control bytes made visible.
std::string TargetWriter::command_output() const {
  if (child_output_ < 0) return {};
  // The command shares this file offset, but finish() asks only after waiting for it, and pread
  // names its own position.
  const off_t size = ::lseek(child_output_, 0, SEEK_END);
  if (size <= 0) return {};
  char buf[512];
  // Only the tail is read: for 1300 bytes of output it starts at 788.
  const off_t from =
      size > static_cast<off_t>(sizeof buf) ? size - static_cast<off_t>(sizeof buf) : 0;
  const ssize_t n = ::pread(child_output_, buf, sizeof buf, from);
  if (n <= 0) return {};
  std::string_view text(buf, static_cast<std::size_t>(n));
  // Trailing line ends go first, or the search below would find the final newline and return an
  // empty line.
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
    text.remove_suffix(1);
  if (const std::size_t nl = text.find_last_of('\n'); nl != std::string_view::npos)
    text.remove_prefix(nl + 1);
  std::string line(text.substr(0, 200));
  for (char& c : line)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  return line;
}

}  // namespace kaveld::platform
