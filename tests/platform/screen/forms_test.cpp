/*
 * Reads forms from key scripts on a headless console and checks three things: the variables, the
 * cells on the screen and the state the read leaves behind. A test binds variables to fields with
 * get_field(), may attach valid or when conditions, and passes the list to readmodal() through
 * Harness::read(). Variables are changed by the read itself, so they have to stay alive and in
 * place until it returns. Hot key handlers serve to look at the form, or to interfere with it,
 * while a field is in hand.
 */
#include "platform/screen/forms.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/date.h"
#include "platform/screen/get_picture.h"
#include "platform/screen/headless_backend.h"
#include "platform/screen/keys.h"

namespace kaveld::platform {
namespace {

// A headless console that reads forms from a key script.
struct Harness {
  explicit Harness(std::string_view script) : backend(script), console(backend) {}

  // Passes the state kept in the Harness, so a test sets its switches (confirm, bell, scoreboard
  // and others) before the call and looks at updated, insert or kill afterwards. The result tells
  // whether a field was edited.
  bool read(std::vector<Get>& gets) { return readmodal(console, settings, state, gets); }
  std::string text(int row, int col, int length) const {
    return console.screen().row_text(row).substr(static_cast<std::size_t>(col),
                                                 static_cast<std::size_t>(length));
  }
  std::uint8_t attr(int row, int col) const { return console.screen().cell(row, col).attr; }
  int lastkey() { return console.keyboard().lastkey(); }

  // Stands before console because the console is constructed from it.
  HeadlessBackend backend;
  Console console;
  Settings settings;
  ReadState state;
};

// A value as a test reads it: type letter, then the contents.
std::string describe(const Value& v) {
  switch (v.type) {
    case ValueType::character:
      return "C:" + v.text;
    case ValueType::number: {
      std::string n = std::to_string(v.number);
      // to_string() writes six decimals, so 3.5 is "3.500000" and becomes "3.5". For 7 the zeros
      // go and "7." is left, from which the next line takes the point. The search stops at the
      // point at the latest, so the zeros of a number like 80 survive.
      n.erase(n.find_last_not_of('0') + 1);
      if (n.back() == '.') n.pop_back();
      return "N:" + n;
    }
    case ValueType::date: {
      // Day number 0 stands for the empty date and has no calendar date to convert.
      if (v.day == 0) return "D:empty";
      const CivilDate d = civil_date(v.day);
      return "D:" + std::to_string(d.year) + "-" + std::to_string(d.month) + "-" +
             std::to_string(d.day);
    }
    case ValueType::logical:
      return v.logical ? "L:T" : "L:F";
    default:
      return "?";
  }
}

Value date(int y, int m, int d) {
  return Value::of_date(julian_day(y, m, d));
}

TEST(GetPicture, FunctionsAndTemplate) {
  struct Case {
    std::string picture;
    bool upper, clear, literals_out;
    int scroll;
    std::string mask;
  };
  // After "@" the function letters run up to the first blank, and what follows is the template, so
  // "@!S10 XX" sets upper case, a width of 10 and the mask "XX". Without "@" the whole text is the
  // template. Letters are taken in either case, and the digits after S belong to it.
  const Case cases[] = {
      {"@!", true, false, false, 0, ""},
      {"@KS65", false, true, false, 65, ""},
      {"@S65", false, false, false, 65, ""},
      {"@ks40", false, true, false, 40, ""},
      {"@9", false, false, false, 0, ""},  // unknown function letter: ignored
      {"@K", false, true, false, 0, ""},
      {"@R 999-9999", false, false, true, 0, "999-9999"},
      {"@!S10 XX", true, false, false, 10, "XX"},
      {"99", false, false, false, 0, "99"},
      {"Y", false, false, false, 0, "Y"},
      {"", false, false, false, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picture);
    const GetPicture p = GetPicture::parse(c.picture);
    EXPECT_EQ(p.upper, c.upper);
    EXPECT_EQ(p.clear_first, c.clear);
    EXPECT_EQ(p.literals_out, c.literals_out);
    EXPECT_EQ(p.scroll, c.scroll);
    EXPECT_EQ(p.mask, c.mask);
  }
}

// One field, typed into and left: what the variable holds and what the field shows.
TEST(Forms, TypingThroughPictures) {
  struct Case {
    std::string name;
    Value initial;
    std::string picture;
    std::string script;
    std::string stored;
    std::string shown;
  };
  // A script without {ENTER} leaves the field by filling its last position, as "123" does in
  // "999". Values keep their width: inserting X into "abcde" after the a gives "aXbcd", and
  // deleting brings in a blank at the end. What is stored and what is shown may differ: "@R
  // 999-9999" shows 555-1234 but stores 5551234, and a date with year 00 is stored as 1900.
  const Case cases[] = {
      {"@! makes letters upper case", Value::of_text("abc  "), "@!", "\"xy\"{ENTER}", "C:XYC  ",
       "XYC  "},
      {"typing overwrites", Value::of_text("abcde"), "", "\"XY\"{ENTER}", "C:XYcde", "XYcde"},
      {"Ins inserts and the last character drops off", Value::of_text("abcde"), "",
       "{INS}{RIGHT}\"X\"{ENTER}", "C:aXbcd", "aXbcd"},
      {"Backspace deletes left of the cursor", Value::of_text("abcde"), "", "{END}{BS}{ENTER}",
       "C:abce ", "abce "},
      {"Del deletes under the cursor", Value::of_text("abcde"), "", "{RIGHT}{DEL}{ENTER}",
       "C:acde ", "acde "},
      {"Ctrl+Y deletes to the end", Value::of_text("abc def"), "", "{RIGHT}{CTRL-Y}{ENTER}",
       "C:a      ", "a      "},
      {"Ctrl+T deletes the word to the right", Value::of_text("abc def"), "", "{CTRL-T}{ENTER}",
       "C:def    ", "def    "},
      {"Ctrl+Right then typing", Value::of_text("abc def"), "", "{CTRL-RIGHT}\"X\"{ENTER}",
       "C:abc Xef", "abc Xef"},
      {"Ctrl+U brings back the value on entering", Value::of_text("abcd"), "",
       "\"xy\"{CTRL-U}{ENTER}", "C:abcd", "abcd"},
      {"Left never leaves the field", Value::of_text("abc"), "", "{LEFT}{LEFT}\"X\"{ENTER}",
       "C:Xbc", "Xbc"},
      {"template ! on one character", Value::of_text("n"), "!", "\"y\"", "C:Y", "Y"},
      {"@K clears on the first typed key", Value::of_text("hello"), "@K", "\"hi\"{ENTER}",
       "C:hi   ", "hi   "},
      {"@K does not clear after a cursor key", Value::of_text("hello"), "@K", "{RIGHT}\"i\"{ENTER}",
       "C:hillo", "hillo"},
      {"@R stores without the literals", Value::of_text("       "), "@R 999-9999", "\"5551234\"",
       "C:5551234", "555-1234"},
      {"template 9 refuses letters", Value::of_text("   "), "999", "\"1a2\"{ENTER}", "C:12 ",
       "12 "},
      {"template A takes letters only", Value::of_text("   "), "AAA", "\"a1b\"{ENTER}", "C:ab ",
       "ab "},
      {"a shorter template cuts the text", Value::of_text("abcdef"), "XXX", "\"z\"{ENTER}", "C:zbc",
       "zbc"},
      {"number: the first typed key clears it", Value::of_number(56, 10, 0), "99", "\"7\"{ENTER}",
       "N:7", " 7"},
      {"number left alone keeps its value", Value::of_number(56, 10, 0), "99", "{ENTER}", "N:56",
       "56"},
      {"number: typing into the last position leaves", Value::of_number(80, 10, 0), "999",
       "\"123\"", "N:123", "123"},
      {"number: 0 is taken", Value::of_number(35, 10, 0), "99", "\"0\"{ENTER}", "N:0", " 0"},
      {"number: the point moves to the decimals", Value::of_number(0, 10, 2), "99.99",
       "\"3.5\"{ENTER}", "N:3.5", " 3.50"},
      {"number: minus makes it negative", Value::of_number(5, 10, 0), "999", "\"-5\"{ENTER}",
       "N:-5", " -5"},
      {"number: default template from width and decimals", Value::of_number(12.5, 6, 2), "",
       "\"7\"{ENTER}", "N:7", "  7.00"},
      {"number: @9 keeps the default template", Value::of_number(1, 10, 0), "@9", "\"25\"{ENTER}",
       "N:25", "        25"},
      {"number: a cursor key first keeps the digits", Value::of_number(44, 10, 0), "99",
       "{RIGHT}\"1\"", "N:41", "41"},
      {"date: typed digits pass the separators", date(1999, 12, 31), "", "\"010200\"", "D:1900-1-2",
       "01/02/00"},
      {"date: all blank is the empty date", date(1999, 12, 31), "", "{CTRL-Y}{ENTER}", "D:empty",
       "  /  /  "},
      {"logical Y: y is true", Value::of_logical(false), "Y", "\"y\"", "L:T", "Y"},
      {"logical Y: t is refused", Value::of_logical(false), "Y", "\"t\"{ENTER}", "L:F", "N"},
      {"logical without picture shows T/F", Value::of_logical(true), "", "\"n\"", "L:F", "F"},
      {"logical without picture takes Y", Value::of_logical(false), "", "\"y\"", "L:T", "T"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h(c.script);
    Value variable = c.initial;
    // The form has one field, so leaving it ends the read. The field refers to variable, which is
    // read back below.
    std::vector<Get> gets{get_field(5, 10, variable, c.picture)};
    h.read(gets);
    EXPECT_EQ(describe(variable), c.stored);
    EXPECT_EQ(h.text(5, 10, static_cast<int>(c.shown.size())), c.shown);
    // Fails if the read ended before the script did, for instance when a refused key was taken as
    // leaving the field.
    EXPECT_TRUE(h.backend.finished());
  }
}

// Three text fields on rows 10..12 and how the read ends.
struct ThreeFields {
  std::string a = "aaa", b = "bbb", c = "ccc";
  // The fields refer to the strings of this object, so it must not be moved or destroyed while the
  // list is in use. The last argument is the name a hot key handler is told.
  std::vector<Get> gets() {
    return {get_field(10, 5, a, "", "A"), get_field(11, 5, b, "", "B"),
            get_field(12, 5, c, "", "C")};
  }
};

TEST(Forms, EndingKeys) {
  struct Case {
    std::string name;
    std::string script;
    std::string a, b, c;
    int lastkey;
  };
  // A field is stored when it is left, and Escape discards just the edit still in progress. In the
  // last case x is stored by Down and y by Up; the z typed on returning to the first field is
  // dropped, so it stays "xaa". When typing fills the last field, the last key is the typed
  // character itself.
  const Case cases[] = {
      {"Escape drops only the field in hand", "\"x\"{ENTER}\"y\"{ESC}", "xaa", "bbb", "ccc",
       keys::escape},
      {"Ctrl+W keeps the field in hand", "\"x\"{ENTER}\"y\"{CTRL-W}", "xaa", "ybb", "ccc",
       keys::ctrl_w},
      {"PgDn keeps the field in hand", "{DOWN}\"y\"{PGDN}", "aaa", "ybb", "ccc", keys::pgdn},
      {"PgUp keeps the field in hand", "{DOWN}\"y\"{PGUP}", "aaa", "ybb", "ccc", keys::pgup},
      {"Enter on the last field ends", "{ENTER}{ENTER}\"z\"{ENTER}", "aaa", "bbb", "zcc",
       keys::enter},
      {"typing past the end of the last field ends", "{ENTER}{ENTER}\"zzz\"", "aaa", "bbb", "zzz",
       'z'},
      {"typing past the end moves to the next field", "\"xyz\"\"q\"{CTRL-W}", "xyz", "qbb", "ccc",
       keys::ctrl_w},
      {"Down on the last field does nothing", "{DOWN}{DOWN}{DOWN}\"z\"{ENTER}", "aaa", "bbb", "zcc",
       keys::enter},
      {"Up goes back", "{DOWN}{DOWN}{UP}\"q\"{CTRL-W}", "aaa", "qbb", "ccc", keys::ctrl_w},
      {"Up on the first field does nothing", "{UP}\"q\"{CTRL-W}", "qaa", "bbb", "ccc",
       keys::ctrl_w},
      {"Tab and Shift+Tab", "{TAB}{TAB}{SHIFT-TAB}\"t\"{CTRL-W}", "aaa", "tbb", "ccc",
       keys::ctrl_w},
      {"Ctrl+Home goes to the first field", "{DOWN}{DOWN}{CTRL-HOME}\"h\"{CTRL-W}", "haa", "bbb",
       "ccc", keys::ctrl_w},
      {"Escape after moving back keeps the fields left", "\"x\"{DOWN}\"y\"{UP}\"z\"{ESC}", "xaa",
       "ybb", "ccc", keys::escape},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h(c.script);
    ThreeFields f;
    std::vector<Get> gets = f.gets();
    h.read(gets);
    EXPECT_EQ(f.a, c.a);
    EXPECT_EQ(f.b, c.b);
    EXPECT_EQ(f.c, c.c);
    EXPECT_EQ(h.lastkey(), c.lastkey);
    EXPECT_TRUE(h.backend.finished());
  }
}

TEST(Forms, ReadExitLetsUpAndDownEndTheRead) {
  for (const std::string script : {"{DOWN}{DOWN}{DOWN}", "{UP}"}) {
    SCOPED_TRACE(script);
    Harness h(script);
    // Without this switch Down on the last field and Up on the first do nothing, as EndingKeys
    // shows. Here the third Down, or the single Up, has to end the read, because the script has no
    // key after it.
    h.state.exit = true;
    ThreeFields f;
    std::vector<Get> gets = f.gets();
    h.read(gets);
    EXPECT_TRUE(h.backend.finished());
  }
}

TEST(Forms, ConfirmKeepsTheCursorAtTheEnd) {
  // With confirm on, filling "99" with 12 does not leave the field: the 3 is refused, and Enter is
  // needed to move on.
  Harness h("\"12\"\"3\"{ENTER}\"4\"{ENTER}");
  h.state.confirm = true;
  h.state.bell = true;
  int first = 0, second = 0;
  std::vector<Get> gets{get_field(3, 0, first, "99"), get_field(4, 0, second, "99")};
  h.read(gets);
  EXPECT_EQ(first, 12);  // the "3" found no room and rang the bell
  EXPECT_EQ(second, 4);
  EXPECT_EQ(h.backend.tones().size(), 2u);  // the last position, then the refused "3"
}

TEST(Forms, UpdatedTellsWhetherAFieldWasEdited) {
  {
    Harness h("{ENTER}{ENTER}{ENTER}");
    ThreeFields f;
    std::vector<Get> gets = f.gets();
    EXPECT_FALSE(h.read(gets));
  }
  {
    Harness h("{ENTER}\"x\"{CTRL-W}");
    ThreeFields f;
    std::vector<Get> gets = f.gets();
    EXPECT_TRUE(h.read(gets));
    // The same answer is kept in the state for code that runs after the read.
    EXPECT_TRUE(h.state.updated);
  }
}

TEST(Forms, ValidKeepsTheCursorUntilItHolds) {
  // Enter on the blank field is refused and the cursor stays. Typing "ok" fills the two positions,
  // which tries to leave again; this time the condition holds, and z goes into the second field.
  Harness h("{ENTER}\"ok\"\"z\"{ENTER}");
  std::string first = "  ", second = "  ";
  std::vector<std::string> seen;
  std::vector<Get> gets{get_field(1, 0, first, "", "FIRST"), get_field(2, 0, second)};
  gets[0].valid = [&] {
    seen.push_back(first);  // VALID sees the value already stored
    return first != "  ";
  };
  h.read(gets);
  EXPECT_EQ(seen, (std::vector<std::string>{"  ", "ok"}));
  EXPECT_EQ(first, "ok");
  EXPECT_EQ(second, "z ");
}

TEST(Forms, ValidRunsForCtrlWButNotForEscape) {
  int calls = 0;
  {
    Harness h("\"x\"{ESC}");
    std::string v = "ab";
    std::vector<Get> gets{get_field(1, 0, v)};
    // Counts the call and refuses, whatever the value.
    gets[0].valid = [&] { return ++calls, false; };
    h.read(gets);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(v, "ab");
  }
  {
    // Ctrl+W has to pass VALID like any other way of leaving. As that refuses, the form is still
    // open, and the Escape is needed to end it.
    Harness h("{CTRL-W}{ESC}");
    std::string v = "a";
    std::vector<Get> gets{get_field(1, 0, v)};
    gets[0].valid = [&] { return ++calls, false; };
    h.read(gets);
    EXPECT_EQ(calls, 1);  // refused, so the Escape after it ended the read
  }
}

TEST(Forms, WhenSkipsInTheDirectionOfTravel) {
  Harness h("\"x\"\"y\"{UP}\"q\"{CTRL-W}");
  std::string a = "a", b = "b", c = "cc";
  std::vector<Get> gets{get_field(1, 0, a), get_field(2, 0, b), get_field(3, 0, c)};
  int asked = 0;
  // Asked each time the cursor would enter the field, not once per read. A refusal sends the
  // cursor on in the direction it was going, down to c or up to a.
  gets[1].when = [&] { return ++asked, false; };
  h.read(gets);
  // "x" typed out of a and past b to c; Up from c passed b again; "q" typed out of a
  // and past b once more.
  EXPECT_EQ(a, "q");
  EXPECT_EQ(b, "b");
  EXPECT_EQ(c, "yc");
  EXPECT_EQ(asked, 3);
}

TEST(Forms, NoFieldToEnterEndsAtOnce) {
  Harness h("");
  std::string a = "a", empty;
  // The second string has no characters, so its field has no width and cannot be entered; the
  // first is refused by its condition. With no place for the cursor the read ends without a key,
  // which the empty script depends on.
  std::vector<Get> gets{get_field(1, 0, a), get_field(2, 0, empty)};
  gets[0].when = [] { return false; };
  EXPECT_FALSE(h.read(gets));
  std::vector<Get> none;
  EXPECT_FALSE(h.read(none));
}

TEST(Forms, InvalidDateCannotBeLeft) {
  // The sixth digit fills the field and tries to leave with 02/30/99, which is refused. F2 takes a
  // picture of the message while the cursor is held. Home and Ctrl+Y then blank the field, and
  // 12/31/99 is accepted.
  Harness h("\"023099\"{F2}{HOME}{CTRL-Y}\"123199\"");
  // The message is written to row 0 from column 65, and the test turns the status line on to see
  // it.
  h.state.scoreboard = true;
  Value d = date(2000, 1, 1);
  std::string row0;
  h.console.keyboard().set_hotkey(
      keys::f2, [&](std::string_view, int, std::string_view) { row0 = h.text(0, 65, 12); });
  std::vector<Get> gets{get_field(4, 4, d)};
  h.read(gets);
  EXPECT_EQ(row0, "Invalid date");
  ASSERT_EQ(h.backend.tones().size(), 1u);
  EXPECT_EQ(h.backend.tones()[0], std::make_pair(111.0, 1.0));
  EXPECT_EQ(describe(d), "D:1999-12-31");
  EXPECT_EQ(h.text(0, 65, 12), std::string(12, ' '));  // the message is gone
}

TEST(Forms, InsertModeIsSharedAndShownOnTheStatusLine) {
  ReadState state;
  // Returns the mode as it was before the call. The second argument sets a new one; without it the
  // mode is just reported, as the next line does.
  EXPECT_FALSE(readinsert(state, true));
  EXPECT_TRUE(readinsert(state));
  EXPECT_TRUE(readinsert(state, false));

  Harness h("{INS}{F2}\"x\"{ENTER}");
  h.state.scoreboard = true;
  // Something to cover: "Ins" goes over columns 60 to 62, the third to fifth characters, giving
  // "LOInsOGO". After the read both the text and its attribute must be back.
  h.console.screen().write(0, 58, "LOGOLOGO", 0x1F);
  std::string shown;
  h.console.keyboard().set_hotkey(
      keys::f2, [&](std::string_view, int, std::string_view) { shown = h.text(0, 58, 8); });
  std::string v = "abc";
  std::vector<Get> gets{get_field(2, 0, v)};
  h.read(gets);
  EXPECT_EQ(shown, "LOInsOGO");
  EXPECT_TRUE(h.state.insert);  // Ins changed the shared mode
  EXPECT_EQ(v, "xab");
  EXPECT_EQ(h.text(0, 58, 8), "LOGOLOGO");
  EXPECT_EQ(h.attr(0, 60), 0x1F);
}

TEST(Forms, ColoursOfFieldsInAndOutOfHand) {
  Harness h("{F2}{CTRL-W}");
  h.console.setcolor("W/B,GR+/R,,,BG/N");
  std::string a = "aa", b = "bb";
  std::vector<std::uint8_t> during;
  h.console.keyboard().set_hotkey(keys::f2, [&](std::string_view, int, std::string_view) {
    during = {h.attr(1, 0), h.attr(2, 0)};
  });
  std::vector<Get> gets{get_field(1, 0, a), get_field(2, 0, b)};
  h.read(gets);
  // The field in hand has the enhanced pair and the other one the unselected pair.
  EXPECT_EQ(during, (std::vector<std::uint8_t>{0x4E, 0x03}));
  EXPECT_EQ(h.attr(1, 0), 0x03);
  EXPECT_EQ(h.attr(2, 0), 0x03);  // left at the end of the read in the unselected pair

  Harness plain("{F2}{CTRL-W}");
  plain.console.setcolor("W/B,GR+/R,,,BG/N");
  // With intensity off both fields use the standard pair, so the field in hand does not stand out.
  plain.state.intensity = false;
  plain.console.keyboard().set_hotkey(keys::f2, [&](std::string_view, int, std::string_view) {
    during = {plain.attr(1, 0), plain.attr(2, 0)};
  });
  std::vector<Get> more{get_field(1, 0, a), get_field(2, 0, b)};
  plain.read(more);
  EXPECT_EQ(during, (std::vector<std::uint8_t>{0x17, 0x17}));
}

TEST(Forms, CursorStandsAtTheEditPosition) {
  Harness h("{RIGHT}{RIGHT}{F2}{ENTER}");
  std::string v = "abcd";
  int row = -1, col = -1;
  h.console.keyboard().set_hotkey(keys::f2, [&](std::string_view, int, std::string_view) {
    row = h.console.row();
    col = h.console.col();
  });
  std::vector<Get> gets{get_field(7, 20, v)};
  h.read(gets);
  EXPECT_EQ(row, 7);
  // Field column 20 plus two steps to the right.
  EXPECT_EQ(col, 22);
}

TEST(Forms, ScrollingFieldShowsSixtyFiveColumns) {
  std::string typed(70, 'q');
  // A running alphabet instead of one repeated letter, so that a window shifted by a single column
  // does not compare equal.
  for (int i = 0; i < 70; ++i) typed[static_cast<std::size_t>(i)] = static_cast<char>('a' + i % 26);
  Harness h("\"" + typed + "\"{F2}{HOME}{F3}{ENTER}");
  // A mark in column 74, directly behind the 65 columns of the field (9 to 73). Reading 66 columns
  // shows whether scrolling ever writes past the end.
  h.console.screen().write(15, 74, "|", 0x07);
  std::string query(220, ' ');
  std::string after_typing, after_home;
  h.console.keyboard().set_hotkey(
      keys::f2, [&](std::string_view, int, std::string_view) { after_typing = h.text(15, 9, 66); });
  h.console.keyboard().set_hotkey(
      keys::f3, [&](std::string_view, int, std::string_view) { after_home = h.text(15, 9, 66); });
  std::vector<Get> gets{get_field(15, 9, query, "@S65")};
  h.read(gets);
  // After 70 characters the cursor is at position 70: the window shows 6..70.
  EXPECT_EQ(after_typing, typed.substr(6) + " |");
  EXPECT_EQ(after_home, typed.substr(0, 65) + "|");
  // The variable keeps its full 220 characters; the scroll width limits what is shown, not what
  // can be typed.
  EXPECT_EQ(query, typed + std::string(150, ' '));
  EXPECT_EQ(h.text(15, 9, 66), typed.substr(0, 65) + "|");
}

TEST(Forms, KeepsScrollingWithKAndSize) {
  Harness h("\"new\"{ENTER}");
  std::string v = "old contents of a long field";
  std::vector<Get> gets{get_field(3, 3, v, "@KS10")};
  h.read(gets);
  // The first key clears the whole value, including the part beyond the ten columns in view.
  EXPECT_EQ(v, "new" + std::string(v.size() - 3, ' '));
  EXPECT_EQ(h.text(3, 3, 11), "new        ");
}

TEST(Forms, HotKeySeesTheVariableAndMayChangeIt) {
  Harness h("\"xy\"{F2}\"z\"{ENTER}");
  std::string v = "abcd";
  std::string told_variable, told_procedure, value_seen;
  // The handler is told the waiting procedure and the name given to the field. It works on the
  // variable itself, so the read has to store the field before the call and load it again after.
  h.console.keyboard().set_hotkey(keys::f2,
                                  [&](std::string_view procedure, int, std::string_view name) {
                                    told_procedure = procedure;
                                    told_variable = name;
                                    value_seen = v;
                                    v = "WXYZ";
                                  });
  std::vector<Get> gets{get_field(1, 1, v, "", "DESC")};
  h.read(gets);
  EXPECT_EQ(told_procedure, "READMODAL");
  EXPECT_EQ(told_variable, "DESC");
  EXPECT_EQ(value_seen, "xycd");  // the field in hand was stored before the handler
  // Two characters had been typed, so z replaces the third character of the new value.
  EXPECT_EQ(v, "WXzZ");           // shown again from the variable, cursor where it was
  EXPECT_EQ(h.lastkey(), keys::enter);
}

TEST(Forms, HotKeyStuffingCtrlWEndsKeepingTheEdits) {
  Harness h("\"x\"{DOWN}\"y\"{F10}");
  h.console.keyboard().set_hotkey(
      keys::f10, [&](std::string_view, int, std::string_view) { h.console.keyboard().push(23); });
  ThreeFields f;
  std::vector<Get> gets = f.gets();
  h.read(gets);
  EXPECT_EQ(f.a, "xaa");
  EXPECT_EQ(f.b, "ybb");
  EXPECT_EQ(h.lastkey(), keys::ctrl_w);
}

TEST(Forms, KillReadFromAHotKeyDropsTheFieldInHand) {
  Harness h("\"x\"{DOWN}\"y\"{F5}");
  h.console.keyboard().set_hotkey(
      keys::f5, [&](std::string_view, int, std::string_view) { killread(h.state); });
  ThreeFields f;
  std::vector<Get> gets = f.gets();
  h.read(gets);
  EXPECT_EQ(f.a, "xaa");  // left before the hot key: kept
  EXPECT_EQ(f.b, "bbb");  // in hand: dropped
  EXPECT_EQ(h.lastkey(), keys::f5);
  EXPECT_TRUE(h.backend.finished());
  // The read lowers the flag itself, otherwise the next read with this state would be cut short.
  EXPECT_FALSE(h.state.kill);
}

TEST(Forms, KillReadFromValidEndsTheRead) {
  Harness h("\"x\"{ENTER}");
  ThreeFields f;
  std::vector<Get> gets = f.gets();
  gets[0].valid = [&] {
    // While VALID runs the field is still in hand. The kill therefore puts back the value it had
    // on entry, even though the condition returns true and the x had been stored.
    killread(h.state);
    return true;
  };
  h.read(gets);
  EXPECT_EQ(f.a, "aaa");
  EXPECT_TRUE(h.backend.finished());
}

TEST(Forms, HotKeysDoNotFireInInkey) {
  Harness h("{F2}");
  int fired = 0;
  h.console.keyboard().set_hotkey(keys::f2,
                                  [&](std::string_view, int, std::string_view) { ++fired; });
  // inkey_wait() hands the key to its caller, so a handler set for it stays silent; handlers
  // belong to the waits of lists, forms and prompts.
  EXPECT_EQ(h.console.keyboard().inkey_wait(), keys::f2);
  EXPECT_EQ(fired, 0);
}

// The report parameters form: ten fields with the pictures it uses, left as they are.
TEST(Forms, ParametersFormUnchangedKeepsItsValues) {
  struct Params {
    std::string desc = std::string(50, ' '), title1 = std::string(50, ' '),
                title2 = std::string(50, ' ');
    int paglen = 56, lmargin = 4, rwidth = 80, memwide = 35, padding = 1;
    bool compress = false, lbreak = false;
  } p;
  // Enter passes the two blank titles. The 0 clears the 56 of the page length and is stored as 0.
  // Ctrl+W then ends the read in the left margin, so the fields after it are shown but never
  // entered.
  Harness h("\"monthly\"{ENTER}{ENTER}{ENTER}\"0\"{ENTER}{CTRL-W}");
  std::vector<Get> gets{
      get_field(7, 22, p.desc, "@!"),     get_field(8, 22, p.title1, "@!"),
      get_field(9, 22, p.title2, "@!"),   get_field(10, 27, p.paglen, "99"),
      get_field(11, 27, p.lmargin, "99"), get_field(12, 27, p.rwidth, "999"),
      get_field(13, 27, p.memwide, "99"), get_field(14, 27, p.padding, "9"),
      get_field(15, 27, p.compress, "Y"), get_field(17, 27, p.lbreak, "Y"),
  };
  h.read(gets);
  EXPECT_EQ(p.desc, "MONTHLY" + std::string(43, ' '));
  EXPECT_EQ(p.paglen, 0);
  EXPECT_EQ(p.lmargin, 4);
  EXPECT_EQ(p.rwidth, 80);
  EXPECT_EQ(p.compress, false);
  // Numbers stand at the right of their template, so one digit in "99" has a blank in front.
  EXPECT_EQ(h.text(10, 27, 2), " 0");
  EXPECT_EQ(h.text(12, 27, 3), " 80");
  EXPECT_EQ(h.text(15, 27, 1), "N");
}

}  // namespace
}  // namespace kaveld::platform
