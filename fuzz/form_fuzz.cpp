// Form input: any picture, any starting value and any keys give a read that ends and
// leaves each variable with a value of the type it had.
//
// Input: line 1 is a type letter (C N D L; lower case switches insert mode on) and the
// picture; line 2 the starting value (text; a number such as 12.50; a date as YYYYMMDD;
// T or F); every byte after it is a key (bytes below 32 are their control keys, 127 is
// Shift+Tab, the rest typed characters). The read has two fields with that picture.
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/date.h"
#include "platform/screen/forms.h"
#include "platform/screen/headless_backend.h"
#include "platform/screen/keys.h"

namespace {

using namespace kaveld::platform;

std::string_view take_line(std::string_view& text) {
  const std::size_t end = text.find('\n');
  std::string_view line = text.substr(0, end);
  text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  return line;
}

Value starting_value(char type, std::string_view text) {
  switch (type) {
    case 'N': {
      double n = 0;
      std::from_chars(text.data(), text.data() + text.size(), n);
      const std::size_t point = text.find('.');
      const int decimals =
          point == std::string_view::npos ? 0 : static_cast<int>(text.size() - point - 1);
      return Value::of_number(n, static_cast<int>(text.size() % 30), decimals % 20);
    }
    case 'D': {
      int ymd = 0;
      std::from_chars(text.data(), text.data() + text.size(), ymd);
      return Value::of_date(julian_day(ymd / 10000, ymd / 100 % 100, ymd % 100));
    }
    case 'L':
      return Value::of_logical(!text.empty() && (text[0] == 'T' || text[0] == 't'));
    default:
      return Value::of_text(text);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::string_view head = take_line(input);
  std::string_view start = take_line(input);
  if (head.empty()) return 0;
  const char letter = head[0];
  const char type = letter >= 'a' && letter <= 'z' ? static_cast<char>(letter - 32) : letter;
  const std::string picture(head.substr(1));

  HeadlessBackend backend("");
  Console console(backend);
  Settings settings;
  ReadState state;
  state.insert = letter >= 'a' && letter <= 'z';
  for (unsigned char c : input) console.keyboard().push(c == 127 ? keys::shift_tab : c);

  Value first = starting_value(type, start);
  Value second = first;
  const ValueType kind = first.type;
  std::vector<Get> gets{get_field(3, 70, first, picture, "FIRST"),
                        get_field(4, 0, second, picture, "SECOND")};
  try {
    readmodal(console, settings, state, gets);
  } catch (const ScriptEnded&) {
    // The keys ran out while the read waited.
  }
  if (first.type != kind || second.type != kind) __builtin_trap();
  return 0;
}
