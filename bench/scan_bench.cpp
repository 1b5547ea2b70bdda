// Natural-order scan of a table, decoding every field of every record into values: the
// table layer's inner loop. Prints the record count and what catches a wrong fast answer:
// the sum of AMOUNT, the number of true PAID (when the table has those fields), the sum
// of the day numbers of D fields and of the lengths of C fields; then the peak resident
// memory.
//
//   scan_bench TABLE
#include <sys/resource.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/base/file_error.h"
#include "platform/base/value.h"
#include "platform/tables/table.h"

using kaveld::platform::Table;
using kaveld::platform::Value;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: scan_bench TABLE\n");
    return 2;
  }
  auto opened = Table::open(argv[1], /*shared=*/true, /*read_only=*/true);
  if (!opened.table) {
    std::fprintf(stderr, "scan_bench: %s\n", opened.message().c_str());
    return 1;
  }
  Table& table = *opened.table;
  const int fields = static_cast<int>(table.fields().size());
  const int amount = table.field_index("AMOUNT");
  const int paid = table.field_index("PAID");
  std::vector<Value> values(static_cast<std::size_t>(fields));
  std::vector<int> dates, texts;
  for (int i = 0; i < fields; ++i) {
    char type = table.fields()[static_cast<std::size_t>(i)].type;
    if (type == 'D') dates.push_back(i);
    if (type == 'C') texts.push_back(i);
  }
  double amount_sum = 0;
  std::uint64_t paid_true = 0;
  std::uint64_t day_sum = 0;
  std::uint64_t text_length = 0;
  std::uint32_t records = 0;
  try {
    for (std::uint32_t recno = 1; table.read(recno); ++recno) {
      ++records;
      for (int i = 0; i < fields; ++i) table.decode(i, values[static_cast<std::size_t>(i)]);
      for (int i : dates)
        day_sum += static_cast<std::uint64_t>(values[static_cast<std::size_t>(i)].day);
      for (int i : texts) text_length += values[static_cast<std::size_t>(i)].text.size();
      if (amount >= 0) amount_sum += values[static_cast<std::size_t>(amount)].number;
      if (paid >= 0) paid_true += values[static_cast<std::size_t>(paid)].logical;
    }
  } catch (const kaveld::platform::FileError& e) {
    std::fprintf(stderr, "scan_bench: %s\n", e.what());
    return 1;
  }
  struct rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  std::printf(
      "records %u\nsum AMOUNT %.2f\ncount PAID true %llu\nsum of D days %llu\n"
      "sum of C lengths %llu\n",
      records, amount_sum, static_cast<unsigned long long>(paid_true),
      static_cast<unsigned long long>(day_sum), static_cast<unsigned long long>(text_length));
  std::printf("peak RSS %ld KiB\n", usage.ru_maxrss);
  return 0;
}
