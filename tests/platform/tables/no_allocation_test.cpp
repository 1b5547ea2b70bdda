// A scan decodes record after record without allocating once each field's value has held
// that field's longest value: character, number, date and logical fields, memo texts of
// every memo family, Visual FoxPro binary fields. The count covers the second scan only.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "platform/tables/table.h"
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

TEST(NoAllocation, ScanningDecodesWithoutAllocating) {
  counting = true;
  std::string probe(100, 'x');
  counting = false;
  ASSERT_EQ(allocations, 1) << "the count sees allocations";
  for (const char* name :
       {"dbase-memo/dbase_83.dbf", "dbase-memo/dbase_8b.dbf", "foxpro2-fpt/pr90.dbf",
        "vfp-xsource/foxref_ref.dbf", "vfp-xsource/payments.dbf", "dbase-memo/dbase_03.dbf"}) {
    SCOPED_TRACE(name);
    OpenResult r = Table::open(kaveld::testing::interop_fixture(name).string(), true, true);
    ASSERT_TRUE(r.table) << r.message();
    Table& table = *r.table;
    std::vector<Value> values(table.fields().size());
    for (int pass = 0; pass < 2; ++pass) {
      allocations = 0;
      counting = pass == 1;
      for (std::uint32_t recno = 1; table.read(recno); ++recno)
        for (std::size_t i = 0; i < values.size(); ++i)
          table.decode(static_cast<int>(i), values[i]);
      counting = false;
    }
    EXPECT_EQ(allocations, 0);
  }
}

}  // namespace
}  // namespace kaveld::platform
