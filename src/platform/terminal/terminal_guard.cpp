/*
 * Holds the terminal's former state in one static record, and the destructor, an exit callback and
 * the signal handlers each put it back from there. The constructor saves the modes and installs
 * the handlers, arm() then stores the undo bytes and diverts standard error, and
 * enable_emergency_exit() edits whatever modes are current when it is called. The armed flag
 * decides whether exit() or a handler writes the undo bytes; restore() clears it first, so a later
 * exit() sends nothing.
 */
#include "platform/terminal/terminal_guard.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/terminal/terminal_backend.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#define KAVELD_SANITIZER_DEATH_CALLBACK 1
#endif

namespace kaveld::platform {

namespace {

constexpr std::array<int, 9> fatal_signals = {SIGINT,  SIGTERM, SIGHUP, SIGQUIT, SIGABRT,
                                              SIGSEGV, SIGBUS,  SIGFPE, SIGILL};

// The only process-wide state of the screen layer: signal handlers can reach nothing
// else. One guard exists at a time.
struct GuardState {
  bool open = false;
  int fd = -1;
  bool have_modes = false;
  termios modes{};
  std::array<char, 512> undo{};
  std::size_t undo_length = 0;
  volatile std::sig_atomic_t armed = 0;
  int real_stderr = -1;  // standard error while it is held
  int held_stderr = -1;  // the memory file holding it
  bool handlers = false;
  std::array<struct sigaction, fatal_signals.size()> previous{};
  std::array<bool, fatal_signals.size()> replaced{};
  struct sigaction previous_pipe {};
  timespec last_quit{};
  // last_quit means nothing until this is set; a zero time alone would make a first press within
  // two seconds of the monotonic clock's start count as the second.
  volatile std::sig_atomic_t quit_pressed = 0;
};

GuardState state;

// Carries on after a short write or EINTR; any other error, or a zero return, drops the rest.
void write_all(int fd, const char* data, std::size_t length) {
  while (length > 0) {
    ssize_t n = ::write(fd, data, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    data += n;
    length -= static_cast<std::size_t>(n);
  }
}

// Safe in a signal handler: dup2, lseek, read, write, close.
void release_stderr() {
  if (state.real_stderr < 0) return;
  const int held = state.held_stderr;
  ::dup2(state.real_stderr, STDERR_FILENO);
  ::close(state.real_stderr);
  // Cleared before the copy, so a signal arriving while it runs does not start a second release.
  state.real_stderr = state.held_stderr = -1;
  ::lseek(held, 0, SEEK_SET);
  char buffer[4096];
  for (ssize_t n; (n = ::read(held, buffer, sizeof buffer)) > 0;)
    write_all(STDERR_FILENO, buffer, static_cast<std::size_t>(n));
  ::close(held);
}

// Safe in a signal handler: write and tcsetattr only.
void put_back() {
  if (state.armed) {
    state.armed = 0;
    write_all(state.fd, state.undo.data(), state.undo_length);
    if (state.have_modes) ::tcsetattr(state.fd, TCSAFLUSH, &state.modes);
  }
  release_stderr();
}

void put_back_at_exit() {
  put_back();
}

double seconds_between(const timespec& a, const timespec& b) {
  return static_cast<double>(b.tv_sec - a.tv_sec) +
         static_cast<double>(b.tv_nsec - a.tv_nsec) / 1e9;
}

void on_signal(int sig, siginfo_t* info, void*) {
  // The terminal driver's QUIT carries SI_KERNEL; one sent with kill() carries SI_USER and goes
  // straight to put_back().
  if (sig == SIGQUIT && info != nullptr && info->si_code == SI_KERNEL && state.armed) {
    // Ctrl+\ on the keyboard: the first press beeps, the second ends the program.
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    // Presses at 10.0 s and 11.5 s end the program; at 10.0 s and 12.5 s the second only beeps and
    // starts a new two-second wait.
    if (!state.quit_pressed || seconds_between(state.last_quit, now) > 2.0) {
      state.last_quit = now;
      state.quit_pressed = 1;
      write_all(state.fd, "\a", 1);
      return;
    }
    sig = SIGINT;
  }
  // The handler's mask blocks the raised signal, so it stays pending until the handler returns,
  // and the default action then ends the process.
  put_back();
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

// Compares device numbers, so descriptors opened separately on one terminal match, while a
// redirection to a file does not.
bool same_terminal(int a, int b) {
  struct stat sa {
  }, sb{};
  if (!::isatty(a) || !::isatty(b) || ::fstat(a, &sa) != 0 || ::fstat(b, &sb) != 0) return false;
  return S_ISCHR(sa.st_mode) && S_ISCHR(sb.st_mode) && sa.st_rdev == sb.st_rdev;
}

void install_handlers() {
  struct sigaction action {};
  action.sa_sigaction = on_signal;
  // SA_RESTART lets an interrupted read resume after a press that only beeps.
  action.sa_flags = SA_SIGINFO | SA_RESTART;
  sigemptyset(&action.sa_mask);
  // Blocking the whole set keeps a SIGTERM from cutting into a put_back() that SIGHUP started.
  for (int sig : fatal_signals) sigaddset(&action.sa_mask, sig);
  for (std::size_t i = 0; i < fatal_signals.size(); ++i) {
    const int sig = fatal_signals[i];
    ::sigaction(sig, nullptr, &state.previous[i]);
    const bool ignored = state.previous[i].sa_handler == SIG_IGN;
    state.replaced[i] = !(ignored && (sig == SIGHUP || sig == SIGINT || sig == SIGTERM));
    if (state.replaced[i]) ::sigaction(sig, &action, nullptr);
  }
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGPIPE, &ignore, &state.previous_pipe);
  state.handlers = true;
}

void uninstall_handlers() {
  if (!state.handlers) return;
  for (std::size_t i = 0; i < fatal_signals.size(); ++i)
    if (state.replaced[i]) ::sigaction(fatal_signals[i], &state.previous[i], nullptr);
  ::sigaction(SIGPIPE, &state.previous_pipe, nullptr);
  state.handlers = false;
}

void hold_stderr() {
  if (!same_terminal(STDERR_FILENO, state.fd)) return;
  const int held = ::memfd_create("kaveld-stderr", MFD_CLOEXEC);
  if (held < 0) return;
  // A minimum of 3 keeps the copy off the standard descriptors, even if one of them is closed.
  const int real = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
  if (real < 0 || ::dup2(held, STDERR_FILENO) < 0) {
    if (real >= 0) ::close(real);
    ::close(held);
    return;
  }
  state.real_stderr = real;
  state.held_stderr = held;
}

}  // namespace

TerminalGuard::TerminalGuard(int fd, bool signals) {
  // Thrown before the state is touched, and no destructor runs for a failed constructor, so the
  // guard in use is undisturbed.
  if (state.open) throw TerminalError("the terminal is already in use by this program");
  state.open = true;
  state.fd = fd;
  state.have_modes = ::tcgetattr(fd, &state.modes) == 0;
  state.armed = 0;
  state.quit_pressed = 0;
  if (!signals) return;
  // The static initialiser runs once per process, so reopening the terminal does not register the
  // callback again.
  static const bool registered = [] {
#ifdef KAVELD_SANITIZER_DEATH_CALLBACK
    __sanitizer_set_death_callback(put_back_at_exit);
#endif
    return std::atexit(put_back_at_exit) == 0;
  }();
  (void)registered;
  install_handlers();
}

TerminalGuard::~TerminalGuard() {
  restore();
  uninstall_handlers();
  state.open = false;
}

void TerminalGuard::arm(std::string_view undo) {
  state.undo_length = std::min(undo.size(), state.undo.size());
  std::memcpy(state.undo.data(), undo.data(), state.undo_length);
  // Without handlers a fatal signal would lose the held text, so standard error is then left
  // alone.
  if (state.handlers) hold_stderr();
  state.armed = 1;
}

void TerminalGuard::enable_emergency_exit() {
  termios modes{};
  if (!state.handlers || ::tcgetattr(state.fd, &modes) != 0) return;
  // NOFLSH: a first press that only beeps keeps the keys typed ahead.
  modes.c_lflag |= ISIG | NOFLSH;
  modes.c_cc[VINTR] = _POSIX_VDISABLE;
  modes.c_cc[VSUSP] = _POSIX_VDISABLE;
  modes.c_cc[VQUIT] = 0x1C;  // Ctrl+\.
  ::tcsetattr(state.fd, TCSADRAIN, &modes);
}

void TerminalGuard::restore() {
  // endwin() has undone the screen's modes already; the saved modes go back regardless,
  // since ncurses' own copy was taken after ours.
  state.armed = 0;
  // TCSADRAIN keeps keys typed ahead, whereas put_back() discards them with TCSAFLUSH.
  if (state.have_modes) ::tcsetattr(state.fd, TCSADRAIN, &state.modes);
  release_stderr();
}

}  // namespace kaveld::platform
