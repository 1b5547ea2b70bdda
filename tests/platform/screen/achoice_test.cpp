/*
 * Runs achoice() on a headless console fed from a key script and checks the element it returns,
 * the cells it leaves and the calls it makes to a user function. Each test builds a Harness, then
 * goes through pick(), which fixes the window to five rows of ten columns; a result of 0 means
 * that nothing was chosen. Since achoice() returns only when the list has ended, pictures taken in
 * between come from hot key handlers that run while it waits. User functions read the last key
 * from the keyboard of the same Harness, which has to outlive the call.
 */
#include "platform/screen/achoice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/screen/headless_backend.h"
#include "platform/screen/keys.h"

namespace kaveld::platform {
namespace {

struct Harness {
  explicit Harness(std::string_view script) : backend(script), console(backend) {
    // Gives the three pairs the list draws with different attributes, so that a test can tell them
    // apart by one cell: W/B is 0x17, GR+/R is 0x4E and BG/N, in fifth place, is 0x03. The empty
    // third and fourth places keep what they had.
    console.setcolor("W/B,GR+/R,,,BG/N");
  }
  std::string text(int row, int col, int length) const {
    return console.screen().row_text(row).substr(static_cast<std::size_t>(col),
                                                 static_cast<std::size_t>(length));
  }
  std::uint8_t attr(int row, int col) const { return console.screen().cell(row, col).attr; }
  Keyboard& keyboard() { return console.keyboard(); }
  // The window's rows as text, each with the first cell's attribute in front.
  std::vector<std::string> window() const {
    std::vector<std::string> rows;
    for (int row = 5; row <= 9; ++row) {
      // Only column 10 is sampled, so a bar that is too short would still be reported as "[bar]";
      // ScrollsAndDrawsTheBar checks the last column separately. A row in the standard colour gets
      // no prefix.
      const std::uint8_t a = attr(row, 10);
      const char* look = a == 0x4E ? "[bar]" : a == 0x03 ? "[off]" : "";
      rows.push_back(look + text(row, 10, 10));
    }
    return rows;
  }

  // Has to stay above console: members are built in the order they are declared, and the console
  // is constructed from the backend.
  HeadlessBackend backend;
  Console console;
};

// Background in the high four bits, foreground in the low four: GR+/R is red 4 and yellow 14, so
// 0x4E. window() repeats two of these values as literals, and all three follow from the setcolor()
// text in Harness, so they change together.
constexpr std::uint8_t standard = 0x17, enhanced = 0x4E, unselected = 0x03;

std::vector<std::string> ten_items() {
  std::vector<std::string> items;
  // The zero in front keeps every label six characters long, "Item01" to "Item10", so each row of
  // the window is a label and four blanks.
  for (int i = 1; i <= 10; ++i)
    items.push_back("Item" + std::string(i < 10 ? "0" : "") + std::to_string(i));
  return items;
}

// The list the tests use: rows 5-9, columns 10-19 (five rows, ten columns).
int pick(Harness& h, const std::vector<std::string>& items,
         const std::vector<bool>& selectable = {}, const AchoiceFunction& function = {},
         int initial = 1, int window_row = -1) {
  // With the defaults there are no flags and no user function, the bar starts on element 1 and -1
  // leaves the window row to achoice().
  return achoice(h.console, 5, 10, 9, 19, items, selectable, function, initial, window_row);
}

TEST(Achoice, KeysWithoutAUserFunction) {
  struct Case {
    std::string script;
    int chosen;
  };
  // The window is five rows high and the list has ten items, which explains the numbers. PgDn
  // moves by five, from 1 to 6, and a second one stops at 10 instead of 11. Ctrl+End goes to the
  // last row in view, element 5. After seven Downs the bar is on 8 and the window shows 4 to 8, so
  // Ctrl+Home gives 4.
  const Case cases[] = {
      {"{ENTER}", 1},
      {"{DOWN}{DOWN}{ENTER}", 3},
      {"{UP}{ENTER}", 1},  // no wrap at the top
      {"{END}{ENTER}", 10},
      {"{END}{DOWN}{ENTER}", 10},  // nor at the bottom
      {"{END}{HOME}{ENTER}", 1},
      {"{CTRL-PGDN}{ENTER}", 10},
      {"{CTRL-PGDN}{CTRL-PGUP}{ENTER}", 1},
      {"{PGDN}{ENTER}", 6},
      {"{PGDN}{PGDN}{ENTER}", 10},
      {"{PGDN}{PGUP}{ENTER}", 1},
      {"{CTRL-END}{ENTER}", 5},
      {"{PGDN}{CTRL-HOME}{ENTER}", 6},
      {"{DOWN 7}{CTRL-HOME}{ENTER}", 4},
      {"{ESC}", 0},
      {"{LEFT}", 0},
      {"{RIGHT}", 0},
      {"{F5}{TAB}{ENTER}", 1},  // keys it does not know are ignored
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    Harness h(c.script);
    EXPECT_EQ(pick(h, ten_items()), c.chosen);
    // Catches a list that ended too early, with keys of the script still unread, even when the
    // element it returned happens to be right.
    EXPECT_TRUE(h.backend.finished());
  }
}

TEST(Achoice, FirstLetterSearchWraps) {
  const std::vector<std::string> items{"Apple", "Banana", "Cherry", "avocado", "Blueberry"};
  struct Case {
    std::string script;
    int chosen;
  };
  // The search starts after the current element, so from Apple the letter b finds 2, then 5, and a
  // third b wraps round to 2. A letter that starts no item, such as z, leaves the bar where it
  // was.
  const Case cases[] = {
      {"\"b\"{ENTER}", 2},   {"\"bb\"{ENTER}", 5},
      {"\"bbb\"{ENTER}", 2}, {"\"A\"{ENTER}", 4},  // the next one after the current, either case
      {"\"z\"{ENTER}", 1},   {"\"c\"{ENTER}", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    Harness h(c.script);
    EXPECT_EQ(pick(h, items), c.chosen);
  }
}

TEST(Achoice, ScrollsAndDrawsTheBar) {
  Harness h("{F2}{DOWN 7}{F2}{ESC}");
  std::vector<std::vector<std::string>> seen;
  // F2 is a hot key here, so it takes a picture of the window without reaching the list as a key.
  // The script presses it before and after the seven Downs.
  h.keyboard().set_hotkey(
      keys::f2, [&](std::string_view, int, std::string_view) { seen.push_back(h.window()); });
  EXPECT_EQ(pick(h, ten_items()), 0);
  // An assertion that stops the test, because the lines below index seen.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], (std::vector<std::string>{"[bar]Item01    ", "Item02    ", "Item03    ",
                                               "Item04    ", "Item05    "}));
  // Element 8 is three past the five rows, so the window has scrolled by three and starts at
  // Item04, with the bar on the bottom row.
  EXPECT_EQ(seen[1], (std::vector<std::string>{"Item04    ", "Item05    ", "Item06    ",
                                               "Item07    ", "[bar]Item08    "}));
  // Read after achoice() has returned: the list stays on the screen as it was last drawn, bar
  // included.
  EXPECT_EQ(h.attr(9, 19), enhanced);  // the bar spans the window
  EXPECT_EQ(h.attr(8, 19), standard);
}

TEST(Achoice, ItemsAreCutToTheWindow) {
  Harness h("{ESC}");
  pick(h, {"A very long item indeed", "B"});
  // Ten characters fit, and the eleventh one read is column 20, just outside the window, which
  // must still be blank.
  EXPECT_EQ(h.text(5, 10, 11), "A very lon ");
  EXPECT_EQ(h.text(6, 10, 10), "B         ");
  EXPECT_EQ(h.text(7, 10, 10), std::string(10, ' '));  // rows past the list are blank
}

TEST(Achoice, InitialElementAndWindowRow) {
  struct Case {
    int initial;
    int window_row;
    std::vector<std::string> rows;
  };
  // With row -1 the top element is the smaller of the initial element and 6, the last top that
  // fills five rows from ten items: 8 gives 6, and 3 stays 3. A given row is subtracted from the
  // initial element, so 8 on row 4 starts at 4, while 2 on row 4 would start at -2 and is held at
  // 1. An initial element of 0 or 11 is outside the list and becomes 1.
  const std::vector<Case> cases{
      // As near the top as it can stand without blank rows at the bottom.
      {8, -1, {"Item06    ", "Item07    ", "[bar]Item08    ", "Item09    ", "Item10    "}},
      {3, -1, {"[bar]Item03    ", "Item04    ", "Item05    ", "Item06    ", "Item07    "}},
      {8, 0, {"[bar]Item08    ", "Item09    ", "Item10    ", "          ", "          "}},
      {8, 4, {"Item04    ", "Item05    ", "Item06    ", "Item07    ", "[bar]Item08    "}},
      // The row asked for is more than the element has above it.
      {2, 4, {"Item01    ", "[bar]Item02    ", "Item03    ", "Item04    ", "Item05    "}},
      {11, -1, {"[bar]Item01    ", "Item02    ", "Item03    ", "Item04    ", "Item05    "}},
      {0, -1, {"[bar]Item01    ", "Item02    ", "Item03    ", "Item04    ", "Item05    "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.initial) + " on row " + std::to_string(c.window_row));
    Harness h("{F2}{ENTER}");
    std::vector<std::string> rows;
    h.keyboard().set_hotkey(keys::f2,
                            [&](std::string_view, int, std::string_view) { rows = h.window(); });
    const int chosen = pick(h, ten_items(), {}, {}, c.initial, c.window_row);
    EXPECT_EQ(rows, c.rows);
    // Enter is pressed without moving, so the result is the element the bar started on.
    EXPECT_EQ(chosen, c.initial >= 1 && c.initial <= 10 ? c.initial : 1);
  }
}

TEST(Achoice, UnselectableItemsAreSkipped) {
  const std::vector<std::string> items{"One", "Two", "Three", "Four", "Five"};
  // The flags may be fewer than the items; an item without a flag counts as selectable. Elements
  // 2, 4 and 5 can therefore be chosen here.
  const std::vector<bool> selectable{false, true, false, true};  // Five: past the flags
  struct Case {
    std::string script;
    int initial;
    int chosen;
  };
  // An initial 1 moves to 2 before the first key, so one Down lands on 4, passing over 3. Up from
  // 2 finds nothing selectable above it and stays.
  const Case cases[] = {
      {"{ENTER}", 1, 2},  // the first selectable element, not the unselectable initial one
      {"{DOWN}{ENTER}", 1, 4}, {"{UP}{ENTER}", 2, 2},  {"{END}{ENTER}", 1, 5},
      {"{HOME}{ENTER}", 5, 2}, {"\"t\"{ENTER}", 4, 2},  // Three cannot be chosen
      {"{PGDN}{ENTER}", 1, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    Harness h(c.script);
    EXPECT_EQ(pick(h, items, selectable, {}, c.initial), c.chosen);
  }
  // Looks at the colours after Escape: unselectable rows in the unselected pair, the bar on Two,
  // and Four in the standard pair.
  Harness h("{ESC}");
  pick(h, items, selectable);
  EXPECT_EQ(h.attr(5, 10), unselected);
  EXPECT_EQ(h.attr(6, 10), enhanced);
  EXPECT_EQ(h.attr(7, 10), unselected);
  EXPECT_EQ(h.attr(8, 10), standard);
}

TEST(Achoice, EmptyListsAndListsWithNothingToChoose) {
  {
    // The script is empty, so these lists must end without waiting for input.
    Harness h("");
    EXPECT_EQ(pick(h, {}), 0);
    EXPECT_EQ(pick(h, {"", "after an empty item"}), 0);
    EXPECT_EQ(pick(h, {"a", "b"}, {false, false}), 0);  // no key is read
  }
  {
    // The list ends at its first empty item.
    Harness h("{END}{ENTER}");
    EXPECT_EQ(pick(h, {"a", "b", "", "d"}), 2);
  }
  {
    Harness h("{DOWN}{ESC}");
    std::vector<std::string> calls;
    // Each call is recorded as mode, element, window row counted from 0, and last key.
    auto function = [&](AchoiceMode mode, int element, int row) {
      calls.push_back(std::to_string(static_cast<int>(mode)) + ":" + std::to_string(element) + ":" +
                      std::to_string(row) + ":" + std::to_string(h.keyboard().lastkey()));
      return h.keyboard().lastkey() == keys::escape ? AchoiceAnswer::abort : AchoiceAnswer::go_on;
    };
    EXPECT_EQ(pick(h, {"a", "b"}, {false, false}, function, 2), 0);
    // With nothing to choose but a user function present, the list still waits and reports mode 4
    // each time. The first call comes before any key, hence last key 0; the next two follow Down
    // (24) and Escape (27). The element stays at the initial 2, since Down has nowhere to go.
    EXPECT_EQ(calls, (std::vector<std::string>{"4:2:1:0", "4:2:1:24", "4:2:1:27"}));
    EXPECT_EQ(h.attr(6, 10), unselected);
  }
}

TEST(Achoice, UserFunctionIsToldOfIdleTopBottomAndExceptions) {
  Harness h("{UP}{DOWN}{END}{LEFT}\"x\"{DOWN 8}{DOWN}{ENTER}");
  std::vector<std::string> calls;
  auto function = [&](AchoiceMode mode, int element, int row) {
    calls.push_back(std::to_string(static_cast<int>(mode)) + ":" + std::to_string(element) + ":" +
                    std::to_string(row));
    // With a user function Enter does not choose by itself. It arrives as an exception, and the
    // list ends with a choice because the function answers select.
    if (mode == AchoiceMode::exception && h.keyboard().lastkey() == keys::enter)
      return AchoiceAnswer::select;
    return AchoiceAnswer::go_on;
  };
  EXPECT_EQ(pick(h, ten_items(), {}, function), 10);
  // A key that hits the top or bottom, or is an exception, gives its own call and then an idle
  // one; a plain move gives just the idle call. The row stops at 4 once the list scrolls, while
  // the element goes on to 10. No idle call follows the last entry because select ends the list.
  EXPECT_EQ(calls, (std::vector<std::string>{
                       "0:1:0",                      // first display
                       "1:1:0",  "0:1:0",            // Up at the top
                       "0:2:1",                      // after Down
                       "3:2:1",  "0:2:1",            // End is an exception with a function
                       "3:2:1",  "0:2:1",            // so is Left
                       "3:2:1",  "0:2:1",            // and a letter
                       "0:3:2",  "0:4:3",  "0:5:4",  // Down eight times, scrolling
                       "0:6:4",  "0:7:4",  "0:8:4",  "0:9:4",
                       "0:10:4", "2:10:4", "0:10:4",  // Down at the bottom
                       "3:10:4",                      // Enter, answered with select
                   }));
}

TEST(Achoice, UserFunctionAnswers) {
  struct Case {
    std::string name;
    std::string script;
    // Gets the Harness as well as the mode, so that an answer can depend on the last key or queue
    // further keys.
    std::function<AchoiceAnswer(Harness&, AchoiceMode)> answer;
    int chosen;
  };
  const std::vector<std::string> items{"Apple", "Banana", "Cherry", "Blueberry"};
  const std::vector<Case> cases{
      {"abort in idle", "", [](Harness&, AchoiceMode) { return AchoiceAnswer::abort; }, 0},
      {"select in idle", "", [](Harness&, AchoiceMode) { return AchoiceAnswer::select; }, 1},
      {"select after moving", "{DOWN}{ENTER}",
       [](Harness& h, AchoiceMode m) {
         return m == AchoiceMode::exception && h.keyboard().lastkey() == keys::enter
                    ? AchoiceAnswer::select
                    : AchoiceAnswer::go_on;
       },
       2},
      {"go to the next item with the last key", "\"b\"\"b\"{ENTER}",
       [](Harness& h, AchoiceMode m) {
         // The answer go_to makes the list search for the key just pressed: from Apple the first b
         // reaches Banana, the second Blueberry, element 4.
         if (m != AchoiceMode::exception) return AchoiceAnswer::go_on;
         return h.keyboard().lastkey() == keys::enter ? AchoiceAnswer::select
                                                      : AchoiceAnswer::go_to;
       },
       4},
      {"an answer it does not know goes on", "{DOWN}{ESC}",
       [](Harness& h, AchoiceMode m) {
         if (m == AchoiceMode::exception && h.keyboard().lastkey() == keys::escape)
           return AchoiceAnswer::abort;
         // A value outside the enumerators, returned from the idle calls too. The list has to
         // survive it until Escape gets abort.
         return static_cast<AchoiceAnswer>(7);
       },
       0},
      {"Left and Right are the function's when it has one", "{LEFT}{RIGHT}{DOWN}{ENTER}",
       [](Harness& h, AchoiceMode m) {
         return m == AchoiceMode::exception && h.keyboard().lastkey() == keys::enter
                    ? AchoiceAnswer::select
                    : AchoiceAnswer::go_on;
       },
       2},
      {"wrap made by queueing Ctrl+PgDn at the top", "{UP}{ENTER}",
       [](Harness& h, AchoiceMode m) {
         // The queued key is read before the rest of the script. Up on element 1 reports top,
         // Ctrl+PgDn then takes the bar to 4, and Enter selects there. Ctrl+PgDn is still handled
         // by the list itself: as an exception it would have been answered with select on element
         // 1.
         if (m == AchoiceMode::top) h.keyboard().push(keys::ctrl_pgdn);
         if (m == AchoiceMode::bottom) h.keyboard().push(keys::ctrl_pgup);
         return m == AchoiceMode::exception ? AchoiceAnswer::select : AchoiceAnswer::go_on;
       },
       4},
      {"and Ctrl+PgUp at the bottom", "{CTRL-PGDN}{DOWN}{ENTER}",
       [](Harness& h, AchoiceMode m) {
         // The same the other way: Down on element 4 reports bottom, the queued Ctrl+PgUp goes to
         // 1, and Enter selects it.
         if (m == AchoiceMode::bottom) h.keyboard().push(keys::ctrl_pgup);
         if (m != AchoiceMode::exception) return AchoiceAnswer::go_on;
         return h.keyboard().lastkey() == keys::enter ? AchoiceAnswer::select
                                                      : AchoiceAnswer::go_on;
       },
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h(c.script);
    // Adapts the table's two-argument answer to the three arguments achoice() passes; element and
    // row are dropped.
    AchoiceFunction function = [&](AchoiceMode mode, int, int) { return c.answer(h, mode); };
    EXPECT_EQ(pick(h, items, {}, function), c.chosen);
    EXPECT_TRUE(h.backend.finished());
  }
}

TEST(Achoice, HotKeysRunWhileTheListWaits) {
  // A help key that shows something and queues Escape, so the list ends without a choice.
  Harness h("{DOWN}{F1}");
  std::string procedure;
  // The first argument names the procedure that was waiting for the key, which for a list is
  // "ACHOICE".
  h.keyboard().set_hotkey(keys::f1, [&](std::string_view name, int, std::string_view) {
    procedure = name;
    h.keyboard().stuff("\x1b");
  });
  EXPECT_EQ(pick(h, ten_items()), 0);
  EXPECT_EQ(procedure, "ACHOICE");
  // The stuffed Escape is read by the list like a typed key, so it replaces F1 as the last key.
  EXPECT_EQ(h.keyboard().lastkey(), keys::escape);
}

}  // namespace
}  // namespace kaveld::platform
