/*
 * Runs dbedit over a small table on disk, feeding it scripted keys, and checks the screen, the
 * current record and the calls made to the user function. A test usually fills the table through
 * make_table and then calls browse, which builds a new headless backend with a console on it and
 * returns once dbedit ends. Both stay in the fixture afterwards, so the helpers can read the final
 * screen. Tests that must push keys or set a hot key before the browse begins build the console
 * themselves and call dbedit directly.
 */
#include "platform/screen/dbedit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/date.h"
#include "platform/expr/memory_variables.h"
#include "platform/screen/headless_backend.h"
#include "platform/screen/keys.h"
#include "platform/tables/create_table.h"
#include "support/test_support.h"

namespace kaveld::platform {
namespace {

using kaveld::testing::ScratchDir;

constexpr char bar = '\xB3';   // single vertical line
constexpr char rule = '\xCD';  // double horizontal line
// Where a separator meets the rule: double horizontal with a single line going down.
constexpr char cross = '\xD1';
// The attributes of the two color pairs browse sets, background in the high digit: W/B is 7 on 1,
// GR+/R is E on 4.
constexpr std::uint8_t standard = 0x17, enhanced = 0x4E;

// PEOPLE.DBF: NAME C(8) AGE N(3) BORN D OK L NOTE M; record n is "NAME<n>", age 10 * n,
// born 1990-01-n, OK for even n.
class Browse : public ::testing::Test {
 protected:
  // The values must follow the field order given to create_table. Records are appended to the
  // table itself, so go_top is needed afterwards to put the work area on record 1. BORN limits
  // records to 31, the days of January.
  void make_table(int records) {
    const std::string path = (dir / "PEOPLE.DBF").string();
    ASSERT_TRUE(create_table(path, {{"NAME", 'C', 8, 0},
                                    {"AGE", 'N', 3, 0},
                                    {"BORN", 'D', 8, 0},
                                    {"OK", 'L', 1, 0},
                                    {"NOTE", 'M', 10, 0}})
                    .ok());
    ASSERT_TRUE(areas.use(path, false, "", 0, false));
    for (int n = 1; n <= records; ++n)
      areas.current().table->append({Value::of_text("NAME" + std::to_string(n)),
                                     Value::of_number(10 * n, 3, 0),
                                     Value::of_date(julian_day(1990, 1, n)),
                                     Value::of_logical(n % 2 == 0), Value::of_text("memo text")});
    areas.current().go_top();
  }

  // Browses rows 5-12 (a heading, the rule, six records), columns 0-39.
  bool browse(std::string_view script, const std::vector<std::string>& columns = {},
              const DbeditFunction& function = {}, const std::vector<std::string>& pictures = {},
              const std::vector<std::string>& headings = {}, int right = 39) {
    // Each call starts with a new screen and an empty keyboard, so one test can browse several
    // times. The console is built on the backend and is declared after it, which destroys it
    // first.
    backend = std::make_unique<HeadlessBackend>(script);
    console = std::make_unique<Console>(*backend);
    console->setcolor("W/B,GR+/R");
    return dbedit(*console, context, 5, 0, 12, right, columns, function, pictures, headings,
                  &message);
  }

  // Rows hold the screen's own one-byte characters, so they compare directly with bar, rule and
  // cross.
  std::string text(int row, int col = 0, int length = 40) const {
    return console->screen().row_text(row).substr(static_cast<std::size_t>(col),
                                                  static_cast<std::size_t>(length));
  }
  std::uint8_t attr(int row, int col) const { return console->screen().cell(row, col).attr; }
  std::uint32_t recno() { return areas.current().recno; }

  ScratchDir dir;
  Settings settings;
  // Members are initialized in the order declared: areas needs settings, and context needs all
  // three objects before it.
  WorkAreas areas{settings};
  MemoryVariables variables;
  ExprContext context{areas, variables, settings};
  std::unique_ptr<HeadlessBackend> backend;
  std::unique_ptr<Console> console;
  std::string message;
};

// Joins cells with a separator three characters wide, then pads or cuts the row to width. Cells
// must already be padded to their column's width, and the first must not be empty, since a
// separator is added only once out holds something.
std::string row_of(std::initializer_list<std::string> cells, int width = 40) {
  std::string out;
  for (const std::string& cell : cells) {
    if (!out.empty()) out += std::string(" ") + bar + " ";
    out += cell;
  }
  out.resize(static_cast<std::size_t>(width), ' ');
  return out;
}

TEST_F(Browse, EveryFieldHeadedByItsName) {
  make_table(3);
  ASSERT_TRUE(browse("{ESC}"));
  EXPECT_EQ(text(5), row_of({"NAME    ", "AGE", "BORN    ", "OK", "NOTE"}));
  std::string line(40, rule);
  // Columns 8, 3, 8, 2 and 4 wide with three characters between them start at 0, 11, 17, 28 and
  // 33; each line stands two before the next start. OK is 2 wide because of its heading, though
  // its values take one character.
  line[9] = line[15] = line[26] = line[31] = cross;
  EXPECT_EQ(text(6), line);
  EXPECT_EQ(text(7), row_of({"NAME1   ", " 10", "01/01/90", "F ", "Memo"}));
  EXPECT_EQ(text(8), row_of({"NAME2   ", " 20", "01/02/90", "T ", "Memo"}));
  EXPECT_EQ(text(9), row_of({"NAME3   ", " 30", "01/03/90", "F ", "Memo"}));
  // Rows below the last record are blank but keep their separators.
  EXPECT_EQ(text(10), row_of({"        ", "   ", "        ", "  ", "    "}));
  EXPECT_EQ(attr(7, 0), enhanced);  // the current cell
  EXPECT_EQ(attr(7, 8), standard);  // the separator
  EXPECT_EQ(attr(7, 11), standard);
  EXPECT_EQ(attr(8, 0), standard);
}

TEST_F(Browse, RecordMovement) {
  struct Case {
    std::string script;
    std::uint32_t recno;
    std::string top_row;  // the NAME shown on the first record row
  };
  // Six records fit, in rows 7 to 12. Seven Downs reach record 8, so the view scrolls to 3-8; a
  // page down goes from 1 to 7, and a second stops at 12 with 7 still on top. Six Ups from 12 pass
  // the top of the view and bring record 6 there. Without a user function Enter ends the browse as
  // Escape does.
  const Case cases[] = {
      {"{ESC}", 1, "NAME1"},
      {"{DOWN}{DOWN}{ENTER}", 3, "NAME1"},
      {"{DOWN 7}{ESC}", 8, "NAME3"},
      {"{UP}{ESC}", 1, "NAME1"},
      {"{PGDN}{ESC}", 7, "NAME7"},
      {"{PGDN}{PGDN}{ESC}", 12, "NAME7"},
      {"{DOWN 3}{PGUP}{ESC}", 1, "NAME1"},
      {"{CTRL-PGDN}{ESC}", 12, "NAME7"},
      {"{CTRL-PGDN}{DOWN}{ESC}", 12, "NAME7"},
      {"{CTRL-PGDN}{UP 6}{ESC}", 6, "NAME6"},
      {"{CTRL-PGDN}{CTRL-PGUP}{ESC}", 1, "NAME1"},
      {"{F4}\"x\"{ESC}", 1, "NAME1"},  // other keys are ignored without a user function
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    make_table(12);
    ASSERT_TRUE(browse(c.script, {"NAME"}));
    EXPECT_EQ(recno(), c.recno);
    EXPECT_EQ(text(7, 0, 8), c.top_row + std::string(8 - c.top_row.size(), ' '));
    EXPECT_TRUE(backend->finished());
    areas.close_all();
    // The table and its memo file both go, so the next case creates them anew.
    std::filesystem::remove(dir / "PEOPLE.DBF");
    std::filesystem::remove(dir / "PEOPLE.DBT");
  }
}

TEST_F(Browse, ColumnsScrollSideways) {
  make_table(2);
  std::vector<int> columns_seen;
  auto function = [&](DbeditMode mode, int column) {
    if (mode == DbeditMode::idle) columns_seen.push_back(column);
    if (mode == DbeditMode::exception) return DbeditAnswer::quit;
    return DbeditAnswer::go_on;
  };
  // Twenty columns: NAME and AGE fit, BORN does not.
  ASSERT_TRUE(
      browse("{RIGHT}{RIGHT}{LEFT}{END}{HOME}{CTRL-END}{CTRL-HOME}{CTRL-RIGHT}{CTRL-LEFT}"
             "{ESC}",
             {"NAME", "AGE", "BORN", "OK"}, function, {}, {}, 19));
  // One idle call at the start and one after each of the nine movement keys. The second Right
  // scrolls the view to columns 2-4, so End gives 4 and Home gives 2, the edges of the view, while
  // the Ctrl forms go to columns 4 and 1 of the whole list. Ctrl-Right then moves the view on,
  // taking the cursor from 1 to 2; Ctrl-Left moves it back and the cursor stays on 2.
  EXPECT_EQ(columns_seen, (std::vector<int>{1, 2, 3, 2, 4, 2, 4, 1, 2, 2}));
}

TEST_F(Browse, ColumnsInViewAfterScrolling) {
  make_table(2);
  ASSERT_TRUE(browse("{RIGHT}{RIGHT}{ESC}", {"NAME", "AGE", "BORN", "OK"}, {}, {}, {}, 19));
  EXPECT_EQ(text(5, 0, 20), row_of({"AGE", "BORN    ", "OK"}, 20));
  EXPECT_EQ(text(7, 0, 20), row_of({" 10", "01/01/90", "F "}, 20));
  // AGE takes 3 characters and the separator 3, so BORN starts at column 6.
  EXPECT_EQ(attr(7, 6), enhanced);  // BORN of the first record
  EXPECT_EQ(attr(7, 0), standard);
}

TEST_F(Browse, HeadingsAndPictures) {
  make_table(2);
  ASSERT_TRUE(browse("{ESC}", {"NAME", "AGE * 2", "DTOS(BORN)"}, {}, {"@R X-XXXXXXX", "9999"},
                     {"Person;name", "Twice"}));
  // The ";" splits a heading over two rows, which moves the rule to row 7 and the first record to
  // row 8. A column is as wide as the longer of heading and value: "9999" gives four characters,
  // "Twice" makes it five. The third column has no heading of its own and shows its expression.
  EXPECT_EQ(text(5), row_of({"Person   ", "Twice", "DTOS(BORN)"}));
  EXPECT_EQ(text(6), row_of({"name     ", "     ", "          "}));
  EXPECT_EQ(text(8), row_of({"N-AME1   ", "   20", "19900101  "}));
}

TEST_F(Browse, UserFunctionModes) {
  make_table(3);
  std::vector<std::string> calls;
  auto function = [&](DbeditMode mode, int column) {
    // Each entry reads mode:column:record:last key, taken during the call, so it shows that the
    // record has already moved when the idle call comes.
    calls.push_back(std::to_string(static_cast<int>(mode)) + ":" + std::to_string(column) + ":" +
                    std::to_string(recno()) + ":" + std::to_string(console->keyboard().lastkey()));
    if (mode == DbeditMode::exception && console->keyboard().lastkey() == keys::escape)
      return DbeditAnswer::quit;
    return DbeditAnswer::go_on;
  };
  ASSERT_TRUE(browse("{UP}{DOWN 2}{DOWN}\"x\"{ENTER}{ESC}", {"NAME", "AGE"}, function));
  EXPECT_EQ(calls, (std::vector<std::string>{
                       "0:1:1:0",                          // at the start
                       "1:1:1:5", "0:1:1:5",               // Up past the top
                       "0:1:2:24", "0:1:3:24",             // Down, Down
                       "2:1:3:24", "0:1:3:24",             // Down past the bottom
                       "4:1:3:120", "0:1:3:120",           // a letter
                       "4:1:3:13", "0:1:3:13", "4:1:3:27"  // Enter, then Escape: quit
                   }));
}

TEST_F(Browse, KeysWaitingAtTheStartComeBeforeTheFirstIdleCall) {
  make_table(5);
  std::vector<std::uint32_t> idle_at;
  auto function = [&](DbeditMode mode, int) {
    if (mode == DbeditMode::idle) idle_at.push_back(recno());
    return mode == DbeditMode::exception ? DbeditAnswer::quit : DbeditAnswer::go_on;
  };
  backend = std::make_unique<HeadlessBackend>("{ESC}");
  console = std::make_unique<Console>(*backend);
  // These keys wait in the keyboard's buffer, ahead of the script. Both are handled before the
  // first idle call, which therefore sees record 3.
  console->keyboard().push(keys::down);
  console->keyboard().push(keys::down);
  ASSERT_TRUE(dbedit(*console, context, 5, 0, 12, 39, {"NAME"}, function));
  EXPECT_EQ(idle_at, (std::vector<std::uint32_t>{3}));
}

TEST_F(Browse, RefreshRedrawsWhatTheFunctionChanged) {
  make_table(2);
  variables.set("MARK", Value::of_text("-"));
  std::vector<std::string> shown;
  auto function = [&](DbeditMode mode, int) {
    // Column 11 is where MARK starts, after the 8 characters of NAME and the separator.
    if (mode == DbeditMode::idle) shown.push_back(text(7, 11, 1));
    if (mode != DbeditMode::exception) return DbeditAnswer::go_on;
    const int key = console->keyboard().lastkey();
    if (key == keys::escape) return DbeditAnswer::quit;
    variables.set("MARK", Value::of_text(std::string(1, static_cast<char>(key))));
    return key == 'r' ? DbeditAnswer::refresh : DbeditAnswer::go_on;
  };
  ASSERT_TRUE(browse("\"g\"\"r\"{ESC}", {"NAME", "MARK"}, function));
  // "g" changed the mark and went on (not drawn); "r" changed it and had it drawn.
  EXPECT_EQ(shown, (std::vector<std::string>{"-", "-", "r"}));
}

TEST_F(Browse, AlwaysRefreshingStillReadsKeys) {
  make_table(2);
  int calls = 0;
  auto function = [&](DbeditMode mode, int) {
    ++calls;
    // A refresh must not bring another idle call before a key is read, or the loop would never
    // reach the script.
    return mode == DbeditMode::exception ? DbeditAnswer::quit : DbeditAnswer::refresh;
  };
  ASSERT_TRUE(browse("{DOWN}{ESC}", {"NAME"}, function));
  EXPECT_EQ(calls, 3);  // idle, idle after Down, Escape
}

TEST_F(Browse, EmptyTable) {
  make_table(0);
  std::vector<int> modes;
  auto function = [&](DbeditMode mode, int) {
    modes.push_back(static_cast<int>(mode));
    return mode == DbeditMode::exception ? DbeditAnswer::quit : DbeditAnswer::go_on;
  };
  ASSERT_TRUE(browse("{DOWN}{PGDN}{ESC}", {"NAME", "AGE"}, function));
  // With no records the function gets mode 3 where it would otherwise get 0, at the start and
  // after each movement key, and no top or bottom calls; Escape still arrives as 4.
  EXPECT_EQ(modes, (std::vector<int>{3, 3, 3, 4}));
  EXPECT_EQ(text(5), row_of({"NAME    ", "AGE"}));
  EXPECT_EQ(text(7), row_of({"        ", "   "}));
  ASSERT_TRUE(browse("{ESC}"));
}

TEST_F(Browse, EndsWhenTheTableIsClosedDuringAWait) {
  make_table(3);
  bool closed = false;
  // The second Down follows the hot key within the same wait; finished() below shows that it was
  // taken before dbedit noticed the closed table and returned.
  backend = std::make_unique<HeadlessBackend>("{DOWN}{F3}{DOWN}");
  console = std::make_unique<Console>(*backend);
  console->keyboard().set_hotkey(keys::f3, [&](std::string_view procedure, int, std::string_view) {
    EXPECT_EQ(procedure, "DBEDIT");
    areas.close_all();
    closed = true;
  });
  ASSERT_TRUE(dbedit(*console, context, 5, 0, 12, 39));
  EXPECT_TRUE(closed);
  EXPECT_TRUE(backend->finished());
}

TEST_F(Browse, EndsWhenTheUserFunctionClosesTheTable) {
  make_table(3);
  int calls = 0;
  auto function = [&](DbeditMode, int) {
    ++calls;
    areas.close_all();
    return DbeditAnswer::go_on;
  };
  // The script is empty, so a wait for a key would throw ScriptEnded; a normal return shows that
  // dbedit checks the table right after the function's call.
  ASSERT_TRUE(browse("", {"NAME"}, function));
  EXPECT_EQ(calls, 1);
}

TEST_F(Browse, RefusesWhatItCannotShow) {
  backend = std::make_unique<HeadlessBackend>("");
  console = std::make_unique<Console>(*backend);
  EXPECT_FALSE(dbedit(*console, context, 5, 0, 12, 39, {}, {}, {}, {}, &message));
  EXPECT_EQ(message, "no table is open in the current work area");
  make_table(1);
  EXPECT_FALSE(browse("", {"NAME", "NOSUCH"}));
  // Columns are numbered from 1. Only the start of the message is compared, leaving the wording of
  // the expression error open.
  EXPECT_EQ(message.rfind("column 2 (NOSUCH): ", 0), 0u) << message;
}

}  // namespace
}  // namespace kaveld::platform
