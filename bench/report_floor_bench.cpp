// The floor for a report over INVOICE: a bare loop that reads every record, keeps those
// with AMOUNT > 500, formats CUSTNO, INVNO, INVDATE, AMOUNT, QTY and PAID as the report
// lays them out (a margin of 4, one blank after each column, AMOUNT and QTY 4 wider and
// right-aligned, the date as MM/DD/YY, the logical as .T. or .F.), adds AMOUNT and QTY up
// and writes the lines, each introduced by CR LF, to a file. No page headers, no
// expressions, no output routing: what any report writer must at least do. Prints the
// lines, the bytes written, the two sums and the peak resident memory.
//
//   report_floor_bench INVOICE.DBF OUTPUT
#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/base/file_error.h"
#include "platform/tables/dbf_number.h"
#include "platform/tables/table.h"

using namespace kaveld::platform;

namespace {

struct Column {
  int field = -1;
  FieldBytes bytes;
};

Column column(Table& table, const char* name) {
  Column c;
  c.field = table.field_index(name);
  if (c.field >= 0) c.bytes = table.field_bytes(c.field);
  return c;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: report_floor_bench INVOICE.DBF OUTPUT\n");
    return 2;
  }
  OpenResult opened = Table::open(argv[1], true, true);
  if (!opened.table) {
    std::fprintf(stderr, "report_floor_bench: %s\n", opened.message().c_str());
    return 1;
  }
  Table& table = *opened.table;
  const Column custno = column(table, "CUSTNO"), invno = column(table, "INVNO"),
               invdate = column(table, "INVDATE"), amount = column(table, "AMOUNT"),
               qty = column(table, "QTY"), paid = column(table, "PAID");
  for (const Column* c : {&custno, &invno, &invdate, &amount, &qty, &paid})
    if (c->field < 0) {
      std::fprintf(stderr, "report_floor_bench: the table lacks a column of the report\n");
      return 1;
    }
  std::FILE* out = std::fopen(argv[2], "wb");
  if (!out) {
    std::perror(argv[2]);
    return 1;
  }

  std::vector<char> buffer(1 << 16);
  std::size_t used = 0;
  unsigned long long lines = 0, bytes = 0;
  double amount_sum = 0, qty_sum = 0;
  auto put = [&](const char* p, std::size_t n) {
    std::memcpy(buffer.data() + used, p, n), used += n;
  };
  auto blanks = [&](std::size_t n) { std::memset(buffer.data() + used, ' ', n), used += n; };
  try {
    for (std::uint32_t recno = 1; table.read(recno); ++recno) {
      const char* record = table.record().data();
      const double value = parse_field_number(record + amount.bytes.offset, amount.bytes.width, 2);
      if (!(value > 500)) continue;
      if (used > buffer.size() - 256) {
        std::fwrite(buffer.data(), 1, used, out);
        bytes += used;
        used = 0;
      }
      amount_sum += value;
      qty_sum += parse_field_number(record + qty.bytes.offset, qty.bytes.width, 0);
      put("\r\n    ", 6);
      put(record + custno.bytes.offset, 6), blanks(1);
      put(record + invno.bytes.offset, 8), blanks(1);
      const char* d = record + table.fields()[static_cast<std::size_t>(invdate.field)].offset;
      const char date[9] = {d[4], d[5], '/', d[6], d[7], '/', d[2], d[3], ' '};
      put(date, 9);
      blanks(4), put(record + amount.bytes.offset, 10), blanks(1);
      blanks(4), put(record + qty.bytes.offset, 5), blanks(1);
      const char flag = record[table.fields()[static_cast<std::size_t>(paid.field)].offset];
      const char logical[5] = {
          '.', flag == 'T' || flag == 't' || flag == 'Y' || flag == 'y' ? 'T' : 'F', '.', ' ', ' '};
      put(logical, 5);
      ++lines;
    }
  } catch (const FileError& e) {
    std::fprintf(stderr, "report_floor_bench: %s\n", e.what());
    return 1;
  }
  std::fwrite(buffer.data(), 1, used, out);
  bytes += used;
  if (std::fclose(out) != 0) {
    std::perror(argv[2]);
    return 1;
  }
  struct rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  std::printf("lines %llu\nbytes %llu\namount %.2f\nqty %.0f\npeak RSS %ld KiB\n", lines, bytes,
              amount_sum, qty_sum, usage.ru_maxrss);
  return 0;
}
