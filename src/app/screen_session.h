// Screen programs and the session they run in: one runtime context on the terminal, or
// headless when a key script is given (`--keys SCRIPT [--dump FILE]`), in the current
// directory or the one given (`--dir DIR`).
//
// Exit status: the program's own; 3 when the key script is used up while the program
// waits for a key (the screen is dumped first); 2 when the script cannot be read or is
// malformed, the dump file cannot be written or the directory cannot be entered (the
// message names the file and the problem); 1 when the terminal cannot be used or the
// program fails with an error, reported after the screen is put away.
#pragma once

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>

#include "app/commands.h"
#include "platform/runtime/runtime.h"

namespace kaveld::app {

struct SessionOptions {
  std::string keys;   // the key script; empty: the terminal
  std::string dump;   // the dump file (headless only); empty: standard output
  std::string dir;    // the directory to run in; empty: the current one
  std::string blink;  // --blink=terminal|soft|off, for the terminal; empty: terminal
};

// A screen program: draws through the runtime's console and reads its keyboard; messages
// that are not screens go to `err`. Returns the exit status.
using ScreenProgram =
    std::function<int(platform::Runtime& runtime, const Args& args, std::ostream& err)>;

// Builds the runtime, enters the directory, runs the program and comes back to the
// directory it started in. Headless dumps without a dump file go to `out`. The script and
// dump file names are taken relative to the directory the session starts in.
int run_screen_program(const SessionOptions& options, const ScreenProgram& program,
                       const Args& args, std::ostream& out, std::ostream& err);

// While it lives the process works in another directory; the one before comes back when
// it goes. entered() is false (and problem() says why) when the directory could not be
// entered.
class ScopedDirectory {
 public:
  explicit ScopedDirectory(const std::string& dir);
  ~ScopedDirectory();
  ScopedDirectory(const ScopedDirectory&) = delete;
  ScopedDirectory& operator=(const ScopedDirectory&) = delete;
  bool entered() const { return problem_.empty(); }
  const std::string& problem() const { return problem_; }

 private:
  std::filesystem::path previous_;
  std::string problem_;
};

}  // namespace kaveld::app
