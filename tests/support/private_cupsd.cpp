/*
 * Runs a cupsd and a loopback listener for tests that print. PrivateCupsd writes a configuration
 * into a scratch folder, spawns the server, points this process at its socket and waits until it
 * answers; its destructor undoes these steps. ByteListener reads connections on a thread of its
 * own, and its counters and bytes are shared with callers under one mutex. A caller takes the
 * listener's port, hands it to add_raw_queue, prints, and then waits for the jobs to end.
 */
#include "support/private_cupsd.h"

#include <arpa/inet.h>
#include <cups/cups.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

extern char** environ;

namespace kaveld::testing {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* cupsd_program = "/usr/sbin/cupsd";

void write_text(const fs::path& path, const std::string& text) {
  std::ofstream(path) << text;
}

// A file that cannot be opened gives an empty string, so a log that was not written yet does no
// harm.
std::string read_text(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Spawns argv with its output in `log`; the process id, -1 when it cannot start.
pid_t spawn(const std::vector<std::string>& argv, const fs::path& log) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  // posix_spawnp finds the end of the arguments by this null pointer.
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // Must follow the opening of descriptor 1, so that errors land in the same log as the output.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = -1;
  // The error comes back as the return value, not through errno. Passing environ hands CUPS_SERVER
  // to clients spawned after it is set.
  const int err = ::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return err == 0 ? pid : -1;
}

bool socket_answers(const std::string& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  path.copy(addr.sun_path, sizeof addr.sun_path - 1);
  const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  ::close(fd);
  return ok;
}

}  // namespace

ByteListener::ByteListener(bool keep) : keep_(keep) {
  fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const int yes = 1;
  ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  // Port 0 in the zeroed address lets the system choose a free one, which getsockname then reads
  // back. If a step fails, port_ stays 0.
  if (fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), len) == 0 &&
      ::listen(fd_, 4) == 0 && ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
    port_ = ntohs(addr.sin_port);
  // Started last, because serve() uses the descriptor set up above.
  thread_ = std::thread([this] { serve(); });
}

ByteListener::~ByteListener() {
  stop_ = true;
  // Joined before the descriptor is closed, since the thread still polls it; a quiet thread sees
  // stop_ within about 100 ms.
  thread_.join();
  ::close(fd_);
}

void ByteListener::serve() {
  while (!stop_) {
    pollfd ready{fd_, POLLIN, 0};
    if (::poll(&ready, 1, 100) <= 0) continue;
    const int conn = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (conn < 0) continue;
    char buf[65536];
    for (;;) {
      pollfd data{conn, POLLIN, 0};
      // A sender that stays connected but silent must not hold up the destructor, so stop_ is
      // looked at whenever 100 ms pass without data.
      if (::poll(&data, 1, 100) == 0) {
        if (stop_) break;
        continue;
      }
      const ssize_t n = ::read(conn, buf, sizeof buf);
      if (n <= 0) break;
      // Taken after the read, so callers are not kept waiting on the network.
      const std::lock_guard<std::mutex> lock(mutex_);
      count_ += static_cast<std::size_t>(n);
      if (keep_) bytes_.append(buf, static_cast<std::size_t>(n));
    }
    ::close(conn);
    // The job counts once its last bytes are stored, so wait_for_jobs does not return with part of
    // a finished one missing.
    const std::lock_guard<std::mutex> lock(mutex_);
    ++jobs_;
  }
}

std::string ByteListener::received() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return bytes_;
}

std::size_t ByteListener::count() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return count_;
}

std::string ByteListener::wait_for_jobs(int count, std::chrono::seconds limit) {
  const auto end = Clock::now() + limit;
  while (Clock::now() < end) {
    {
      // Held for the check alone: sleeping with the lock would keep serve() from storing bytes.
      const std::lock_guard<std::mutex> lock(mutex_);
      if (jobs_ >= count) return bytes_;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return received();
}

std::string PrivateCupsd::unavailable() {
  if (::access(cupsd_program, X_OK) != 0) return "cupsd is not installed (package cups)";
  if (::geteuid() != 0) return "a private cupsd needs root here";
  return {};
}

PrivateCupsd::PrivateCupsd() {
  char pattern[] = "/tmp/kaveld-cupsd-XXXXXX";
  // mkdtemp writes the final name over the X's, which is why the pattern is a writable array.
  if (::mkdtemp(pattern) == nullptr) {
    problem_ = "no scratch folder";
    return;
  }
  dir_ = pattern;
  for (const char* sub : {"spool", "spool/tmp", "cache", "state", "logs"})
    fs::create_directories(dir_ / sub);
  socket_ = (dir_ / "cups.sock").string();
  write_text(dir_ / "cupsd.conf", "Listen " + socket_ +
                                      "\n"
                                      "LogLevel warn\n"
                                      "WebInterface No\n"
                                      "Browsing No\n"
                                      "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                      "<Policy default>\n  <Limit All>\n    Order allow,deny\n"
                                      "    Allow all\n  </Limit>\n</Policy>\n");
  const std::string d = dir_.string();
  write_text(dir_ / "cups-files.conf", "ServerRoot " + d + "\nRequestRoot " + d +
                                           "/spool\nTempDir " + d + "/spool/tmp\nCacheDir " + d +
                                           "/cache\nStateDir " + d + "/state\nErrorLog " + d +
                                           "/logs/error_log\nAccessLog " + d +
                                           "/logs/access_log\nPageLog " + d + "/logs/page_log\n");
  // With -f cupsd stays in the foreground, so pid_ is the server itself and can be waited for and
  // signalled.
  pid_ = spawn({cupsd_program, "-f", "-c", d + "/cupsd.conf", "-s", d + "/cups-files.conf"},
               dir_ / "logs" / "cupsd.out");
  if (pid_ < 0) {
    problem_ = "cupsd did not start";
    return;
  }
  ::setenv("CUPS_SERVER", socket_.c_str(), 1);
  // Drops a server name libcups may already hold, so that it looks at CUPS_SERVER again.
  cupsSetServer(nullptr);
  const auto end = Clock::now() + std::chrono::seconds(10);
  while (!socket_answers(socket_)) {
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      // The process has been reaped, so the destructor must not signal this id, which the system
      // may give to another.
      pid_ = -1;
      problem_ = "cupsd ended: " + read_text(dir_ / "logs" / "cupsd.out") +
                 read_text(dir_ / "logs" / "error_log");
      return;
    }
    if (Clock::now() > end) {
      problem_ = "cupsd did not answer within 10 s";
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

PrivateCupsd::~PrivateCupsd() {
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    // Waits for the end before the folder is removed, as cupsd still uses its files until then.
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
  ::unsetenv("CUPS_SERVER");
  cupsSetServer(nullptr);
  std::error_code ec;
  if (!dir_.empty()) fs::remove_all(dir_, ec);
}

// Runs share one log, truncated at the start of each, so two at a time would mix their output. A
// result of -1 means not started or ended by a signal.
int PrivateCupsd::client(const std::vector<std::string>& argv, std::string* said) const {
  const fs::path log = dir_ / "logs" / "client.out";
  const pid_t pid = spawn(argv, log);
  if (pid < 0) return -1;
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (said != nullptr) *said = read_text(log);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string PrivateCupsd::add_raw_queue(const std::string& name, int port) const {
  std::string said;
  const int status = client(
      {"lpadmin", "-p", name, "-E", "-v", "socket://127.0.0.1:" + std::to_string(port)}, &said);
  if (status == 0) return {};
  return "lpadmin ended with status " + std::to_string(status) + ": " + said;
}

}  // namespace kaveld::testing
