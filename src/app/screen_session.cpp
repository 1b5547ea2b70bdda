/*
 * Runs a program against a real or scripted screen and turns each way it can end into an exit
 * status. run_screen_program opens the backend, enters the directory, hands the backend to a
 * Runtime and calls the program. The order matters: the script is read before the directory
 * changes, and the Runtime is gone before an error is printed and before the old directory comes
 * back.
 */
#include "app/screen_session.h"

#include <exception>
#include <memory>
#include <ostream>
#include <system_error>
#include <utility>

#include "platform/base/file_error.h"
#include "platform/screen/headless_backend.h"
#include "platform/screen/key_script.h"
#include "platform/terminal/terminal_backend.h"

namespace kaveld::app {

namespace {

// The backend the options ask for; null with a message (and the exit status) otherwise.
std::unique_ptr<platform::Backend> open_backend(const SessionOptions& options, std::ostream& out,
                                                std::ostream& err, int& status) {
  if (options.keys.empty()) {
    try {
      platform::TerminalOptions terminal;
      // A blink text that does not parse leaves the default of TerminalOptions in place and raises
      // no error.
      if (auto blink = platform::parse_blink_mode(options.blink)) terminal.blink = *blink;
      return platform::open_terminal(terminal);
    } catch (const platform::TerminalError& e) {
      err << "kaveld: " << e.what() << '\n';
      status = 1;
      return nullptr;
    }
  }
  try {
    platform::KeyScript script = platform::read_key_script(options.keys);
    if (options.dump.empty())
      return std::make_unique<platform::HeadlessBackend>(std::move(script), &out);
    return std::make_unique<platform::HeadlessBackend>(std::move(script),
                                                       std::filesystem::path(options.dump));
  } catch (const platform::FileError& e) {
    err << "kaveld: " << e.what() << '\n';
    status = 2;
    return nullptr;
  }
}

}  // namespace

ScopedDirectory::ScopedDirectory(const std::string& dir) {
  if (dir.empty()) return;
  std::error_code error;
  // An empty previous_ means there is nothing to go back to: it stays empty when no directory is
  // asked for and is cleared when entering fails, and the destructor tests just that.
  previous_ = std::filesystem::current_path(error);
  if (!error) std::filesystem::current_path(dir, error);
  if (error) {
    problem_ = dir + ": cannot work in this directory: " + error.message();
    previous_.clear();
  }
}

ScopedDirectory::~ScopedDirectory() {
  if (previous_.empty()) return;
  std::error_code ignored;  // the folder may be gone: nothing sensible is left to do
  std::filesystem::current_path(previous_, ignored);
}

int run_screen_program(const SessionOptions& options, const ScreenProgram& program,
                       const Args& args, std::ostream& out, std::ostream& err) {
  int status = 0;
  std::unique_ptr<platform::Backend> backend = open_backend(options, out, err, status);
  if (!backend) return status;
  ScopedDirectory directory(options.dir);
  if (!directory.entered()) {
    err << "kaveld: " << directory.problem() << '\n';
    return 2;
  }
  std::string failure;
  {
    platform::Runtime runtime(std::move(backend));
    try {
      status = program(runtime, args, err);
    } catch (const platform::ScriptEnded&) {
      // Handlers are tried in order, so a used-up script ends with 3 here before the general
      // handler below could report it as an error.
      status = 3;
    } catch (const std::exception& e) {
      failure = e.what();
      status = 1;
    }
  }  // the screen is put away here, before the message shows
  if (!failure.empty()) err << "kaveld: " << failure << '\n';
  return status;
}

}  // namespace kaveld::app
