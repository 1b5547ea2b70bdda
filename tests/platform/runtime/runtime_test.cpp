// The runtime context: one object whose console, work areas, variables and settings the
// expressions and dialogues share.
#include "platform/runtime/runtime.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "platform/base/date.h"
#include "platform/expr/expression.h"
#include "platform/index/area_index.h"
#include "platform/screen/forms.h"
#include "platform/screen/headless_backend.h"
#include "platform/screen/keys.h"
#include "support/test_support.h"

namespace kaveld::platform {
namespace {

// A non-null dump receives the screen dumps and must outlive the runtime.
std::unique_ptr<Runtime> headless(std::string_view script, std::ostream* dump = nullptr) {
  return std::make_unique<Runtime>(
      std::make_unique<HeadlessBackend>(parse_key_script(script, "test"), dump));
}

// A compile error comes back as text, so a failed comparison shows its reason. The value's text is
// copied before expr goes out of scope.
std::string eval_text(Runtime& rt, std::string_view text) {
  std::string error;
  auto expr = CompiledExpr::compile(text, rt.expr(), &error);
  if (!expr) return "compile error: " + error;
  const Value& v = expr->evaluate();
  return v.type == ValueType::logical ? (v.logical ? ".T." : ".F.") : std::string(v.text);
}

TEST(Runtime, ExpressionsSeeItsVariablesAndReadItsSettingsWhenEvaluated) {
  auto rt = headless("");
  rt->variables().set("NAME", Value::of_text("AB"));
  std::string error;
  auto expr = CompiledExpr::compile("NAME = \"A\"", rt->expr(), &error);
  ASSERT_TRUE(expr) << error;
  EXPECT_FALSE(expr->evaluate().logical);  // exact comparison: the system runs with it on
  // With exact off the comparison stops at the end of the right operand, so "AB" = "A" turns true.
  // One compiled object gives both answers, so the setting is looked up at evaluation.
  rt->settings().exact = false;
  EXPECT_TRUE(expr->evaluate().logical);
  // Addresses are compared, not values: the context must refer to the runtime's own objects.
  EXPECT_EQ(&rt->expr().settings, &rt->settings());
  EXPECT_EQ(&rt->expr().areas, &rt->areas());
  EXPECT_EQ(&rt->expr().variables, &rt->variables());
  EXPECT_EQ(rt->expr().error_handler, &rt->error_handler());
}

// DATE() asks the runtime's clock: headless, the day set, and the next day only once the
// virtual clock has passed midnight (a timed wait that times out moves it on).
TEST(Runtime, DateFollowsTheHeadlessClock) {
  // The runtime takes ownership; the raw pointer stays usable for set_today while rt lives.
  auto* backend = new HeadlessBackend(parse_key_script("{TIMEOUT 3}", "test"), nullptr);
  Runtime rt{std::unique_ptr<Backend>(backend)};
  backend->set_today(julian_day(2024, 2, 28));
  auto date = CompiledExpr::compile("DTOS(DATE())", rt.expr());
  ASSERT_TRUE(date);
  EXPECT_EQ(date->evaluate().text, "20240228");
  struct Wait {
    double seconds;
    const char* date;
  };
  // From 0, 86399 seconds stop one short of midnight and 1 more reaches the next day, 29 February
  // in a leap year; two further days give 2 March. Each wait uses one of the three timeouts.
  const Wait waits[] = {{86399, "20240228"}, {1, "20240229"}, {2 * 86400, "20240302"}};
  for (const Wait& w : waits) {
    SCOPED_TRACE(w.date);
    EXPECT_EQ(rt.keyboard().inkey(w.seconds), 0);
    EXPECT_EQ(date->evaluate().text, w.date);
  }
  // A day set later counts from the clock's time then.
  backend->set_today(julian_day(1999, 12, 31));
  // The clock stands at 259200 seconds, three days in, yet those days are not added to the new
  // date.
  EXPECT_EQ(date->evaluate().text, "19991231");
}

TEST(Runtime, TablesOpenWithTheirCompoundIndexAndTheirFieldsReachExpressions) {
  kaveld::testing::ScratchDir dir;
  for (const char* f : {"rooms.dbf", "rooms.cdx"})
    kaveld::testing::write_file(
        dir / f, kaveld::testing::read_file(
                     kaveld::testing::interop_fixture(std::string("fox-rooms/") + f)));
  auto rt = headless("");
  std::string message;
  // No index is named here; rooms.cdx beside the table is found by the open itself.
  ASSERT_TRUE(rt->areas().use((dir / "rooms").string(), false, "", 1, true, &message)) << message;
  ASSERT_TRUE(rt->areas().current().index);
  ASSERT_TRUE(dbsetorder(rt->areas(), "ROOMNAME"));
  rt->areas().current().go_top();
  EXPECT_EQ(indexord(rt->areas()), 1);
  EXPECT_EQ(eval_text(*rt, "TYPE(\"ROOMS->FACILITY\")"), "C");
}

TEST(Runtime, TheConsoleDrawsOnTheBackendItOwns) {
  std::ostringstream dump;
  auto rt = headless("{F2} \"y\"", &dump);
  int hot = 0;
  // The handler takes F2 inside the wait below, which then goes on to the next key, so one
  // wait_any_key uses both script entries.
  rt->keyboard().set_hotkey(keys::f2, [&](std::string_view, int, std::string_view) { ++hot; });
  rt->console().devpos(2, 3);
  rt->console().devout("ready");
  EXPECT_EQ(rt->console().wait_any_key(), 'y');
  EXPECT_EQ(hot, 1);
  // The script is used up, so a further wait writes the final dump and throws.
  EXPECT_THROW(rt->keyboard().inkey_wait(), ScriptEnded);
  EXPECT_EQ(dump.str(), screen_dump(rt->screen(), 1));
  EXPECT_EQ(rt->screen().row_text(2).substr(3, 5), "ready");
}

TEST(Runtime, OutputGoesThroughTheRoutersConsole) {
  auto rt = headless("");
  rt->output().qqout("abc");
  EXPECT_EQ(rt->screen().row_text(0).substr(0, 3), "abc");
}

TEST(Runtime, FormsReadWithItsReadState) {
  auto rt = headless("\"X\" {ENTER}");
  std::string name = "abc";
  std::vector<Get> gets{get_field(3, 5, name)};
  readinsert(rt->read_state(), true);
  // Insert mode pushes the old text right in the three-character field: X before "abc" gives "Xab"
  // and the c drops off. Enter leaves the only field and so ends the read.
  readmodal(rt->console(), rt->settings(), rt->read_state(), gets);
  EXPECT_EQ(name, "Xab");
  EXPECT_TRUE(rt->read_state().updated);
}

TEST(Runtime, NeedsABackend) {
  EXPECT_THROW(Runtime(nullptr), std::invalid_argument);
}

}  // namespace
}  // namespace kaveld::platform
