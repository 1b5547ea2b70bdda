// One seek per invoice, as a relational report does it: INVOICE in natural order in work
// area 1; for each record its CUSTNO is sought in CUSTOMER's tag CUSTNO in work area 2 and
// the customer's NAME, CITY and STATE are decoded. Prints the invoices read, the seeks
// that found their customer, a checksum of the customer fields read, and the peak
// resident memory.
//
//   seek_bench INVOICE.DBF CUSTOMER.DBF
//
// CUSTOMER.DBF must have a compound index with a tag CUSTNO on CUSTNO (kaveld index
// CUSTOMER.DBF CUSTNO CUSTNO makes it).
#include <sys/resource.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/base/file_error.h"
#include "platform/base/settings.h"
#include "platform/expr/expression.h"
#include "platform/expr/memory_variables.h"
#include "platform/index/area_index.h"
#include "platform/tables/work_areas.h"

using namespace kaveld::platform;

namespace {

std::uint64_t mix(std::uint64_t sum, const std::string& text) {
  for (unsigned char c : text) sum = (sum ^ c) * 1099511628211ull;
  return sum;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: seek_bench INVOICE.DBF CUSTOMER.DBF\n");
    return 2;
  }
  Settings settings;
  MemoryVariables variables;
  WorkAreas areas(settings);
  ExprContext context{areas, variables, settings};
  install_index_support(areas, context);
  std::string message;
  if (!areas.use(argv[1], false, "", 1, true, &message) ||
      !areas.use(argv[2], true, "", 1, true, &message)) {
    std::fprintf(stderr, "seek_bench: %s\n", message.c_str());
    return 1;
  }
  Status ordered = dbsetorder(areas, "CUSTNO");
  if (!ordered) {
    std::fprintf(stderr, "seek_bench: %s\n", ordered.message().c_str());
    return 1;
  }
  WorkArea& invoices = areas.area(1);
  WorkArea& customers = areas.area(2);
  const int custno = invoices.table->field_index("CUSTNO");
  const int name = customers.table->field_index("NAME");
  const int city = customers.table->field_index("CITY");
  const int state = customers.table->field_index("STATE");
  if (custno < 0 || name < 0 || city < 0 || state < 0) {
    std::fprintf(stderr, "seek_bench: the tables lack CUSTNO, NAME, CITY or STATE\n");
    return 1;
  }

  std::uint64_t read = 0, found = 0, checksum = 14695981039346656037ull;
  Value key, field;
  try {
    areas.select(1);
    for (invoices.go_top(); !invoices.eof; invoices.skip(1)) {
      ++read;
      invoices.table->decode(custno, key);
      areas.select(2);
      if (dbseek(areas, key)) {
        ++found;
        for (int f : {name, city, state}) {
          customers.table->decode(f, field);
          checksum = mix(checksum, field.text);
        }
      }
      areas.select(1);
    }
  } catch (const FileError& e) {
    std::fprintf(stderr, "seek_bench: %s\n", e.what());
    return 1;
  }
  struct rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  std::printf("invoices %llu\nfound %llu\nchecksum %016llx\npeak RSS %ld KiB\n",
              static_cast<unsigned long long>(read), static_cast<unsigned long long>(found),
              static_cast<unsigned long long>(checksum), usage.ru_maxrss);
  return 0;
}
