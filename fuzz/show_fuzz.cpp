// What `kaveld show` prints of a definition: any bytes the reader loads give one line an
// item, each led by a known item name, one column line for each used slot of the name
// tables in use, and no line breaks inside a value.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "definitions/definition_format.h"
#include "saved/definition_summary.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  kaveld::engine::ReportDefinition def;
  if (!kaveld::definitions::load_definition(bytes, def).empty()) return 0;
  const std::vector<std::string> lines = kaveld::saved::describe_definition(def);
  std::size_t columns = 0;
  for (const std::string& line : lines) {
    if (line.find('\n') != std::string::npos) __builtin_trap();
    const std::string item = line.substr(0, line.find('\t'));
    static const std::vector<std::string> items = {"description", "type",   "primary", "secondary",
                                                   "title1",      "title2", "page",    "compressed",
                                                   "subtotals",   "column", "query"};
    bool known = false;
    for (const std::string& name : items) known = known || item == name;
    if (!known) __builtin_trap();
    columns += item == "column";
  }
  std::size_t used = 0;
  for (const auto& slot : def.fldnam_01) used += slot.has_value();
  if (def.db_count >= 2)
    for (const auto& slot : def.fldnam_02) used += slot.has_value();
  if (columns != used) __builtin_trap();
  return 0;
}
