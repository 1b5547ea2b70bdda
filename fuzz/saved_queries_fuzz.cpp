// Stored query records read back as a restore reads them: any bytes opened as the
// saved-queries table, its structure checked, the queries of one alias collected and
// each text typed by the expression language, as a restore checks it.
// Faults must come out as TableError, never as a crash, a hang or a read outside the input.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/base/file_error.h"
#include "platform/base/settings.h"
#include "platform/expr/expression.h"
#include "platform/expr/memory_variables.h"
#include "platform/tables/bytes_file.h"
#include "platform/tables/dbf_table.h"
#include "query/saved_queries.h"

using namespace kaveld;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  try {
    platform::DbfTable table(std::make_unique<platform::BytesFile>("QUERIES.DBF", bytes), nullptr,
                             true, true);
    if (!query::queries_table_problem(table).empty()) return 0;
    platform::Settings settings;
    platform::WorkAreas areas(settings);
    platform::MemoryVariables variables;
    platform::ExprContext context{areas, variables, settings};
    for (const query::SavedQuery& q : query::queries_for(table, "CUSTOMER"))
      (void)platform::type_of(q.fquery, context);
  } catch (const platform::TableError&) {
  }
  return 0;
}
