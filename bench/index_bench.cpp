// Building a tag on CUSTNO+INVNO: the key text evaluated per record through the
// expression layer, the keys sorted (in runs merged from disk when they pass the memory
// budget), the compound index written beside the table and renamed over the old one.
//
//   index_bench [--budget MiB] TABLE     builds tag INVKEY; prints the time the build
//                                        took, the keys written and the peak memory
//   index_bench --verify TABLE           walks tag INVKEY: every record once, in key
//                                        order, each key the record's CUSTNO+INVNO
//
// The build changes TABLE (its .CDX and header flag), so give it a copy. The verify run
// is a separate command so that a benchmark timing the whole build command times the
// build alone.
#include <sys/resource.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/base/file_error.h"
#include "platform/base/settings.h"
#include "platform/expr/expression.h"
#include "platform/expr/memory_variables.h"
#include "platform/index/cdx_file.h"
#include "platform/index/tag_builder.h"
#include "platform/index/tag_cursor.h"
#include "platform/tables/table.h"
#include "platform/tables/work_areas.h"

namespace p = kaveld::platform;

namespace {

constexpr const char* tag_name = "INVKEY";
constexpr const char* key_text = "CUSTNO+INVNO";

double peak_mib() {
  struct rusage u {};
  ::getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024.0;
}

int build(const std::string& table, std::size_t budget) {
  p::Settings settings;
  p::WorkAreas areas(settings);
  p::MemoryVariables variables;
  p::ExprContext context{areas, variables, settings};
  auto start = std::chrono::steady_clock::now();
  std::string message;
  if (!areas.use(table, false, "", 0, false, &message)) {
    std::fprintf(stderr, "index_bench: %s\n", message.c_str());
    return 1;
  }
  p::TagOptions options;
  options.sort_budget = budget;
  p::TagResult r = p::dbcreatein(context, 1, tag_name, key_text, options);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (!r.ok()) {
    std::fprintf(stderr, "index_bench: %s\n", r.message().c_str());
    return 1;
  }
  std::printf("built %s tag %s on %s: %llu keys in %.3f s, sort budget %zu MiB, peak %.1f MiB\n",
              r.index_path.c_str(), r.tag_name.c_str(), key_text,
              static_cast<unsigned long long>(r.keys), seconds, budget >> 20, peak_mib());
  return 0;
}

int verify(const std::string& table_path) {
  auto opened = p::Table::open(table_path, true, true);
  if (!opened.table) {
    std::fprintf(stderr, "index_bench: %s\n", opened.message().c_str());
    return 1;
  }
  p::Table& table = *opened.table;
  const std::uint32_t count = table.record_count();
  const int custno = table.field_index("CUSTNO"), invno = table.field_index("INVNO");
  if (custno < 0 || invno < 0) {
    std::fprintf(stderr, "index_bench: %s has no CUSTNO and INVNO\n", table_path.c_str());
    return 1;
  }
  // Every record's key, straight from its fields.
  std::vector<std::string> expected(count + 1);
  for (std::uint32_t r = 1; r <= count && table.read(r); ++r)
    expected[r] = std::string(table.raw(custno)) + std::string(table.raw(invno));
  auto file = p::CdxFile::open(p::index_path_for(table_path).string(), count);
  int tag = file->find_tag(tag_name);
  if (tag < 0) {
    std::fprintf(stderr, "index_bench: %s has no tag %s\n", file->path().c_str(), tag_name);
    return 1;
  }
  p::TagCursor cursor(*file, tag, p::KeyType::character);
  std::vector<bool> seen(count + 1);
  std::uint64_t keys = 0;
  std::string last;
  std::uint32_t last_recno = 0;
  for (std::uint32_t r = cursor.first(); r != 0; r = cursor.next()) {
    std::string key(cursor.key());
    if (seen[r] || key != expected[r] ||
        (keys > 0 && p::compare_entry(last, last_recno, key, r) >= 0)) {
      std::fprintf(stderr, "index_bench: wrong entry %llu: record %u key \"%s\"\n",
                   static_cast<unsigned long long>(keys + 1), r, key.c_str());
      return 1;
    }
    seen[r] = true;
    last = std::move(key);
    last_recno = r;
    ++keys;
  }
  if (keys != count) {
    std::fprintf(stderr, "index_bench: %llu keys for %u records\n",
                 static_cast<unsigned long long>(keys), count);
    return 1;
  }
  std::printf("verified tag %s: %llu keys in order, each its record's %s; peak %.1f MiB\n",
              tag_name, static_cast<unsigned long long>(keys), key_text, peak_mib());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::size_t budget = p::default_sort_budget;
  bool check = false;
  std::string table;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--budget" && i + 1 < argc) {
      budget = static_cast<std::size_t>(std::strtoull(argv[++i], nullptr, 10)) << 20;
    } else if (a == "--verify") {
      check = true;
    } else if (table.empty()) {
      table = a;
    } else {
      table.clear();
      break;
    }
  }
  if (table.empty()) {
    std::fprintf(stderr, "usage: index_bench [--budget MiB] TABLE | index_bench --verify TABLE\n");
    return 2;
  }
  try {
    return check ? verify(table) : build(table, budget);
  } catch (const p::FileError& e) {
    std::fprintf(stderr, "index_bench: %s\n", e.what());
    return 1;
  }
}
