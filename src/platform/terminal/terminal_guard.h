// Putting the terminal back however the program ends.
//
// ncurses restores the terminal on SIGINT and SIGTERM only, and leaves the alternate
// screen, a hidden cursor and raw modes behind after SIGHUP, SIGQUIT, SIGABRT (an
// uncaught exception ends there) or SIGSEGV. The guard keeps, in static storage, the
// terminal modes from before the screen came up and the bytes that undo the screen's
// modes; its handlers write those bytes, put the modes back with calls that are safe in
// a signal handler, then let the signal take its default course (so the exit status
// says which signal ended the program). exit() and a sanitizer's report get the same.
//
// While the screen is up, standard error (when it is the same terminal) is held in a
// memory file and shown once the screen is gone, so a message neither garbles the screen
// nor vanishes with the alternate screen.
//
// The emergency exit: the terminal's QUIT character is Ctrl+\ (all other signal
// characters off); the first press from the keyboard beeps, a second within two seconds
// restores the terminal and ends the program as an interrupt would (status 130). A
// SIGQUIT sent by another process ends the program at once.
#pragma once

#include <string_view>

namespace kaveld::platform {

class TerminalGuard {
 public:
  // Saves the modes of the terminal `fd` and, with `signals`, installs the handlers
  // (before newterm, so that ncurses keeps ours for SIGINT and SIGTERM) and ignores
  // SIGPIPE. A signal ignored when the program started (SIGHUP under nohup) stays so.
  TerminalGuard(int fd, bool signals);
  ~TerminalGuard();
  TerminalGuard(const TerminalGuard&) = delete;
  TerminalGuard& operator=(const TerminalGuard&) = delete;

  // The screen is up: `undo` are the bytes that take its modes away again. From here on
  // every way out restores, and standard error is held back.
  void arm(std::string_view undo);
  // Makes Ctrl+\ the terminal's QUIT character, after the screen's raw mode is set.
  void enable_emergency_exit();
  // The normal way out, after ncurses' endwin(): the saved modes back and the held
  // standard error shown.
  void restore();
};

}  // namespace kaveld::platform
