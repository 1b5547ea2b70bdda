/*
 * Plays scripted keys into a light-bar menu on a headless screen and checks the number menuto
 * answers, the colours, the message row and the hot keys. Tests build a Harness from a key script,
 * register prompts with atprompt and then call menuto, which takes keys until one chooses or
 * leaves. Handlers bound to F2 run in the middle of menuto, so they can record the screen while
 * the menu is still up.
 */
#include "platform/screen/menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/screen/headless_backend.h"
#include "platform/screen/keys.h"

namespace kaveld::platform {
namespace {

struct Harness {
  explicit Harness(std::string_view script) : backend(script), console(backend), menu(console) {}
  std::string text(int row, int col, int length) const {
    return console.screen().row_text(row).substr(static_cast<std::size_t>(col),
                                                 static_cast<std::size_t>(length));
  }
  std::uint8_t attr(int row, int col) const { return console.screen().cell(row, col).attr; }

  // Members are initialised in this order, whatever the constructor's list says: console needs
  // backend and menu needs console.
  HeadlessBackend backend;
  Console console;
  LightBarMenu menu;
};

// Three prompts on one row, as a yes/no prompt or a row of choices is laid out.
void three_prompts(LightBarMenu& menu) {
  menu.atprompt(12, 10, "Alpha");
  menu.atprompt(12, 20, "Beta");
  menu.atprompt(12, 30, "Gamma");
}

TEST(Menu, KeysChooseAPrompt) {
  struct Case {
    std::string script;
    bool wrap;
    int initial;
    // Prompt numbers start at 1; 0 means the menu was left with Esc.
    int chosen;
  };
  // With three prompts, three Downs from 1 go to 2, to 3, then stay on 3 without wrap or come
  // round to 1 with it. PgUp and PgDn choose the current prompt as Enter does.
  const Case cases[] = {
      {"{ENTER}", false, 1, 1},
      {"{DOWN}{ENTER}", false, 1, 2},
      {"{RIGHT}{RIGHT}{ENTER}", false, 1, 3},
      {"{DOWN}{DOWN}{DOWN}{ENTER}", false, 1, 3},  // no wrap: stays on the last
      {"{DOWN}{DOWN}{DOWN}{ENTER}", true, 1, 1},
      {"{UP}{ENTER}", false, 1, 1},
      {"{LEFT}{ENTER}", true, 1, 3},
      {"{END}{ENTER}", false, 1, 3},
      {"{END}{HOME}{ENTER}", false, 1, 1},
      {"{PGDN}", false, 1, 1},
      {"{DOWN}{PGUP}", false, 1, 2},
      {"{ESC}", false, 2, 0},
      {"\"g\"", false, 1, 3},  // a first letter chooses at once
      {"\"B\"", false, 1, 2},
      {"\"x\"{ENTER}", false, 1, 1},  // a letter no prompt starts with is ignored
      {"{ENTER}", false, 2, 2},
      {"{ENTER}", false, 9, 1},  // an initial choice out of range starts on the first
      {"{ENTER}", false, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script + (c.wrap ? " wrap" : "") + " from " + std::to_string(c.initial));
    Harness h(c.script);
    three_prompts(h.menu);
    MenuSettings settings;
    settings.wrap = c.wrap;
    EXPECT_EQ(h.menu.menuto(c.initial, settings), c.chosen);
    // An answer given while keys are left in the script fails here even when its number is right.
    EXPECT_TRUE(h.backend.finished());
  }
}

TEST(Menu, FirstLetterCountsFromTheTop) {
  // The Downs put the bar on Yonder, which also starts with y; the answer 1 shows that the search
  // does not begin at the bar.
  Harness h("{DOWN}{DOWN}\"y\"");
  h.menu.atprompt(5, 5, "Yes");
  h.menu.atprompt(6, 5, "No");
  h.menu.atprompt(7, 5, "Yonder");
  EXPECT_EQ(h.menu.menuto(), 1);
  EXPECT_EQ(h.console.keyboard().lastkey(), 'y');
}

TEST(Menu, NoPromptsAnswersZeroAtOnce) {
  Harness h("");
  EXPECT_EQ(h.menu.menuto(), 0);
}

TEST(Menu, PromptsAreUsedUp) {
  Harness h("{ENTER}{ENTER}");
  three_prompts(h.menu);
  EXPECT_EQ(h.menu.size(), 3);
  EXPECT_EQ(h.menu.menuto(), 1);
  // The list is empty again, so the prompt added next is number 1, not 4.
  EXPECT_EQ(h.menu.size(), 0);
  h.menu.atprompt(1, 1, "Only");
  EXPECT_EQ(h.menu.menuto(), 1);
}

TEST(Menu, ColoursAndCursor) {
  Harness h("{F2}{DOWN}{F2}{ENTER}");
  // An attribute is background times 16 plus foreground: W/B is 0x17 (1 and 7), GR+/R is 0x4E (4
  // and 14).
  h.console.setcolor("W/B,GR+/R");
  three_prompts(h.menu);
  EXPECT_EQ(h.text(12, 10, 25), "Alpha     Beta      Gamma");
  EXPECT_EQ(h.attr(12, 10), 0x17);
  EXPECT_EQ(h.console.col(), 35);  // one column after the last prompt

  std::vector<std::vector<std::uint8_t>> seen;
  std::vector<int> cursor_cols;
  h.console.keyboard().set_hotkey(keys::f2, [&](std::string_view, int, std::string_view) {
    // Columns 10 and 14 are the first and last letters of Alpha, so the highlight is checked over
    // the prompt's whole width.
    seen.push_back({h.attr(12, 10), h.attr(12, 14), h.attr(12, 20), h.attr(12, 30)});
    cursor_cols.push_back(h.console.col());
  });
  EXPECT_EQ(h.menu.menuto(), 2);
  EXPECT_EQ(seen, (std::vector<std::vector<std::uint8_t>>{{0x4E, 0x4E, 0x17, 0x17},
                                                          {0x17, 0x17, 0x4E, 0x17}}));
  EXPECT_EQ(cursor_cols, (std::vector<int>{10, 20}));
  EXPECT_EQ(h.attr(12, 20), 0x4E);  // the chosen prompt stays highlighted
}

TEST(Menu, IntensityOffShowsEveryPromptInTheStandardColour) {
  Harness h("{F2}{ENTER}");
  h.console.setcolor("W/B,GR+/R");
  three_prompts(h.menu);
  std::uint8_t first = 0;
  h.console.keyboard().set_hotkey(
      keys::f2, [&](std::string_view, int, std::string_view) { first = h.attr(12, 10); });
  MenuSettings settings;
  settings.intensity = false;
  EXPECT_EQ(h.menu.menuto(1, settings), 1);
  EXPECT_EQ(first, 0x17);
}

TEST(Menu, MessagesOnTheMessageRow) {
  Harness h("{F2}{DOWN}{F2}{ESC}");
  h.menu.atprompt(3, 3, "Open", "Open a file");
  h.menu.atprompt(4, 3, "Quit", "Leave");
  std::vector<std::string> rows;
  h.console.keyboard().set_hotkey(keys::f2, [&](std::string_view, int, std::string_view) {
    rows.push_back(h.text(23, 0, 80));
  });
  MenuSettings settings;
  settings.message_row = 23;
  settings.message_center = true;
  EXPECT_EQ(h.menu.menuto(1, settings), 0);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], std::string(34, ' ') + "Open a file" + std::string(35, ' '));
  // The 80 columns less 5 letters leave 75 blanks: 37 before and 38 after, the odd one on the
  // right. Comparing the whole row also shows that nothing of the longer first message remains.
  EXPECT_EQ(rows[1], std::string(37, ' ') + "Leave" + std::string(38, ' '));
}

TEST(Menu, HotKeysRunInTheMenu) {
  // Left and Right bound to a handler that does nothing are swallowed, as while the
  // system's arrows are off.
  Harness h("{LEFT}{RIGHT}{F1}{ENTER}");
  std::vector<std::string> calls;
  auto note = [&](std::string_view procedure, int, std::string_view variable) {
    calls.push_back(std::string(procedure) + "/" + std::string(variable));
  };
  h.console.keyboard().set_hotkey(keys::left, note);
  h.console.keyboard().set_hotkey(keys::right, note);
  h.console.keyboard().set_hotkey(keys::f1, note);
  three_prompts(h.menu);
  // The name given here reaches the handlers as their variable. If the arrows were not swallowed,
  // Right would move the bar and Enter would answer 2.
  EXPECT_EQ(h.menu.menuto(1, {}, "CHOICE"), 1);
  EXPECT_EQ(calls, (std::vector<std::string>{"MENUTO/CHOICE", "MENUTO/CHOICE", "MENUTO/CHOICE"}));
}

TEST(Menu, AHotKeyMayRunAMenuOfItsOwn) {
  Harness h("{F2}{DOWN}{ENTER}{DOWN}{DOWN}{ENTER}");
  int inner = -1;
  h.console.keyboard().set_hotkey(keys::f2, [&](std::string_view, int, std::string_view) {
    // The inner menu has its own prompts but reads the same keys: it takes the first Down and
    // Enter, and the outer one resumes on prompt 1 with the rest.
    LightBarMenu nested(h.console);
    nested.atprompt(20, 0, "One");
    nested.atprompt(20, 5, "Two");
    inner = nested.menuto();
  });
  three_prompts(h.menu);
  EXPECT_EQ(h.menu.menuto(), 3);
  EXPECT_EQ(inner, 2);
}

}  // namespace
}  // namespace kaveld::platform
