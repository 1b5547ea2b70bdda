#include "app/command_options.h"

#include <algorithm>
#include <ostream>

#include "platform/base/text.h"

namespace kaveld::app {

namespace {

const OptionSpec* find_option(const CommandSpec& spec, std::string_view name) {
  for (const OptionSpec& o : spec.options)
    if (o.name == name) return &o;
  return nullptr;
}

// Whether `word` stands where an option may: "-" alone and (for free text) a word such as
// "-5" or "-AMOUNT" are operands.
bool looks_like_option(std::string_view word, bool free_text) {
  if (word.size() < 2 || word[0] != '-') return false;
  if (!free_text) return true;
  return word.size() > 2 && word[1] == '-' && platform::is_letter(word[2]);
}

// Whether `word` is one of the command's own option words (or "--"), which the word
// before it cannot take as its value.
bool option_word(const CommandSpec& spec, const std::string& word) {
  if (word == "--") return true;
  return find_option(spec, std::string_view(word).substr(0, word.find('='))) != nullptr;
}

void print_synopsis(const CommandSpec& spec, std::ostream& s) {
  for (std::size_t i = 0; i < spec.synopsis.size(); ++i)
    s << (i == 0 ? "usage: kaveld " : "       kaveld ") << spec.synopsis[i] << '\n';
}

std::string too_many(const CommandSpec& spec) {
  std::string message = spec.operands.size() == 1
                            ? "more than one " + std::string(spec.operands[0].noun) + " given"
                            : "too many arguments";
  if (spec.free_text_last && !spec.operands.empty()) message += " (quote it as one argument)";
  return message;
}

}  // namespace

bool ParsedArgs::has(std::string_view option) const {
  return std::any_of(given_.begin(), given_.end(),
                     [&](const auto& g) { return g.first == option; });
}

const std::string& ParsedArgs::value(std::string_view option) const {
  static const std::string none;
  for (const auto& g : given_)
    if (g.first == option) return g.second;
  return none;
}

void ParsedArgs::set(std::string_view option, std::string value) {
  given_.emplace_back(std::string(option), std::move(value));
}

int refuse_arguments(const CommandSpec& spec, std::string_view message, std::ostream& err) {
  err << "kaveld " << spec.name << ": " << message << '\n';
  print_synopsis(spec, err);
  return 2;
}

void print_command_usage(const CommandSpec& spec, std::ostream& out) {
  print_synopsis(spec, out);
  out << spec.summary << '\n';
  std::vector<std::string> heads;
  std::size_t width = 0;
  for (const OptionSpec& o : spec.options) {
    std::string head(o.name);
    if (!o.placeholder.empty()) head += " " + std::string(o.placeholder);
    width = std::max(width, head.size());
    heads.push_back(std::move(head));
  }
  width = std::max(width, std::string_view("--help").size());
  out << "options:\n";
  for (std::size_t i = 0; i < spec.options.size(); ++i)
    out << "  " << heads[i] << std::string(width - heads[i].size() + 2, ' ') << spec.options[i].help
        << '\n';
  out << "  --help" << std::string(width - 6 + 2, ' ') << "this text\n";
  for (std::string_view note : spec.notes) out << note << '\n';
}

std::optional<int> parse_arguments(const CommandSpec& spec, const Args& args, ParsedArgs& parsed,
                                   std::ostream& out, std::ostream& err) {
  parsed = ParsedArgs();
  const auto options_end_at = std::find(args.begin(), args.end(), "--");
  if (std::find(args.begin(), options_end_at, "--help") != options_end_at) {
    print_command_usage(spec, out);
    return 0;
  }
  bool options_end = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
    if (options_end) {
      parsed.operands.push_back(word);
      continue;
    }
    if (word == "--") {
      options_end = true;
      continue;
    }
    const bool free = spec.free_text_last && parsed.operands.size() + 1 >= spec.operands.size();
    if (!looks_like_option(word, free)) {
      parsed.operands.push_back(word);
      continue;
    }
    const std::size_t equals = word.find('=');
    const std::string name = word.substr(0, equals);
    const OptionSpec* option = find_option(spec, name);
    if (!option) return refuse_arguments(spec, "unknown option '" + word + "'", err);
    if (parsed.has(option->name))
      return refuse_arguments(spec, name + " given more than once", err);
    if (option->placeholder.empty()) {
      if (equals != std::string::npos) return refuse_arguments(spec, name + " takes no value", err);
      parsed.set(option->name, {});
      continue;
    }
    std::string value;
    if (equals != std::string::npos) {
      value = word.substr(equals + 1);
    } else if (i + 1 < args.size() && !option_word(spec, args[i + 1])) {
      value = args[++i];
    }
    if (value.empty())
      return refuse_arguments(spec, name + " needs " + std::string(option->needs), err);
    parsed.set(option->name, std::move(value));
  }
  if (parsed.operands.size() < spec.operands.size())
    return refuse_arguments(
        spec, "no " + std::string(spec.operands[parsed.operands.size()].noun) + " given", err);
  if (parsed.operands.size() > spec.operands.size())
    return refuse_arguments(spec, too_many(spec), err);
  for (const auto& [a, b] : spec.exclusive)
    if (parsed.has(a) && parsed.has(b))
      return refuse_arguments(
          spec, std::string(a) + " and " + std::string(b) + " cannot be given together", err);
  for (const auto& [a, b] : spec.needed)
    if (parsed.has(a) && !parsed.has(b))
      return refuse_arguments(spec, std::string(a) + " needs " + std::string(b), err);
  return std::nullopt;
}

}  // namespace kaveld::app
