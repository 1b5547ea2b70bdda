// The terminal backend: presents the 80x25 screen model on a real terminal through
// ncursesw and reads keys from it.
//
// Code page 437 is drawn through our own glyph table (ASCII look-alikes when the locale is
// not UTF-8), the 16 DOS colours on the terminal's colours, the screen centred in a
// larger terminal and a notice to enlarge a smaller one. The terminal is put back on
// every way out: closing the backend, exit(), the fatal signals and an uncaught
// exception. Raw mode takes Ctrl+C as a key, so the emergency exit is Ctrl+\ pressed
// twice within two seconds; it works even while the program computes without reading
// keys.
//
// For tests of the real terminal, KAVELD_IDLE_FILE names a file into which the backend
// writes a counter (write then rename) each time it is about to wait for a key with
// none pending, so a driver can tell when the program is idle without sleeping.
#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/screen/backend.h"

namespace kaveld::platform {

// How cells with the blink bit show: terminal (the terminal's own blink, SGR 5), soft
// (the backend redraws them blank and back every half second while it waits for keys,
// for terminals that ignore SGR 5) or off (no blinking: the background shown bright
// where the terminal has the colours, else plainly).
enum class BlinkMode { terminal, soft, off };

// "terminal", "soft" or "off" (the --blink= option); nullopt for anything else.
std::optional<BlinkMode> parse_blink_mode(std::string_view text);

struct TerminalOptions {
  BlinkMode blink = BlinkMode::terminal;
  // The terminal's keys and screen; both must be the terminal unless require_terminal is
  // off (tests and the benchmark run against a pipe, a pty or a file).
  int input_fd = 0;
  int output_fd = 1;
  bool require_terminal = true;
  // The terminal type; empty for $TERM. An unknown type falls back to xterm-256color
  // with a warning on standard error.
  std::string term;
  // Restoring handlers for the fatal signals, the emergency exit and holding standard
  // error back while the screen is up (a message then shows after the screen is gone).
  bool handle_signals = true;
};

// Why the terminal cannot be used: not a terminal, no terminal description, a terminal
// that cannot place the cursor.
class TerminalError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Takes over the terminal until the backend is destroyed. One at a time per process.
std::unique_ptr<Backend> open_terminal(const TerminalOptions& options);

}  // namespace kaveld::platform
