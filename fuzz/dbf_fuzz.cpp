// The .DBF reader on any bytes: open them as a table (with an empty memo file of the kind
// its version names), read every record, decode every field, and append one record.
// Faults must come out as TableError (or invalid_argument for a refused value), never as
// a crash, a hang or a read outside the input.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "platform/base/file_error.h"
#include "platform/tables/bytes_file.h"
#include "platform/tables/dbf_format.h"
#include "platform/tables/dbf_table.h"

using namespace kaveld::platform;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  try {
    DbfTable table(std::make_unique<BytesFile>("T.DBF", bytes), nullptr, true, false);
    if (table.has_memo_fields()) {
      MemoKind kind = table.version() == dbf::version_dbase3_memo   ? MemoKind::dbase3
                      : table.version() == dbf::version_dbase4_memo ? MemoKind::dbase4
                                                                    : MemoKind::foxpro;
      table.attach_memo(std::make_unique<BytesFile>("T.MEMO", MemoFile::empty_file(kind)), kind);
    }
    Value v;
    const int fields = static_cast<int>(table.fields().size());
    for (std::uint32_t recno = 1; table.read(recno); ++recno) {
      (void)table.deleted();
      for (int i = 0; i < fields; ++i) {
        (void)table.raw(i);
        try {
          table.decode(i, v);
        } catch (const TableError&) {
        }
      }
    }
    (void)table.field_index("NAME");
    table.append({Value::of_text("fuzz")});
  } catch (const TableError&) {
  } catch (const std::invalid_argument&) {
  }
  return 0;
}
