// SELECTAG: paging through the tags, the three ways the display ends, and a table whose
// index has no tags.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/report_context.h"
#include "engine/tag_choice.h"
#include "platform/screen/keys.h"
#include "ui/dialogue_runtime.h"
#include "ui/dialogue_tables.h"

namespace kaveld::engine {
namespace {

namespace keys = platform::keys;
using ui::testing::DialogueRuntime;
using ui::testing::make_table;
using ui::testing::text;
using ui::testing::text_at;

// Four calls of 16 characters and three plus signs make 67, more than the 52 the display has room
// for.
constexpr const char* long_key =
    "SUBSTR(CITY,1,5)+SUBSTR(NAME,1,5)+SUBSTR(CITY,2,5)+SUBSTR(NAME,2,5)";

class TagChoice : public ::testing::Test {
 protected:
  void SetUp() override {
    config.frame.c_base = "GR+/B,W+/R";
    config.frame.c_back = "W/R";
  }
  // The order of the tags here is the order in which paging shows them, so the expected names in
  // the tests depend on it.
  void five_tags() {
    make_table(d.runtime(), "PEOPLE.DBF", {{"NAME", 'C', 20}, {"CITY", 'C', 15}},
               {{text("Ann"), text("Oslo")}},
               {{"NAME", "NAME"},
                {"CITY", "CITY"},
                {"CITYNAME", "CITY+NAME"},
                {"UPNAME", "UPPER(NAME)"},
                {"LONGKEY", long_key}});
  }
  // The keys are queued before the call because selectag reads them while it runs. They are added
  // to the queue, so a key left unread by one call would be read by the next.
  std::string choose(std::vector<int> codes) {
    for (int code : codes) d.backend().keys.push_back(code);
    return selectag(context);
  }

  DialogueRuntime d;
  ReportConfig config;
  ReportDefinition def;
  ReportControl control;
  ReportContext context{d.runtime(), d.toolkit(), config, def, control};
};

TEST_F(TagChoice, PagingStopsAtBothEndsAndTheLastTagShownIsReturned) {
  five_tags();
  struct Case {
    std::vector<int> keys;
    std::string name;
    bool redo;
  };
  // In the second case PgUp on the first tag does nothing, so one PgDn reaches CITY. In the third,
  // four PgDn reach LONGKEY and the fifth does nothing. In the last, PgDn twice and PgUp once end
  // on CITY, 'x' is ignored, and F3 ends the display with redo set.
  const Case cases[] = {
      {{keys::enter}, "NAME", false},
      {{keys::pgup, keys::pgdn, keys::enter}, "CITY", false},
      {{keys::pgdn, keys::pgdn, keys::pgdn, keys::pgdn, keys::pgdn, keys::escape},
       "LONGKEY",
       false},
      {{keys::pgdn, keys::pgdn, keys::pgup, 'x', keys::f3}, "CITY", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // control is shared by the cases, so a redo set by one would otherwise show up in the next.
    control.redo = false;
    EXPECT_EQ(choose(c.keys), c.name);
    EXPECT_EQ(control.redo, c.redo);
    // Enter and Escape both return the tag shown and leave redo false, so the last key is what
    // tells a selection from an escape.
    EXPECT_EQ(d.runtime().keyboard().lastkey(), c.keys.back());
    EXPECT_TRUE(d.screen().cursor_visible());
    // Row 12 held the tag name, so a blank row shows that the display was cleared.
    EXPECT_EQ(d.screen().row_text(12), std::string(80, ' '));
  }
}

TEST_F(TagChoice, DisplayShowsTheTagsFields) {
  five_tags();
  choose({keys::pgdn, keys::pgdn, keys::pgdn, keys::pgdn, keys::enter});
  // Five keys mean five waits, and counting back four from the last gives the first screen, before
  // any paging.
  const platform::Screen& first = d.waited_on(4);
  EXPECT_EQ(text_at(first, 7, 28, 23), " Index Tag Information ");
  EXPECT_EQ(text_at(first, 9, 4, 30), "Index File.......: PEOPLE.CDX ");
  EXPECT_EQ(text_at(first, 9, 48, 21), "Tags Available...:  5");
  EXPECT_EQ(text_at(first, 12, 4, 30), "Tag Name.........: NAME       ");
  EXPECT_EQ(text_at(first, 13, 4, 24), "Key Expression...: NAME ");
  EXPECT_EQ(text_at(first, 14, 4, 20), "Filter Expression:  ");
  EXPECT_EQ(text_at(first, 17, 24, 32), " PgUp  PgDn     Enter to Select ");
  EXPECT_EQ(first.row_text(21).substr(0, 48), std::string(30, ' ') + "ESC - No Selection");
  EXPECT_EQ(first.cell(21, 30).attr, 0x04);  // R/N
  // GR+/B as an attribute: background blue is 1 in the high digit, bright yellow is E in the low
  // one.
  EXPECT_EQ(first.cell(12, 23).attr, 0x1E);  // the base colour
  EXPECT_FALSE(first.cursor_visible());

  const platform::Screen& last = d.waited_on();
  EXPECT_EQ(text_at(last, 12, 23, 11), "LONGKEY    ");
  // Columns 23 to 74 hold the first 52 characters of the key, and column 75 stays blank.
  EXPECT_EQ(text_at(last, 13, 23, 53), std::string(long_key).substr(0, 52) + " ");  // cut
}

TEST_F(TagChoice, NoTagsGivesABlankAfterTheMessage) {
  // No tag list is passed, so the table has nothing for selectag to page through.
  make_table(d.runtime(), "PLAIN.DBF", {{"NAME", 'C', 10}}, {{text("Ann")}});
  // The 'x' only answers the message; the result is a single blank, the value ReportTables uses
  // for natural order.
  EXPECT_EQ(choose({'x'}), " ");
  const platform::Screen& message = d.waited_on();
  EXPECT_EQ(message.row_text(11),
            std::string(26, ' ') + "No Tags Exist for This File" + std::string(27, ' '));
  EXPECT_EQ(message.cell(11, 26).attr, 0x84);  // R*/N
  EXPECT_NE(message.row_text(21).find("Press any key to continue..."), std::string::npos);
  EXPECT_EQ(d.screen().row_text(11), std::string(80, ' '));
  EXPECT_TRUE(d.backend().keys.empty());
}

}  // namespace
}  // namespace kaveld::engine
