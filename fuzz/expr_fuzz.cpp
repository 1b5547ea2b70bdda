// Expression text: every line of the input is compiled and evaluated against each record
// of a small table (with a memo field), with a few memory variables, and asked TYPE().
// Any text must end in "UE", "U", "UI" or a value: an EvalError is the only exception an
// evaluation may throw.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "../tests/platform/expr/small_tables.h"
#include "platform/expr/expression.h"
#include "platform/expr/memory_variables.h"

namespace {

using namespace kaveld::platform;

struct World {
  std::filesystem::path dir;
  Settings settings;
  WorkAreas areas{settings};
  MemoryVariables variables;
  ExprContext context{areas, variables, settings};

  World() {
    char name[] = "/tmp/kaveld-expr-fuzz-XXXXXX";
    if (!mkdtemp(name)) std::abort();
    dir = name;
    kaveld::testing::write_small_tables(dir);
    if (!areas.use((dir / "PEOPLE.DBF").string(), false, "", 1, true)) std::abort();
    if (!areas.use((dir / "CUST.DBF").string(), true, "", 1, true)) std::abort();
    areas.select(1);
    variables.set("NAME", Value::of_text("Smith"));
    variables.set("LIMIT", Value::of_number(100, 10, 0));
    variables.set("SELF", Value::of_text("TYPE(SELF) + &SELF"));
    variables.set("MACRO", Value::of_text("AMOUNT * QTY"));
    variables.declare_public("FLAG");
  }
  ~World() {
    areas.close_all();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

void run_line(World& world, std::string_view line) {
  // A text TYPE() finds undefined or wrong does not compile either (the same compilation
  // refuses it): most fuzzed lines are such, so they are compiled once, not twice.
  const std::string type = type_of(line, world.context);
  if (type == "U" || type == "UE") return;
  auto expr = CompiledExpr::compile(line, world.context);
  if (!expr) return;
  expr->dump();
  for (std::uint32_t recno = 1; recno <= 4; ++recno) {
    world.areas.area(1).go_to(recno);
    try {
      expr->evaluate();
    } catch (const EvalError&) {
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static World world;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  world.settings.exact = size % 2 == 0;
  world.settings.fixed = size % 3 != 0;
  while (!input.empty()) {
    std::size_t end = input.find('\n');
    run_line(world, input.substr(0, end));
    if (end == std::string_view::npos) break;
    input.remove_prefix(end + 1);
  }
  return 0;
}
