// A compiled expression evaluates record after record without allocating: fields,
// variables, comparison, arithmetic, text joins and logic reuse the values of the first
// evaluation. The count covers only the evaluations after that first one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>

#include "platform/expr/expression.h"
#include "platform/expr/memory_variables.h"
#include "platform/expr/small_tables.h"
#include "support/test_support.h"

namespace {
thread_local bool counting = false;
thread_local long allocations = 0;
}  // namespace

// The replacements pair malloc with free themselves, which GCC's pairing check cannot see.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  if (counting) ++allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
#pragma GCC diagnostic pop

namespace kaveld::platform {
namespace {

TEST(NoAllocation, EvaluatingARecordAllocatesNothing) {
  counting = true;
  std::string probe(100, 'x');
  counting = false;
  ASSERT_EQ(allocations, 1) << "the count sees allocations";
  testing::ScratchDir dir;
  testing::write_small_tables(dir.path());
  Settings settings;
  WorkAreas areas(settings);
  MemoryVariables variables;
  ExprContext context{areas, variables, settings};
  ASSERT_TRUE(areas.use((dir / "PEOPLE.DBF").string(), false, "", 1, true));
  variables.set("LIMIT", Value::of_number(100, 10, 0));
  variables.set("PREFIX", Value::of_text("S"));
  const char* texts[] = {
      "AMOUNT > 500 .AND. NAME >= \"050000\"",
      "(AMOUNT * QTY - LIMIT / 3 > 0 .OR. !PAID) .AND. CITY = \"NEW YORK\" .AND. "
      "m->PREFIX $ NAME",
      "NAME + CITY - PREFIX",
      "BORN + QTY > BORN - 1 .OR. BORN - BORN = 0",
      "IIF(PAID, AMOUNT, -AMOUNT) % 7",
  };
  for (const char* text : texts) {
    auto expr = CompiledExpr::compile(text, context);
    ASSERT_TRUE(expr) << text;
    WorkArea& area = areas.area(1);
    area.go_to(1);
    expr->evaluate();
    for (std::uint32_t recno = 1; recno <= 3; ++recno) {
      area.go_to(recno);
      allocations = 0;
      counting = true;
      expr->evaluate();
      counting = false;
      EXPECT_EQ(allocations, 0) << text << " on record " << recno;
    }
  }
}

}  // namespace
}  // namespace kaveld::platform
