// Report definition reader: any bytes either load, giving a state the writer saves and the
// reader loads back to the same file, or are refused with a problem and change nothing.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "definitions/definition_format.h"

namespace {

using kaveld::definitions::definition_content;
using kaveld::definitions::definition_problem;
using kaveld::definitions::load_definition;
using kaveld::engine::ReportDefinition;

// Everything a load may set, as one text.
std::string loaded_members(const ReportDefinition& s) {
  return definition_content(s) + '|' + s.rtype + '|' + std::to_string(s.db_count) + '|' +
         std::to_string(s.db_kount) + '|' + std::to_string(s.no_ndx1) + std::to_string(s.no_ndx2) +
         '|' + std::to_string(s.dbf01_num) + '|' + std::to_string(s.dbf02_num);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  ReportDefinition before;
  before.db_count = 2;
  before.dbf01 = "A.DBF";
  before.dbf02 = "B.DBF";
  const std::string unchanged = loaded_members(before);

  ReportDefinition state = before;
  const std::string problem = load_definition(bytes, state);
  if (!problem.empty()) {
    if (loaded_members(state) != unchanged) __builtin_trap();
    return 0;
  }
  if (!definition_problem(state).empty()) __builtin_trap();
  const std::string saved = definition_content(state);
  ReportDefinition again;
  if (!load_definition(saved, again).empty()) __builtin_trap();
  if (definition_content(again) != saved) __builtin_trap();
  return 0;
}
