// The compound-index reader on any bytes: the bytes become the .CDX beside a small table
// whose fields the fixture indexes name. Read directly: open, list the tags, walk every
// tag both ways with each kind of pad, seek, and run the full check. Then through a work
// area: every tag made the controlling order (its key and FOR texts compiled against the
// table), walked both ways, a record found by its key, and a seek. Faults must come out
// as IndexError (FileError) or EvalError, never as a crash, a hang or a read outside the
// file.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/base/file_error.h"
#include "platform/expr/expression.h"
#include "platform/expr/memory_variables.h"
#include "platform/index/area_index.h"
#include "platform/index/cdx_file.h"
#include "platform/index/tag_cursor.h"
#include "platform/tables/create_table.h"
#include "platform/tables/table.h"
#include "platform/tables/work_areas.h"

using namespace kaveld::platform;

namespace {

constexpr std::uint32_t table_records = 60;

// A folder of this process with the table T.DBF, made once and removed at exit.
struct Folder {
  std::filesystem::path path;
  ~Folder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

const std::filesystem::path& folder() {
  static const Folder dir{[] {
    auto d =
        std::filesystem::temp_directory_path() / ("kaveld-cdx-fuzz-" + std::to_string(::getpid()));
    std::filesystem::remove_all(d);
    std::filesystem::create_directories(d);
    std::vector<FieldDesc> fields{{"ROOMNAME", 'C', 10, 0}, {"FACILITY", 'C', 10, 0},
                                  {"CALL_ID", 'N', 6, 0},   {"KEY_NAME", 'C', 50, 0},
                                  {"AMOUNT", 'N', 10, 2},   {"DAY", 'D', 8, 0},
                                  {"CHECKED", 'L', 1, 0}};
    create_table((d / "T.DBF").string(), fields);
    auto opened = Table::open((d / "T.DBF").string(), false, false);
    for (std::uint32_t i = 1; i <= table_records; ++i)
      opened.table->append({Value::of_text(i % 3 ? "Room" : "Film"),
                            Value::of_text(i % 2 ? "Audio" : "Main"), Value::of_number(i, 6, 0),
                            Value::of_text("k"), Value::of_number(i * 1.5, 10, 2),
                            Value::of_date(2451545 + i), Value::of_logical(i % 2)});
    return d;
  }()};
  return dir.path;
}

void walk(RecordOrder& order) {
  for (auto r = order.first(); r != 0; r = order.next()) {
  }
  for (auto r = order.last(); r != 0; r = order.prior()) {
  }
}

void read_directly(const std::string& path) {
  auto file = CdxFile::open(path, table_records, 4096);
  for (int t = 0; t < static_cast<int>(file->tags().size()); ++t) {
    for (KeyType type : {KeyType::character, KeyType::numeric}) {
      try {
        TagCursor cursor(*file, t, type);
        walk(cursor);
        cursor.seek("R");
        cursor.seek(std::string(300, 'z'));
        file->check(file->tags()[t], CdxTag::pad_for(type));
      } catch (const IndexError&) {
      }
    }
  }
}

void read_through_an_area(const std::string& path) {
  Settings settings;
  MemoryVariables variables;
  WorkAreas areas(settings);
  ExprContext context{areas, variables, settings};
  install_index_support(areas, context);
  if (!areas.use((folder() / "T.DBF").string(), false, "", 1, true)) return;
  if (!dbsetindex(context, path)) return;
  WorkArea& area = areas.current();
  for (int n = 1; n <= ix_tagcoun(areas); ++n) {
    try {
      if (!dbsetorder(areas, n)) continue;
      for (area.go_top(); !area.eof; area.skip(1)) {
      }
      area.go_bottom();
      area.skip(-3);
      area.go_to(table_records / 2);
      area.skip(1);
      dbseek(areas, Value::of_text("Room"), true);
      dbseek(areas, Value::of_number(7, 6, 0));
    } catch (const FileError&) {
    } catch (const EvalError&) {
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string path = (folder() / "T.CDX").string();
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  try {
    read_directly(path);
  } catch (const IndexError&) {
  }
  read_through_an_area(path);
  return 0;
}
