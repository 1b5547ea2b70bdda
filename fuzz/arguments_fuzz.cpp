// Command arguments: any words (the input split at line ends) given to any command either
// run it, with its operands and options as its row of the command table describes them,
// or end at once with status 0 (the usage) or 2 (a message naming the command).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

#include "app/commands.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kaveld::app;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Args args;
  for (std::size_t start = 0; start <= text.size();) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    args.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  for (const Command& c : commands()) {
    const CommandForm& form = c.form;
    std::ostringstream out, err;
    ParsedArgs parsed;
    const auto status = parse_arguments(form, args, parsed, out, err);
    if (status) {
      if (*status == 0 && (out.str().rfind("usage: kaveld ", 0) != 0 || !err.str().empty()))
        __builtin_trap();
      if (*status == 2 && (err.str().rfind("kaveld " + std::string(form.name) + ": ", 0) != 0 ||
                           !out.str().empty()))
        __builtin_trap();
      if (*status != 0 && *status != 2) __builtin_trap();
      continue;
    }
    if (!out.str().empty() || !err.str().empty()) __builtin_trap();
    if (parsed.operands.size() != form.operands.size()) __builtin_trap();
    for (const OptionForm& o : form.options)
      if (parsed.has(o.name) && !o.placeholder.empty() && parsed.value(o.name).empty())
        __builtin_trap();
    for (const auto& [a, b] : form.exclusive)
      if (parsed.has(a) && parsed.has(b)) __builtin_trap();
    for (const auto& [a, b] : form.needed)
      if (parsed.has(a) && !parsed.has(b)) __builtin_trap();
  }
  return 0;
}
