// Calculated columns: a whole column from the define question to the totals answer, the
// field picker's refusal, calculations refused as invalid or kept free of the list
// separators, the three-column limit, columns that are not numbers, and the ways out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "designer/design_fixture.h"

namespace kaveld::designer {
namespace {

using testing::DesignTest;
using ui::testing::number;
using ui::testing::text;
using ui::testing::text_at;
namespace keys = platform::keys;

// The report starts with two columns and one total, so the tests can tell what calc_field adds
// from what was there. QTY is in the table but not in the report, and NAME comes first as a field
// that cannot be calculated with.
class CalcColumns : public DesignTest {
 protected:
  void SetUp() override {
    table("ITEMS.DBF", {{"NAME", 'C', 8}, {"PRICE", 'N', 8, 2}, {"QTY", 'N', 5}},
          {text("BOLT"), number(2.5, 8), number(4)});
    engine::fill_slots(def.fldnam_01, {"NAME", "PRICE"});
    engine::fill_slots(def.fldesc_01, {"NAME", "PRICE"});
    engine::fill_slots(def.ftot_01, {"PRICE"});
    // Has to match the number of entries in ftot_01, since calc_field counts on from it.
    def.dbf01_num = 1;
  }
  // Yes to the define question, PRICE from the picker, and the calculation typed.
  void define_on_price(std::string_view calculation) {
    // The picker opens on NAME, so one Down reaches PRICE. The caller still has to queue the
    // heading and, for a numeric result, the Y or N for the total.
    press({keys::enter, keys::down, keys::enter});
    type(calculation);
    press({keys::enter});
  }
  // Null when no kept screen has the text in that row, so callers assert on the pointer before
  // they use it.
  const platform::Screen* showing(int row, std::string_view text) const {
    return first_showing(row, text);
  }
};

// Everything is typed in lower case and stored in upper case: "* qty" behind the picked field
// becomes PRICE * QTY, and ext becomes EXT.
TEST_F(CalcColumns, OneColumnDefinedHeadedAndTotalled) {
  bind_restart();
  define_on_price("* qty");
  type("ext");
  press({keys::enter});
  type("y");
  press({keys::escape});  // no more
  calc_field(session, 1);

  EXPECT_EQ(used(def.fldnam_01), (std::vector<std::string>{"NAME", "PRICE", "PRICE * QTY"}));
  EXPECT_EQ(used(def.fldesc_01), (std::vector<std::string>{"NAME", "PRICE", "EXT"}));
  EXPECT_EQ(used(def.ftot_01), (std::vector<std::string>{"PRICE", "PRICE * QTY"}));
  // The count rises from 1 to 2 together with the new entry in ftot_01.
  EXPECT_EQ(def.dbf01_num, 2);
  EXPECT_FALSE(session.badcalc);

  // The kept screens are in the order of the key waits: the define question first, the picker
  // after its Enter.
  const auto& shown = backend().shown;
  const platform::Screen& question = shown.front();
  EXPECT_NE(question.row_text(1).find("[  User Defined Calculated Fields  ]"), std::string::npos);
  EXPECT_NE(question.row_text(24).find("ADD SUB MULT DIV Fields / Values"), std::string::npos);
  EXPECT_EQ(text_at(question, 24, 1, 10), "F3-Restart");
  EXPECT_EQ(text_at(question, 12, 25, 26), "  Define Calculated Fields");
  EXPECT_EQ(question.cell(11, 24).ch, 0xDA);

  const platform::Screen& picker = shown[1];
  EXPECT_NE(picker.row_text(1).find("[  Select Field for Use in Calculation  ]"),
            std::string::npos);
  EXPECT_EQ(text_at(picker, 7, 35, 8), "[Fields]");
  EXPECT_EQ(text_at(picker, 8, 35, 5), "NAME ");
  // The number of columns defined so far sits in these three cells. It is 0 here and 1 when the
  // define question returns at the end of the test.
  EXPECT_EQ(text_at(picker, 24, 65, 3), " 0 ");

  // Looked up by its text, so the check does not depend on how many key waits came before it.
  const platform::Screen* entry =
      showing(19, "Enter Calculation  -  Examples:  / 100, * FIELD, + (2 * FIELD)");
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->cell(19, 8).attr, 0x0E);  // +GR/N
  // The field name is set flush right in ten cells, columns 8 to 17. One blank follows and the
  // calculation is typed from column 19.
  EXPECT_EQ(text_at(*entry, 11, 8, 10), "     PRICE");
  EXPECT_EQ(entry->cell(11, 8).attr, 0x07);
  EXPECT_EQ(entry->cursor_row(), 11);
  EXPECT_EQ(entry->cursor_col(), 19);

  const platform::Screen* heading = showing(1, "[  Calculated Field Headings  ]");
  ASSERT_NE(heading, nullptr);
  // The bracket is in column 10 and the expression starts in column 16, which is the cell whose
  // colour is checked next.
  EXPECT_EQ(text_at(*heading, 9, 10, 17), "[  1. PRICE * QTY");
  EXPECT_EQ(heading->cell(9, 16).attr, 0x0E);
  EXPECT_EQ(text_at(*heading, 9, 68, 1), "]");
  EXPECT_NE(heading->row_text(24).find("Enter a Descriptive Heading for Each Calc Field"),
            std::string::npos);
  EXPECT_EQ(heading->cursor_row(), 11);
  EXPECT_EQ(heading->cursor_col(), 34);

  const platform::Screen* total = showing(1, "[  Select Calc Fields to Total  ]");
  ASSERT_NE(total, nullptr);
  // The blanks are spread differently from the heading screen, but the expression again starts in
  // column 16.
  EXPECT_EQ(text_at(*total, 9, 10, 17), "[ 1.  PRICE * QTY");
  EXPECT_NE(total->row_text(24).find("Enter a Y or N to Select / Omit Fields"), std::string::npos);
  EXPECT_EQ(total->cursor_col(), 40);

  const platform::Screen& more = waited_on();
  EXPECT_EQ(text_at(more, 12, 25, 31), "  Define More Calculated Fields");
  EXPECT_EQ(text_at(more, 24, 65, 3), " 1 ");
  EXPECT_EQ(more.cell(24, 66).attr, 0x84);  // R*/N
}

// The refusal leaves the picker open with the bar still on NAME, so two Downs reach QTY. Enter
// without a calculation then makes the field alone a column, and the N keeps it out of the totals.
TEST_F(CalcColumns, AFieldThatIsNotANumberIsRefusedInThePicker) {
  press({keys::enter, keys::enter});             // NAME
  press({keys::down, keys::down, keys::enter});  // QTY
  press({keys::enter});                          // the field alone
  type("Q");
  press({keys::enter});
  type("N");
  press({keys::escape});
  calc_field(session, 1);
  const platform::Screen* refused = showing(20, "FIELD MUST BE NUMERIC");
  ASSERT_NE(refused, nullptr);
  EXPECT_EQ(text_at(*refused, 20, 29, 21), "FIELD MUST BE NUMERIC");
  EXPECT_EQ(refused->cell(20, 29).attr, 0x84);
  EXPECT_EQ(used(def.fldnam_01), (std::vector<std::string>{"NAME", "PRICE", "QTY"}));
  EXPECT_EQ(used(def.ftot_01), std::vector<std::string>{"PRICE"});
}

TEST_F(CalcColumns, CalculationsThatAreNotExpressionsAreRefused) {
  // An unknown field, an open bracket, a text added to a number, and an operator with nothing
  // behind it.
  for (const char* calculation : {"* NOPE", "* (QTY", "+ NAME", "* 2 +"}) {
    SCOPED_TRACE(calculation);
    // Without this, showing would find the message of an earlier round and hide a missing one.
    backend().shown.clear();
    define_on_price(calculation);
    press({keys::space});   // past the message
    press({keys::escape});  // the define question again: no
    calc_field(session, 1);
    // The flag is still set when calc_field returns, although the user went back to the question
    // and answered no.
    EXPECT_TRUE(session.badcalc);
    EXPECT_EQ(used(def.fldnam_01), (std::vector<std::string>{"NAME", "PRICE"}));
    const platform::Screen* message = showing(11, "** Invalid Calculated Field Definition **");
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->row_text(11).find("**"), 19u);
    EXPECT_EQ(message->cell(11, 19).attr, 0x84);
    EXPECT_NE(message->row_text(21).find("Press any key to continue..."), std::string::npos);
    // The question comes back with nothing counted.
    EXPECT_EQ(text_at(waited_on(), 12, 25, 26), "  Define Calculated Fields");
  }
}

// The two separators are dropped as they are typed and the rest is kept: "/ 1,0~0" leaves "/ 100".
// Each of the two gives a beep.
TEST_F(CalcColumns, CommaAndTildeAreNotTakenIntoACalculation) {
  define_on_price("/ 1,0~0");
  type("H");
  press({keys::enter});
  type("N");
  press({keys::escape});
  calc_field(session, 1);
  EXPECT_EQ(used(def.fldnam_01).back(), "PRICE / 100");
  EXPECT_EQ(backend().beeps, 2);
}

// No Escape is queued after the third column, because no further question may be asked. The empty
// queue at the end shows that the keys of all three rounds were used.
TEST_F(CalcColumns, ThreeColumnsAndNoFourthQuestion) {
  for (const char* heading : {"A", "B", "C"}) {
    define_on_price("");  // the field alone is a column too
    type(heading);
    press({keys::enter});
    type("N");
  }
  calc_field(session, 1);
  EXPECT_EQ(used(def.fldnam_01),
            (std::vector<std::string>{"NAME", "PRICE", "PRICE", "PRICE", "PRICE"}));
  EXPECT_EQ(used(def.fldesc_01), (std::vector<std::string>{"NAME", "PRICE", "A", "B", "C"}));
  EXPECT_EQ(used(def.ftot_01), std::vector<std::string>{"PRICE"});
  EXPECT_TRUE(backend().keys.empty());
  const platform::Screen* third = showing(12, "  Define More Calculated Fields");
  ASSERT_NE(third, nullptr);
  // The counter stands at 2 when the third column is offered.
  EXPECT_NE(showing(24, " 2 "), nullptr);
}

// The 32 names leave one slot free, and the new column fills the table up to column_slots. The
// limit of the table then ends the questions after one column, well before the limit of three, so
// again no Escape is queued.
TEST_F(CalcColumns, NoQuestionOnceTheNameTableIsFull) {
  std::vector<std::string> names(32, "PRICE");
  engine::fill_slots(def.fldnam_01, names);
  engine::fill_slots(def.fldesc_01, names);
  define_on_price("* 2");
  type("LAST");
  press({keys::enter});
  type("N");
  calc_field(session, 1);
  EXPECT_EQ(used(def.fldnam_01).size(), engine::column_slots);
  EXPECT_EQ(used(def.fldnam_01).back(), "PRICE * 2");
  EXPECT_TRUE(backend().keys.empty());
}

// A comparison gives a logical value, which cannot be added up. No Y or N is queued, so a totals
// question would swallow the Escape meant for the define question; the total and its count stay as
// they were.
TEST_F(CalcColumns, AColumnThatIsNotANumberGetsNoTotalsQuestion) {
  define_on_price("> 1");
  type("DEAR");
  press({keys::enter});
  press({keys::escape});  // the next define question
  calc_field(session, 1);
  EXPECT_EQ(used(def.fldnam_01).back(), "PRICE > 1");
  EXPECT_EQ(used(def.fldesc_01).back(), "DEAR");
  EXPECT_EQ(used(def.ftot_01), std::vector<std::string>{"PRICE"});
  EXPECT_EQ(def.dbf01_num, 1);
}

TEST_F(CalcColumns, AnswersAreAskedUntilGiven) {
  define_on_price("* 2");
  // Both keys meet an empty heading and the prompt stays until a text is given.
  press({keys::escape, keys::enter});  // a heading cannot be left blank
  type("TWICE");
  press({keys::enter});
  // This Escape falls on the totals question, which does not take it as an answer.
  press({keys::escape});
  // The X is passed over and the N behind it answers.
  type("XN");  // only Y or N
  press({keys::escape});
  calc_field(session, 1);
  EXPECT_EQ(used(def.fldesc_01).back(), "TWICE");
  EXPECT_EQ(used(def.ftot_01), std::vector<std::string>{"PRICE"});
  EXPECT_TRUE(backend().keys.empty());
}

// Leaving the picker ends the whole step, not just the column being started, and the column
// finished before it remains.
TEST_F(CalcColumns, EscapeInThePickerKeepsTheColumnsDefined) {
  define_on_price("+ 1");
  type("UP");
  press({keys::enter});
  type("N");
  press({keys::enter, keys::escape});  // yes, then no field
  calc_field(session, 1);
  EXPECT_EQ(used(def.fldnam_01), (std::vector<std::string>{"NAME", "PRICE", "PRICE + 1"}));
  EXPECT_EQ(screen().row_text(12), std::string(80, ' '));
}

TEST_F(CalcColumns, SecondaryTableGetsItsOwnColumns) {
  // The area has to be selected before the table is opened, so that LINES.DBF lands in the second
  // one.
  runtime().areas().select(2);
  table("LINES.DBF", {{"COST", 'N', 6}}, {number(3, 6)});
  engine::fill_slots(def.fldnam_02, {"COST"});
  engine::fill_slots(def.fldesc_02, {"COST"});
  // COST is the first field, so the picker needs no Down here.
  press({keys::enter, keys::enter});
  type("* 2");
  press({keys::enter});
  type("DBL");
  press({keys::enter});
  type("Y");
  press({keys::escape});
  calc_field(session, 2);
  EXPECT_EQ(used(def.fldnam_02), (std::vector<std::string>{"COST", "COST * 2"}));
  EXPECT_EQ(used(def.ftot_02), std::vector<std::string>{"COST * 2"});
  EXPECT_EQ(def.dbf02_num, 1);
  // The argument 2 sends the column, its heading and its total to the secondary lists; the primary
  // ones must not change.
  EXPECT_EQ(used(def.fldnam_01), (std::vector<std::string>{"NAME", "PRICE"}));
}

TEST_F(CalcColumns, RestartAtTheQuestionOrDuringTheHeading) {
  bind_restart();
  // F3 sets the restart flag, but the question still waits for an answer, hence the Enter behind
  // it.
  press({keys::f3, keys::enter});
  calc_field(session, 1);
  EXPECT_TRUE(control.redo);
  EXPECT_TRUE(backend().keys.empty());
  EXPECT_EQ(used(def.fldnam_01), (std::vector<std::string>{"NAME", "PRICE"}));

  // F3 while the heading is read: the heading is still asked for, the column then dropped.
  control.redo = false;
  // NAME and PRICE stand in the same order as before, so define_on_price still picks PRICE.
  table("ITEMS2.DBF", {{"NAME", 'C', 8}, {"PRICE", 'N', 8, 2}}, {text("NUT"), number(1, 8)});
  define_on_price("* 3");
  press({keys::f3});
  type("H");
  press({keys::enter});
  // No Y or N is queued: with a restart pending the totals question is left out, and neither the
  // column nor its heading is stored.
  calc_field(session, 1);
  EXPECT_TRUE(control.redo);
  EXPECT_TRUE(backend().keys.empty());
  EXPECT_EQ(used(def.fldnam_01), (std::vector<std::string>{"NAME", "PRICE"}));
  EXPECT_EQ(used(def.fldesc_01), (std::vector<std::string>{"NAME", "PRICE"}));
}

}  // namespace
}  // namespace kaveld::designer
