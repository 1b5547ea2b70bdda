/*
 * Fills a report definition, paints its review screen and reads the result back by row and column.
 * One test covers a single table with its fields spread over three column groups, one covers the
 * pause between the fields of two tables, and one covers updchg repainting over a screen that
 * review_screen has already drawn. The definition is shared with the code under test, so the tests
 * also look at what the painting changes in it.
 */
#include "saved/review_screen.h"

#include <string>

#include "platform/base/text.h"
#include "platform/screen/keys.h"
#include "saved/saved_fixture.h"

namespace kaveld::saved {
namespace {

namespace keys = platform::keys;
using testing::SavedTest;
using ui::testing::text_at;

class ReviewScreen : public SavedTest {
 protected:
  std::string at(const platform::Screen& s, int row, int col, int width) {
    return text_at(s, row, col, width);
  }
};

TEST_F(ReviewScreen, TwentyFiveColumnsInThreeGroups) {
  def.db_count = 1;
  def.rdesc = "  MONTHLY SALES   ";
  def.dbf01 = "SALES.DBF ";
  std::vector<std::string> names;
  for (int i = 1; i <= 25; ++i) names.push_back("F" + std::to_string(100 + i));
  engine::fill_slots(def.fldnam_01, names);
  review_screen(context);

  const platform::Screen& s = screen();
  struct Place {
    int row, col;
    const char* name;
  };
  // Ten names fill rows 7 to 16 before the next group starts: F110 ends the first at row 16, F111
  // opens the second at row 7, and F125, fifth of the third, lands on row 11.
  for (const Place& p : {Place{7, 10, "F101"}, Place{16, 10, "F110"}, Place{7, 35, "F111"},
                         Place{16, 35, "F120"}, Place{7, 55, "F121"}, Place{11, 55, "F125"}})
    EXPECT_EQ(at(s, p.row, p.col, 4), p.name) << p.row << "," << p.col;
  EXPECT_EQ(at(s, 12, 55, 4), "    ");
  EXPECT_EQ(def.rdesc, "MONTHLY SALES");
  // The 13 letters are centred in 80 columns: (80 - 13) / 2 gives column 33.
  EXPECT_EQ(s.row_text(3).find("MONTHLY SALES"), 33u);
  EXPECT_EQ(platform::trim(s.row_text(17)), "QUERY: No Active Query");
  EXPECT_EQ(at(s, 20, 1, 18), "PRIMARY: SALES.DBF");
  EXPECT_EQ(at(s, 20, 56, 23), "SECONDARY: NO SECONDARY");
  EXPECT_TRUE(backend().reads.empty()) << "one table: no key is waited for";
}

TEST_F(ReviewScreen, TheSecondaryFieldsAfterAKey) {
  def.db_count = 2;
  def.dbf01 = "CUST.DBF";
  def.dbf02 = "INV.DBF";
  def.mquery = " STATE = 'NY' ";
  engine::fill_slots(def.fldnam_01, {"CUSTNO", "NAME", "STATE"});
  engine::fill_slots(def.fldnam_02, {"INVNO"});
  press({keys::enter});
  review_screen(context);

  // The last screen presented is the one that was up during the wait for the key; screen() below
  // is what was painted after it.
  const platform::Screen& waited = backend().shown.back();
  EXPECT_EQ(at(waited, 5, 30, 19), "PRIMARY FILE FIELDS");
  EXPECT_EQ(at(waited, 9, 10, 5), "STATE");
  EXPECT_EQ(at(waited, 22, 17, 44), "Strike any Key to View Secondary File Fields");
  EXPECT_EQ(at(waited, 20, 67, 7), "INV.DBF");
  EXPECT_EQ(platform::trim(waited.row_text(17)), "QUERY: STATE = 'NY'");

  const platform::Screen& s = screen();
  EXPECT_TRUE(backend().keys.empty());
  EXPECT_EQ(at(s, 5, 29, 21), "SECONDARY FILE FIELDS");
  // Six characters are read because CUSTNO stood here: the blank shows that its last letter is
  // gone.
  EXPECT_EQ(at(s, 7, 10, 6), "INVNO ");
  EXPECT_EQ(at(s, 9, 10, 5), "     ");
  EXPECT_EQ(platform::trim(s.row_text(22)), "");
  EXPECT_EQ(platform::trim(s.row_text(17)), "QUERY: STATE = 'NY'");
}

TEST_F(ReviewScreen, UpdchgRepaintsTheDescriptionAndTheQuery) {
  def.db_count = 1;
  def.rdesc = "A LONG FIRST DESCRIPTION OF THE REPORT";
  def.mquery = "AMOUNT > 100";
  review_screen(context);
  // Shorter than the first text, so leftovers of the longer one would fail the comparison.
  def.rdesc = "SHORT   ";
  def.mquery = "  ";
  updchg(context);
  EXPECT_EQ(platform::trim(screen().row_text(3)), "SHORT");
  EXPECT_EQ(def.rdesc, "SHORT");
  EXPECT_EQ(platform::trim(screen().row_text(17)), "QUERY: No Active Query");
}

}  // namespace
}  // namespace kaveld::saved
