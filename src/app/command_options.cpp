#include "app/command_options.h"

#include <algorithm>
#include <ostream>

#include "platform/base/text.h"
#include "platform/output/port_settings.h"

namespace kaveld::app {

namespace {

const OptionForm* find_option(const CommandForm& form, std::string_view name) {
  for (const OptionForm& o : form.options)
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
bool option_word(const CommandForm& form, const std::string& word) {
  if (word == "--") return true;
  return find_option(form, std::string_view(word).substr(0, word.find('='))) != nullptr;
}

void print_synopsis(const CommandForm& form, std::ostream& s) {
  for (std::size_t i = 0; i < form.synopsis.size(); ++i)
    s << (i == 0 ? "usage: kaveld " : "       kaveld ") << form.synopsis[i] << '\n';
}

std::string too_many(const CommandForm& form) {
  std::string message = form.operands.size() == 1
                            ? "more than one " + std::string(form.operands[0].noun) + " given"
                            : "too many arguments";
  if (form.free_text_last && !form.operands.empty()) message += " (quote it as one argument)";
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

int refuse_arguments(const CommandForm& form, std::string_view message, std::ostream& err) {
  err << "kaveld " << form.name << ": " << message << '\n';
  print_synopsis(form, err);
  return 2;
}

void print_command_usage(const CommandForm& form, std::ostream& out) {
  print_synopsis(form, out);
  out << form.summary << '\n';
  std::vector<std::string> heads;
  std::size_t width = 0;
  for (const OptionForm& o : form.options) {
    std::string head(o.name);
    if (!o.placeholder.empty()) head += " " + std::string(o.placeholder);
    width = std::max(width, head.size());
    heads.push_back(std::move(head));
  }
  width = std::max(width, std::string_view("--help").size());
  out << "options:\n";
  for (std::size_t i = 0; i < form.options.size(); ++i)
    out << "  " << heads[i] << std::string(width - heads[i].size() + 2, ' ') << form.options[i].help
        << '\n';
  out << "  --help" << std::string(width - 6 + 2, ' ') << "this text\n";
  for (std::string_view note : form.notes) out << note << '\n';
}

std::optional<int> parse_arguments(const CommandForm& form, const Args& args, ParsedArgs& parsed,
                                   std::ostream& out, std::ostream& err) {
  parsed = ParsedArgs();
  const auto options_end_at = std::find(args.begin(), args.end(), "--");
  if (std::find(args.begin(), options_end_at, "--help") != options_end_at) {
    print_command_usage(form, out);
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
    const bool free = form.free_text_last && parsed.operands.size() + 1 >= form.operands.size();
    if (!looks_like_option(word, free)) {
      parsed.operands.push_back(word);
      continue;
    }
    const std::size_t equals = word.find('=');
    const std::string name = word.substr(0, equals);
    const OptionForm* option = find_option(form, name);
    if (!option) return refuse_arguments(form, "unknown option '" + word + "'", err);
    if (parsed.has(option->name))
      return refuse_arguments(form, name + " given more than once", err);
    if (option->placeholder.empty()) {
      if (equals != std::string::npos) return refuse_arguments(form, name + " takes no value", err);
      parsed.set(option->name, {});
      continue;
    }
    std::string value;
    if (equals != std::string::npos) {
      value = word.substr(equals + 1);
    } else if (i + 1 < args.size() && !option_word(form, args[i + 1])) {
      value = args[++i];
    }
    if (value.empty())
      return refuse_arguments(form, name + " needs " + std::string(option->needs), err);
    parsed.set(option->name, std::move(value));
  }
  if (parsed.operands.size() < form.operands.size())
    return refuse_arguments(
        form, "no " + std::string(form.operands[parsed.operands.size()].noun) + " given", err);
  if (parsed.operands.size() > form.operands.size())
    return refuse_arguments(form, too_many(form), err);
  for (const auto& [a, b] : form.exclusive)
    if (parsed.has(a) && parsed.has(b))
      return refuse_arguments(
          form, std::string(a) + " and " + std::string(b) + " cannot be given together", err);
  for (const auto& [a, b] : form.needed)
    if (parsed.has(a) && !parsed.has(b))
      return refuse_arguments(form, std::string(a) + " needs " + std::string(b), err);
  return std::nullopt;
}

std::optional<int> read_printer_option(const CommandForm& form, const ParsedArgs& parsed,
                                       std::string& port, std::ostream& err) {
  port.clear();
  if (!parsed.has("--printer")) return std::nullopt;
  const std::string& name = parsed.value("--printer");
  port = platform::canonical_port(name);
  if (port.empty())
    return refuse_arguments(
        form, "--printer takes LPT1, LPT2, LPT3, COM1 or PRN, not '" + name + "'", err);
  return std::nullopt;
}

}  // namespace kaveld::app
