// The report menu and the parameters form: the report types, Escape and the way back to
// the main menu, the restart key's bindings, and the form's fields and defaults.
#include <gtest/gtest.h>

#include <string>

#include "designer/design_fixture.h"

namespace kaveld::designer {
namespace {

using testing::DesignTest;
using ui::testing::text_at;
namespace keys = platform::keys;

// Runs get_input and get_title from queued keys and checks the report definition, the control
// flags and the recorded screens. The menu tests go through get_input, which shows the parameters
// form once a report type is chosen; the form tests call get_title directly. Each ReportType row
// pairs a menu entry with the values that choosing it must store.
struct ReportType {
  int entry;  // from 1
  const char* rtype;
  int db_count;
  int db_kount;
};

class ReportMenu : public DesignTest, public ::testing::WithParamInterface<ReportType> {
 protected:
  void SetUp() override {
    control.mtype = "R";
    // The handler does nothing: the tests ask only whether F3 is bound once get_input has
    // returned.
    runtime().keyboard().set_hotkey(keys::f3, [](std::string_view, int, std::string_view) {});
  }
  bool f3_bound() { return runtime().keyboard().hotkey(keys::f3) != nullptr; }
};

TEST_P(ReportMenu, SetsTheTypeThenAsksForTheParameters) {
  const ReportType& type = GetParam();
  press({keys::escape});  // the menu comes back
  for (int k = 1; k < type.entry; ++k) press({keys::down});
  // Enter picks the type and PgDn then leaves the parameters form, without which get_input would
  // wait for more keys.
  press({keys::enter, keys::pgdn});
  get_input(session);

  // The script has entry + 2 keys, so going back entry + 1 waits reaches the first screen, before
  // Escape. For entry 2 that is four screens and an offset of 3.
  const platform::Screen& menu = waited_on(type.entry + 1);
  EXPECT_NE(menu.row_text(1).find("[  R e p o r t   M e n u  ]"), std::string::npos);
  EXPECT_EQ(text_at(menu, 9, 35, 8), "[Select]");
  EXPECT_EQ(text_at(menu, 10, 29, 21), "Single File Report   ");
  EXPECT_EQ(text_at(menu, 13, 29, 21), "Exit to the Main Menu");
  EXPECT_NE(menu.row_text(24).find("ENTER Selects Report Type"), std::string::npos);
  // F3 was bound in SetUp, yet the menu's help line must not offer it.
  EXPECT_EQ(menu.row_text(24).find("F3-Restart"), std::string::npos);

  EXPECT_EQ(def.rtype, type.rtype);
  EXPECT_EQ(def.db_count, type.db_count);
  EXPECT_EQ(def.db_kount, type.db_kount);
  EXPECT_FALSE(control.mmenu);
  EXPECT_NE(waited_on().row_text(1).find("[  Enter Report Parameters  ]"), std::string::npos);
  EXPECT_TRUE(f3_bound());
  EXPECT_NE(runtime().keyboard().hotkey(keys::f5), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Each, ReportMenu,
                         ::testing::Values(ReportType{1, "S1", 1, 0}, ReportType{2, "R1", 3, 3},
                                           ReportType{3, "R2", 2, 0}));

// Uses TEST_F on a parameterised fixture, so GetParam must not be called here.
TEST_F(ReportMenu, ExitLeavesForTheMainMenu) {
  // End jumps to the last entry, Exit, on row 13 below the three report types.
  press({keys::end, keys::enter});
  get_input(session);
  EXPECT_EQ(control.mtype, " ");
  EXPECT_TRUE(control.mmenu);
  EXPECT_EQ(def.rtype, "  ");
  EXPECT_TRUE(f3_bound());
}

class ParametersForm : public DesignTest {};

TEST_F(ParametersForm, AcceptedUnchangedKeepsTheDefaults) {
  // One Enter for each of the form's ten fields; the tenth ends it.
  for (int k = 0; k < 10; ++k) press({keys::enter});
  get_title(session);
  const engine::ReportDefinition fresh;
  EXPECT_EQ(def.paglen, 56);
  EXPECT_EQ(def.lmargin, 4);
  EXPECT_EQ(def.rwidth, 80);
  EXPECT_EQ(def.memwide, 35);
  EXPECT_EQ(def.padding, 1);
  EXPECT_FALSE(def.compress);
  EXPECT_FALSE(def.lbreak);
  EXPECT_EQ(def.rdesc, fresh.rdesc);

  const platform::Screen& form = waited_on();
  EXPECT_EQ(text_at(form, 7, 9, 12), "DESCRIPTION:");
  EXPECT_EQ(text_at(form, 10, 12, 14), "  PAGE LENGTH:");
  EXPECT_EQ(text_at(form, 10, 27, 2), "56");
  EXPECT_EQ(text_at(form, 15, 9, 17), "COMPRESSED PRINT:");
  EXPECT_EQ(text_at(form, 17, 32, 38), "[ SUBTOTAL WHEN KEY FIELD(S) CHANGES ]");
  EXPECT_NE(form.row_text(24).find("Parameters Apply Only to Current Report"), std::string::npos);
}

TEST_F(ParametersForm, TakesWhatThePicturesAdmit) {
  type("monthly sales");
  press({keys::enter});
  type("north");
  // The second Enter passes over the field between mtitle1 and the page length.
  press({keys::enter, keys::enter});
  type("123");  // two digits: 12, the third goes to the next field
  // Joins the 3 carried over from "123" to make a left margin of 30, which fills that field and
  // moves on.
  type("0");
  type("0");
  press({keys::enter});
  // The 4 leaves no trace: spacing holds one digit, and the yes/no field after it does not take a
  // digit. "YY" then fills the last two fields, so no Enter is needed.
  type("1324");  // memo width 13, spacing 2, then the rest of the form
  type("YY");
  get_title(session);
  // Typed text is stored in upper case and padded to the field's width, here 13 letters and 37
  // blanks for 50.
  EXPECT_EQ(def.rdesc, "MONTHLY SALES" + std::string(37, ' '));
  EXPECT_EQ(def.mtitle1.substr(0, 6), "NORTH ");
  EXPECT_EQ(def.paglen, 12);
  EXPECT_EQ(def.lmargin, 30);
  EXPECT_EQ(def.rwidth, 0);
  EXPECT_EQ(def.memwide, 13);
  EXPECT_EQ(def.padding, 2);
  EXPECT_TRUE(def.compress);
  EXPECT_TRUE(def.lbreak);
}

}  // namespace
}  // namespace kaveld::designer
