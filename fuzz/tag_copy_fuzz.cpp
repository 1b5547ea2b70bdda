// Changing the tags of an index made of any bytes: the bytes become the .CDX beside a
// small table whose fields the fixture indexes name, and a tag is created (which copies
// every other tag key for key into a new file) and the first tag deleted. A damaged old
// index must come back as a refusal naming the file, never a crash, a hang, a read
// outside the file, or a table or index left changed.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/base/file_error.h"
#include "platform/expr/expression.h"
#include "platform/expr/memory_variables.h"
#include "platform/index/area_index.h"
#include "platform/index/cdx_file.h"
#include "platform/index/tag_builder.h"
#include "platform/tables/create_table.h"
#include "platform/tables/table.h"
#include "platform/tables/work_areas.h"

using namespace kaveld::platform;

namespace {

constexpr std::uint32_t table_records = 100;

struct Folder {
  std::filesystem::path path;
  ~Folder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

// Where the folder goes: in memory where the system has it, since every input writes the
// index and every tag change syncs its new file (on a disk a millisecond each).
std::filesystem::path scratch_base() {
  std::error_code ec;
  if (std::filesystem::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0)
    return "/dev/shm";
  return std::filesystem::temp_directory_path();
}

// A folder of this process with T.DBF, whose fields are those the fixtures' keys name.
const std::filesystem::path& folder() {
  static const Folder dir{[] {
    auto d = scratch_base() / ("kaveld-tag-copy-fuzz-" + std::to_string(::getpid()));
    std::filesystem::remove_all(d);
    std::filesystem::create_directories(d);
    std::vector<FieldDesc> fields{
        {"ROOMNAME", 'C', 10, 0},  {"FACILITY", 'C', 10, 0},  {"CALL_ID", 'N', 6, 0},
        {"CONTACT_ID", 'N', 6, 0}, {"CONTACT_TY", 'N', 6, 0}, {"KEY_NAME", 'C', 50, 0},
        {"EMPLOYEEID", 'N', 6, 0}, {"LASTNAME", 'C', 50, 0},  {"COD", 'C', 4, 0},
        {"DENUMIRE", 'C', 36, 0},  {"REFTYPE", 'C', 1, 0},    {"SETID", 'C', 10, 0},
        {"CHECKED", 'L', 1, 0},    {"DAY", 'D', 8, 0}};
    create_table((d / "T.DBF").string(), fields);
    auto opened = Table::open((d / "T.DBF").string(), false, false);
    for (std::uint32_t i = 1; i <= table_records; ++i)
      opened.table->append(
          {Value::of_text(i % 3 ? "Room" : "Film"), Value::of_text(i % 2 ? "Audio" : "Main"),
           Value::of_number(i, 6, 0), Value::of_number(i % 7, 6, 0), Value::of_number(i % 5, 6, 0),
           Value::of_text("k" + std::to_string(i % 11)), Value::of_number(i, 6, 0),
           Value::of_text("Smith"), Value::of_text(std::to_string(i)), Value::of_text("d"),
           Value::of_text("R"), Value::of_text("s"), Value::of_logical(i % 2),
           Value::of_date(2451545 + static_cast<std::int32_t>(i))});
    return d;
  }()};
  return dir.path;
}

std::string bytes_of(const std::string& path) {
  std::string bytes;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return bytes;
  char buf[16384];
  for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;)
    bytes.append(buf, static_cast<std::size_t>(n));
  ::close(fd);
  return bytes;
}

void change(const std::string& path, const std::string& before) {
  Settings settings;
  MemoryVariables variables;
  WorkAreas areas(settings);
  ExprContext context{areas, variables, settings};
  // The opener goes in after the open, so a damaged index reaches the builder rather than
  // stopping the open; the builder attaches the new index through it.
  if (!areas.use((folder() / "T.DBF").string(), false, "", 0, false)) return;
  install_index_support(areas, context);
  TagOptions options;
  options.for_text = "CHECKED";
  options.sort_budget = 0;
  TagResult r = dbcreatein(context, 1, "NEWTAG", "ROOMNAME+STR(CALL_ID,6)", options);
  // A refused change leaves the index as it was.
  if (!r.ok() && bytes_of(path) != before) __builtin_trap();
  std::string first;
  try {
    auto file = CdxFile::open(path, table_records);
    if (!file->tags().empty()) first = file->tags().front().name;
  } catch (const IndexError&) {
    return;
  }
  if (!first.empty()) ix_killtag(context, 1, first);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string path = (folder() / "T.CDX").string();
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0 || ::write(fd, bytes.data(), size) != static_cast<ssize_t>(size)) std::abort();
  ::close(fd);
  change(path, bytes);
  return 0;
}
