// The arguments of a command word, read the same way for every command: each command is
// described once (its operands, its options and the values they take, the options that
// exclude or need each other), and that description both reads the arguments and prints
// the command's usage.
//
// Reading rules:
//   --name VALUE and --name=VALUE give an option its value; an option that needs one and
//   has none (the last word, an empty text, or another option of the command next) is
//   refused as "--tag needs a tag name";
//   a word that begins with "-" is an option, unknown ones refused; a command whose last
//   operand is free text (an expression, a key) takes a word such as "-5" as that text,
//   and refuses only words that begin with "--" and a letter;
//   "--" ends the options: every word after it is an operand;
//   --help, anywhere before "--", prints the command's usage to standard output (one
//   line for each option) and ends with status 0.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kaveld::app {

using Args = std::vector<std::string>;

struct OptionForm {
  std::string_view name;         // "--tag"
  std::string_view placeholder;  // the value in the usage ("NAME"); empty for a switch
  std::string_view needs;        // the value as the message names it ("a tag name")
  std::string_view help;         // one line for the command's usage
};

struct OperandSpec {
  std::string_view placeholder;  // "TABLE"
  std::string_view noun;         // "table": "no table given"
};

struct CommandForm {
  std::string_view name = {};                   // the command word
  std::vector<std::string_view> synopsis = {};  // the usage lines, after "kaveld "
  std::string_view summary = {};                // one line for `kaveld --help`
  std::vector<OperandSpec> operands = {};       // all of them required, in order
  std::vector<OptionForm> options = {};
  // Pairs of options that contradict each other, and options that need another.
  std::vector<std::pair<std::string_view, std::string_view>> exclusive = {};
  std::vector<std::pair<std::string_view, std::string_view>> needed = {};
  bool free_text_last = false;               // the last operand is an expression or a key
  std::vector<std::string_view> notes = {};  // lines after the options in the usage
};

// What the arguments gave.
class ParsedArgs {
 public:
  std::vector<std::string> operands;
  bool has(std::string_view option) const;
  // The option's value; "" when it was not given.
  const std::string& value(std::string_view option) const;
  void set(std::string_view option, std::string value);

 private:
  std::vector<std::pair<std::string, std::string>> given_;
};

// Reads `args` by `form`. nullopt when the command is to run with `parsed`; otherwise the
// exit status to end with at once: 0 after --help printed the usage to `out`, 2 after a
// message and the usage lines on `err`.
std::optional<int> parse_arguments(const CommandForm& form, const Args& args, ParsedArgs& parsed,
                                   std::ostream& out, std::ostream& err);

// "kaveld NAME: " and `message`, then the usage lines, on `err`; returns 2. For a
// command's own refusals of what its arguments say.
int refuse_arguments(const CommandForm& form, std::string_view message, std::ostream& err);

// The printer port the option --printer names (LPT1, LPT2, LPT3, COM1 or PRN, which is
// LPT1, in any letter case) into `port`; "" when the option is not given. nullopt when the
// command may go on, else the status after refuse_arguments for a name that is no port.
std::optional<int> read_printer_option(const CommandForm& form, const ParsedArgs& parsed,
                                       std::string& port, std::ostream& err);

// The command's usage: its synopsis, its summary, one line for each option, its notes.
void print_command_usage(const CommandForm& form, std::ostream& out);

}  // namespace kaveld::app
