// A query over a table through the expression layer: in natural order, count the records
// for which `AMOUNT > 500 .AND. CUSTNO >= "050000"` holds and sum their AMOUNT (a second
// compiled expression). Both are compiled once and evaluated per record, as the report
// run does with its query. Prints the count and the sum (two decimals, summed exactly in
// hundredths), then the peak resident memory on standard error.
//
//   expr_bench TABLE
#include <sys/resource.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/base/file_error.h"
#include "platform/expr/expression.h"
#include "platform/expr/memory_variables.h"
#include "platform/tables/work_areas.h"

using namespace kaveld::platform;

// The number in hundredths, rounded half away from zero as llround rounds, without the
// library call: a two-decimal amount times 100 lies within far less than half of a whole
// number, and the truncation is exact below 2^52.
std::int64_t to_hundredths(double n) {
  const double h = n * 100;
  return static_cast<std::int64_t>(h + (h < 0 ? -0.5 : 0.5));
}

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: expr_bench TABLE\n");
    return 2;
  }
  Settings settings;
  WorkAreas areas(settings);
  MemoryVariables variables;
  ExprContext context{areas, variables, settings};
  std::string message;
  if (!areas.use(argv[1], false, "", 1, true, &message)) {
    std::fprintf(stderr, "expr_bench: %s\n", message.c_str());
    return 1;
  }
  std::string error;
  auto condition =
      CompiledExpr::compile("AMOUNT > 500 .AND. CUSTNO >= \"050000\"", context, &error);
  auto amount = CompiledExpr::compile("AMOUNT", context, &error);
  if (!condition || !amount) {
    std::fprintf(stderr, "expr_bench: %s\n", error.c_str());
    return 1;
  }
  std::uint64_t count = 0;
  std::int64_t hundredths = 0;
  try {
    WorkArea& area = areas.current();
    for (area.go_top(); !area.eof; area.skip()) {
      if (!condition->evaluate().logical) continue;
      ++count;
      hundredths += to_hundredths(amount->evaluate().number);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "expr_bench: %s\n", e.what());
    return 1;
  }
  std::printf("%llu %s%lld.%02lld\n", static_cast<unsigned long long>(count),
              hundredths < 0 ? "-" : "", static_cast<long long>(std::llabs(hundredths) / 100),
              static_cast<long long>(std::llabs(hundredths) % 100));
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::fprintf(stderr, "peak RSS: %ld KiB\n", usage.ru_maxrss);
  return 0;
}
