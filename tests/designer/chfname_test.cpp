// Field selection: the screen, choosing and unchoosing, the width count and its warning,
// the 27-field and memo limits, the reminders, and the ways out.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "designer/design_fixture.h"

namespace kaveld::designer {
namespace {

using testing::DesignTest;
using testing::timeout;
using ui::testing::number;
using ui::testing::text;
using ui::testing::text_at;
namespace keys = platform::keys;

// The order of the fields matters, as the tests reach them by counting Down keys from NAME: AMOUNT
// is one away, the memo fields two and three, VERYLONGNM four.
class FieldSelection : public DesignTest {
 protected:
  void SetUp() override {
    // A single-file report without subtotals brings up no reminder, so the first queued key goes
    // straight to the list.
    def.rtype = "S1";
    table("ITEMS.DBF", {{"NAME", 'C', 8},
                        {"AMOUNT", 'N', 10, 2},
                        {"NOTES", 'M', 10},
                        {"REMARK", 'M', 10},
                        {"VERYLONGNM", 'C', 2}});
  }
  // Fields named F01, F02, ... of width 1, or of ten-letter names.
  void many_fields(int count, bool long_names = false) {
    std::vector<platform::FieldDesc> fields;
    for (int k = 1; k <= count; ++k) {
      // Ten letters and the terminator need 11 of the 12 characters.
      char name[12];
      // Above 99 fields the number takes three digits, so the names keep one length: F001 to F255.
      // Long names take precedence over that choice.
      std::snprintf(name, sizeof name,
                    long_names   ? "FIELDNAM%02d"
                    : count > 99 ? "F%03d"
                                 : "F%02d",
                    k);
      fields.push_back({name, 'C', 1});
    }
    // Closes ITEMS.DBF, so that the list offers the fields of WIDE.DBF instead.
    runtime().areas().close_all();
    table("WIDE.DBF", fields);
  }
  // Six cells, so a shorter number has to overwrite what a longer one left behind. They follow the
  // label, which starts in column 15 and is 49 wide.
  std::string width_shown(const platform::Screen& shown) { return text_at(shown, 24, 64, 6); }
};

TEST_F(FieldSelection, ScreenOnEntry) {
  bind_restart();
  press({keys::f10});
  EXPECT_EQ(chfname(session, 1), " ");
  const platform::Screen& s = waited_on();
  EXPECT_EQ(
      s.row_text(1),
      ui::center("[  Choose Primary Database Fields  ]", 79) +
          std::string(80 - ui::center("[  Choose Primary Database Fields  ]", 79).size(), ' '));
  EXPECT_EQ(text_at(s, 24, 1, 10), "F3-Restart");
  EXPECT_EQ(text_at(s, 17, 4, 27), "Selected Fields - Max 27:  ");
  EXPECT_EQ(s.cell(17, 4).attr, 0x0F);  // +W/N
  EXPECT_EQ(text_at(s, 17, 31, 2), "0 ");
  EXPECT_EQ(s.cell(17, 31).attr, 0x04);  // R/N
  EXPECT_EQ(s.cell(17, 1).ch, 0xDA);
  EXPECT_EQ(s.cell(22, 78).ch, 0xD9);
  EXPECT_EQ(s.cell(20, 40).attr, 0x07);
  EXPECT_EQ(text_at(s, 3, 32, 32), "[Enter - Select/Deselect Fields]");
  EXPECT_EQ(text_at(s, 15, 32, 32), "[     Press F10 when done      ]");
  EXPECT_EQ(text_at(s, 24, 15, 49), "Number of Columns Defined Before Totals & Calcs: ");
  EXPECT_EQ(width_shown(s), " 0    ");
  EXPECT_EQ(text_at(s, 4, 31, 34), "NAME" + std::string(30, ' '));
  EXPECT_EQ(text_at(s, 8, 31, 10), "VERYLONGNM");
  // The five fields take rows 4 to 8, so the row below must be empty.
  EXPECT_EQ(text_at(s, 9, 31, 10), std::string(10, ' '));

  // Leaving blanks the whole screen and takes F10 back.
  EXPECT_EQ(screen().row_text(17), std::string(80, ' '));
  // F10 is a hot key while the list is open. Left bound, it would act in the screens that follow.
  EXPECT_EQ(runtime().keyboard().hotkey(keys::f10), nullptr);
  EXPECT_EQ(used(def.fldnam_01), std::vector<std::string>{});
}

TEST_F(FieldSelection, SecondaryTitleAndNoRestartHintWhileRecreating) {
  bind_restart();
  // With this set the restart hint is left out, even though the key is bound.
  control.edfull = true;
  runtime().areas().select(2);
  table("OTHER.DBF", {{"CODE", 'C', 4}});
  press({keys::escape});
  chfname(session, 3);
  EXPECT_NE(waited_on().row_text(1).find("[  Choose Secondary Database Fields  ]"),
            std::string::npos);
  EXPECT_EQ(text_at(waited_on(), 24, 1, 10), std::string(10, ' '));
  EXPECT_EQ(used(def.fldnam_02), std::vector<std::string>{});  // table 3 stores nothing
}

// shown[k] is the screen after k keys. NAME counts 10 and AMOUNT 12, so the width goes from 10 to
// 22 and, with NAME given up again, to 12. The list closes up over the removed name.
TEST_F(FieldSelection, EnterChoosesThenUnchoosesAndTheListAndWidthFollow) {
  press({keys::enter, keys::down, keys::enter, keys::up, keys::enter, keys::f10});
  chfname(session, 1);
  EXPECT_EQ(used(def.fldnam_01), std::vector<std::string>{"AMOUNT"});
  const auto& shown = backend().shown;
  EXPECT_EQ(text_at(shown[1], 18, 3, 6), "NAME, ");
  EXPECT_EQ(width_shown(shown[1]), " 10   ");
  EXPECT_EQ(text_at(shown[1], 17, 31, 2), "1 ");
  EXPECT_EQ(text_at(shown[3], 18, 3, 13), "NAME,AMOUNT, ");
  EXPECT_EQ(width_shown(shown[3]), " 22   ");
  EXPECT_EQ(text_at(shown[5], 18, 3, 8), "AMOUNT, ");
  EXPECT_EQ(width_shown(shown[5]), " 12   ");
  EXPECT_EQ(text_at(shown[5], 17, 31, 2), "1 ");
}

// A column counts as the larger of field width and name length, plus the whole part of the
// padding, plus 1. With a padding of 3, NAME gives 8 + 3 + 1 = 12. For a memo the memo width takes
// the place of the field's own 10.
TEST_F(FieldSelection, ColumnWidthOfEachKindOfField) {
  struct Case {
    int down;  // entries below the first
    double padding;
    const char* width;
  };
  const Case cases[] = {
      {0, 1, " 10 "},    // C 8, name of 4: 8 + 1, and 1
      {1, 1, " 12 "},    // N 10
      {2, 1, " 37 "},    // memo: the memo width 35 + 1, and 1
      {4, 1, " 12 "},    // C 2 under a name of 10: the name's length counts
      {0, 3, " 12 "},    // the field spacing widens every column
      {0, 1.5, " 10 "},  // its whole part, as the report prints it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.down);
    backend().shown.clear();
    def.padding = c.padding;
    for (int k = 0; k < c.down; ++k) press({keys::down});
    press({keys::enter, keys::f10});
    // The same session serves all rounds, yet the width shown is that of one column: a new call
    // starts with nothing chosen.
    chfname(session, 1);
    EXPECT_EQ(text_at(waited_on(), 24, 64, 4), c.width);
  }
}

TEST_F(FieldSelection, WidthWarningWhileThePageWidthIsExceeded) {
  def.rwidth = 20;
  // The second Enter on AMOUNT gives it up again, which has to take the warning away.
  press({keys::enter, keys::down, keys::enter, keys::enter, keys::f10});
  chfname(session, 1);
  const auto& shown = backend().shown;
  EXPECT_EQ(shown[1].row_text(23), std::string(80, ' '));  // 10 of 20
  const std::string warning = ui::center("Report Width 20 Exceeded", 79);
  EXPECT_EQ(shown[3].row_text(23).substr(0, warning.size()), warning);            // 22 of 20
  // Centring puts the blanks before the text, so the last character of the string is a visible
  // one.
  EXPECT_EQ(shown[3].cell(23, static_cast<int>(warning.size()) - 1).attr, 0x8E);  // +GR*/N
  EXPECT_EQ(shown[4].row_text(23), std::string(80, ' '));                         // 10 again

  def.rwidth = 80;
  // The memo column counts 70 + 1 + 1 = 72, and with the 10 of NAME the width is 82, just over the
  // 80 allowed.
  def.memwide = 70;
  backend().shown.clear();
  press({keys::enter, keys::down, keys::down, keys::enter, keys::f10});
  chfname(session, 1);
  EXPECT_NE(waited_on().row_text(23).find("Report Width 80 Exceeded"), std::string::npos);

  // A width with a decimal part, as a definition file may hold it, shows it.
  def.rwidth = 46.5;
  backend().shown.clear();
  // The memo width is still 70, so the same two fields exceed 46.5 as well.
  press({keys::enter, keys::down, keys::down, keys::enter, keys::f10});
  chfname(session, 1);
  EXPECT_NE(waited_on().row_text(23).find("Report Width 46.5 Exceeded"), std::string::npos);
}

TEST_F(FieldSelection, TwentySevenFieldsEndTheSelectionAtTheNextEnter) {
  many_fields(30, true);
  for (int k = 0; k < 27; ++k) press({keys::enter, keys::down});
  // The 28th Enter falls on a field that could still be chosen. It ends the selection without
  // adding the field, so no F10 is queued.
  press({keys::enter});
  chfname(session, 1);
  const std::vector<std::string> names = used(def.fldnam_01);
  ASSERT_EQ(names.size(), 27u);
  EXPECT_EQ(names.front(), "FIELDNAM01");
  EXPECT_EQ(names.back(), "FIELDNAM27");

  // 27 names of ten letters and a comma run past the 280 characters shown.
  const platform::Screen& full = waited_on();
  EXPECT_EQ(text_at(full, 17, 31, 3), "27 ");
  std::string list;
  for (int k = 1; k <= 27; ++k) {
    char name[12];
    std::snprintf(name, sizeof name, "FIELDNAM%02d", k);
    list += std::string(name) + ",";
  }
  // Four rows of 70 characters show the first 280 of the 297 in the list.
  for (int row = 0; row < 4; ++row)
    EXPECT_EQ(text_at(full, 18 + row, 3, 70), list.substr(static_cast<std::size_t>(row) * 70, 70));
  // The cells behind column 72 must stay blank, so the cut list does not run on towards the frame.
  EXPECT_EQ(text_at(full, 21, 73, 5), std::string(5, ' '));
}

// End and Home reach both ends of 255 entries. The names are stored in the order they were chosen,
// not in table order, so F255 comes first.
TEST_F(FieldSelection, EveryFieldOfAWideTableIsOffered) {
  many_fields(255);
  press({keys::end, keys::enter, keys::home, keys::enter, keys::f10});
  chfname(session, 1);
  EXPECT_EQ(used(def.fldnam_01), (std::vector<std::string>{"F255", "F001"}));
}

TEST_F(FieldSelection, OneMemoFieldInThePrimaryTable) {
  // NOTES, then REMARK refused; NOTES given up, REMARK taken.
  press({keys::down, keys::down, keys::enter, keys::down, keys::enter, timeout, keys::up,
         keys::enter, keys::down, keys::enter, keys::f10});
  chfname(session, 1);
  EXPECT_EQ(used(def.fldnam_01), std::vector<std::string>{"REMARK"});
  // REMARK is tried twice and beeps once: giving up NOTES frees the place for it.
  EXPECT_EQ(backend().beeps, 1);
  const platform::Screen* message = first_showing(9, "Only One Memo Field Per Report");
  ASSERT_NE(message, nullptr);
  // The refusal leaves the earlier choice in the list.
  EXPECT_EQ(text_at(*message, 18, 3, 7), "NOTES, ");
}

// The memo is refused although no other is chosen. The timeout lets the message run out, and Up
// then goes from NOTES to AMOUNT. The fields still come from the selected area, while the argument
// 2 decides that the names go to fldnam_02.
TEST_F(FieldSelection, NoMemoFieldInTheSecondaryTable) {
  press({keys::down, keys::down, keys::enter, timeout, keys::up, keys::enter, keys::f10});
  chfname(session, 2);
  EXPECT_EQ(used(def.fldnam_02), std::vector<std::string>{"AMOUNT"});
  EXPECT_EQ(used(def.fldnam_01), std::vector<std::string>{});
  EXPECT_EQ(backend().beeps, 1);
  EXPECT_NE(first_showing(9, "Memo Fields Only in Single File Report"), nullptr);
}

TEST_F(FieldSelection, RemindersShownOncePerDesign) {
  struct Case {
    const char* rtype;
    bool lbreak;
    bool subtotal;
    bool relational;
  };
  // The last case has subtotals in a relational report: it gets the relational reminder alone.
  const Case cases[] = {
      {"S1", true, true, false},
      {"S1", false, false, false},
      {"R1", false, false, true},
      {"R2", true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.rtype) + (c.lbreak ? " with subtotals" : ""));
    // The flags for reminders already given belong to the session, so each case needs a new one
    // and both passes have to share it.
    DesignSession design(context);
    def.rtype = c.rtype;
    def.lbreak = c.lbreak;
    for (int pass = 0; pass < 2; ++pass) {
      backend().shown.clear();
      backend().beeps = 0;
      // The reminder ends by its timeout. The extra entry is queued just when a box is due, since
      // otherwise it would go to the list.
      if (pass == 0 && (c.subtotal || c.relational)) press({timeout});
      press({keys::f10});
      chfname(design, 1);
      const bool first = pass == 0;
      EXPECT_EQ(first_showing(9, " You Have Chosen to Subtotal Report  ") != nullptr,
                first && c.subtotal);
      EXPECT_EQ(first_showing(9, " You Have Chosen a Relational Report ") != nullptr,
                first && c.relational);
      if (first && (c.subtotal || c.relational)) {
        const platform::Screen* box = first_showing(10, " Please Select Primary KEY FIELD as ");
        ASSERT_NE(box, nullptr);
        EXPECT_NE(box->row_text(11).find(" the FIRST Primary Field You Select "),
                  std::string::npos);
      }
      EXPECT_EQ(backend().beeps, first && (c.subtotal || c.relational) ? 1 : 0);
    }
    // A flag reads 2 once its reminder has been given and 1 when it was not due.
    EXPECT_EQ(design.sflag, c.subtotal ? 2 : 1);
    EXPECT_EQ(design.rflag, c.relational ? 2 : 1);
  }
}

TEST_F(FieldSelection, RestartPendingOrNoTable) {
  control.redo = true;
  // A pending restart returns before anything is drawn or a key is read.
  EXPECT_EQ(chfname(session, 1), " ");
  EXPECT_EQ(screen().row_text(0), std::string(80, ' '));
  EXPECT_TRUE(backend().shown.empty());

  control.redo = false;
  runtime().areas().select(2);
  // Without a table in the selected area the result is an empty text, not the single blank of the
  // other ways out.
  EXPECT_EQ(chfname(session, 2), "");
}

TEST_F(FieldSelection, RestartDuringTheListEndsIt) {
  bind_restart();
  // The keys behind F3 are still read, as the empty queue shows, but the selection ends without
  // F10. This way out must also release the F10 key and clear the screen.
  press({keys::enter, keys::f3, keys::down, keys::enter});
  EXPECT_EQ(chfname(session, 1), " ");
  EXPECT_TRUE(control.redo);
  EXPECT_TRUE(backend().keys.empty());
  EXPECT_EQ(runtime().keyboard().hotkey(keys::f10), nullptr);
  EXPECT_EQ(screen().row_text(17), std::string(80, ' '));
}

}  // namespace
}  // namespace kaveld::designer
