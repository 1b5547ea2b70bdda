// The program's query step, as the label flow and the report design reach it through the
// dialogues: the query built becomes the report state's query, and saving follows the
// configuration's switch.
#include <gtest/gtest.h>

#include "app/app_context.h"
#include "platform/files/files.h"
#include "platform/screen/keys.h"
#include "ui/dialogue_runtime.h"
#include "ui/dialogue_tables.h"

namespace kaveld::app {
namespace {

namespace keys = platform::keys;

TEST(QueryStepDialogue, SetsTheReportsQuery) {
  ui::testing::DialogueRuntime d;
  ui::testing::make_table(d.runtime(), "PEOPLE.DBF", {{"AGE", 'N', 3, 0}},
                          {{ui::testing::number(30, 3)}, {ui::testing::number(70, 3)}});
  engine::ReportConfig config;
  config.frame.plogo = "Test Reports";
  config.frame.c_logo = "BG+/N";
  config.frame.c_base = "GR+/B,W+/R";
  config.savq = false;
  engine::ReportDefinition def;
  engine::ReportControl control;
  const Dialogues dialogues = available_dialogues();
  ASSERT_TRUE(dialogues.do_query);
  AppContext context{{d.runtime(), d.toolkit(), config, def, control}, dialogues};
  // YES, Build: AGE ">" 65, DONE; Save is switched off; Quit.
  d.backend().keys = {keys::enter, keys::enter, keys::enter, keys::down, keys::down,
                      keys::down,  keys::enter, '6',         '5',        keys::enter,
                      'D',         'S',         'Q'};
  dialogues.do_query(context);
  EXPECT_TRUE(d.backend().keys.empty());
  EXPECT_EQ(def.mquery, "  (AGE>65)");
  EXPECT_FALSE(platform::file_exists("queries.dbf"));
  // The restart hint was shown on row 24 while the question was asked.
  bool hint = false;
  for (const platform::Screen& s : d.backend().shown)
    if (s.row_text(24).substr(1, 10) == "F3-Restart") hint = true;
  EXPECT_TRUE(hint);
}

}  // namespace
}  // namespace kaveld::app
