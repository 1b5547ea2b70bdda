// The command line: `kaveld [--keys SCRIPT [--dump FILE]] [--dir DIR] [--blink=MODE]
// [COMMAND ARGS...]`, or `kaveld --help` / `kaveld --version`.
// The options stand before the command word; what follows it belongs to the command.
// Without a command word the report writer itself runs (DMAIN, startup.h), in DIR or the
// current directory. It and the other screen programs run in a session
// (screen_session.h); a batch command runs in DIR when given, and refuses --keys and
// --dump, which only screens have use for.
#include <algorithm>
#include <optional>
#include <ostream>
#include <string_view>

#include "app/commands.h"
#include "app/screen_session.h"
#include "app/standard_output.h"
#include "app/startup.h"
#include "app/version.h"
#include "platform/terminal/terminal_backend.h"

namespace kaveld::app {

namespace {

struct Option {
  std::string_view name;
  std::string SessionOptions::*value;
};

// Options that take no value and do their whole job at once.
enum class Flag { none, help, version };

constexpr Option options_known[] = {
    {"--keys", &SessionOptions::keys},
    {"--dump", &SessionOptions::dump},
    {"--dir", &SessionOptions::dir},
    {"--blink", &SessionOptions::blink},
};

// Reads the options, "--name VALUE" or "--name=VALUE", up to the command word; the
// index of that word, or nullopt (with a message) for options not understood.
std::optional<std::size_t> parse_options(const Args& words, SessionOptions& options, Flag& flag,
                                         std::ostream& err) {
  std::size_t i = 0;
  for (; i < words.size() && words[i].size() > 1 && words[i][0] == '-'; ++i) {
    const std::string& word = words[i];
    if (word == "--help" || word == "--version") {
      flag = word == "--help" ? Flag::help : Flag::version;
      continue;
    }
    const auto equals = word.find('=');
    const std::string_view name = std::string_view(word).substr(0, equals);
    const Option* option = nullptr;
    for (const auto& o : options_known)
      if (o.name == name) option = &o;
    if (!option) {
      err << "kaveld: unknown option '" << word << "'\n";
      return std::nullopt;
    }
    std::string value;
    if (equals != std::string::npos) {
      value = word.substr(equals + 1);
    } else if (i + 1 < words.size()) {
      value = words[++i];
    }
    if (value.empty()) {
      err << "kaveld: " << name << " needs a value\n";
      return std::nullopt;
    }
    options.*(option->value) = value;
  }
  if (!options.blink.empty() && !platform::parse_blink_mode(options.blink)) {
    err << "kaveld: --blink takes terminal, soft or off, not '" << options.blink << "'\n";
    return std::nullopt;
  }
  if (!options.dump.empty() && options.keys.empty()) {
    err << "kaveld: --dump needs --keys (screens are dumped only headless)\n";
    return std::nullopt;
  }
  return i;
}

int report_writer(platform::Runtime& runtime, const Args&, std::ostream& err) {
  return dmain(runtime, available_dialogues(), err);
}

// The command line; `program` gets the command word its messages name.
int run_words(const Args& words, std::string& program, std::ostream& out, std::ostream& err) {
  SessionOptions options;
  Flag flag = Flag::none;
  const auto at = parse_options(words, options, flag, err);
  if (!at) {
    print_usage(err);
    return 2;
  }
  if (flag == Flag::help) {
    print_usage(out);
    return 0;
  }
  if (flag == Flag::version) {
    out << "kaveld " << version << '\n';
    return 0;
  }
  const std::string name = *at < words.size() ? words[*at] : std::string();
  const Args args(words.begin() + static_cast<std::ptrdiff_t>(std::min(*at + 1, words.size())),
                  words.end());
  if (!name.empty()) program += " " + name;
  if (name.empty()) return run_screen_program(options, report_writer, args, out, err);
  const Command* command = find_command(name);
  if (command && command->runs_screen(args)) {
    // The arguments are read before the screen is taken over, so that a message about
    // them, or the usage, goes to a terminal still in its ordinary state.
    ParsedArgs parsed;
    if (const auto status = parse_arguments(command->form, args, parsed, out, err)) return *status;
    return run_screen_program(options, command->screen, args, out, err);
  }
  if (!options.keys.empty()) {
    err << "kaveld: --keys is for screen programs; '" << name << "' is not one\n";
    print_usage(err);
    return 2;
  }
  ScopedDirectory directory(options.dir);
  if (!directory.entered()) {
    err << "kaveld: " << directory.problem() << '\n';
    return 2;
  }
  return run_command(name, args, out, err);
}

}  // namespace

int run_command_line(const Args& words, std::ostream& out, std::ostream& err) {
  std::string program = "kaveld";
  const int status = run_words(words, program, out, err);
  // A program that ended well but whose output was cut short ends with status 1, saying
  // so; one that failed has said why already.
  const std::string problem = output_problem(out);
  if (problem.empty() || status != 0) return status;
  err << program << ": standard output: " << problem << '\n';
  return 1;
}

}  // namespace kaveld::app
