// What the column steps leave is what a definition file holds: a design whose headings
// and calculation were typed with "," and "~" saves and loads back with every column,
// heading and total in its place.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "definitions/definition_format.h"
#include "designer/design_fixture.h"

namespace kaveld::designer {
namespace {

using testing::DesignTest;
using ui::testing::number;
using ui::testing::text;
namespace keys = platform::keys;

TEST_F(DesignTest, DesignedColumnsLoadBackFromTheirDefinition) {
  table("ITEMS.DBF", {{"NAME", 'C', 8}, {"PRICE", 'N', 8, 2}, {"QTY", 'N', 5}},
        {text("BOLT"), number(2.5, 8), number(4)});
  def.rtype = "S1";
  def.db_count = 1;
  def.dbf01 = "ITEMS.DBF";

  press({keys::enter, keys::down, keys::enter, keys::down, keys::enter, keys::f10});
  chfname(session, 1);
  type("ITEM, NAME");
  press({keys::enter});
  type("UNIT~PRICE");
  press({keys::enter, keys::enter});
  col_head(session, 1);
  press({keys::down, keys::enter, keys::escape});
  fld_total(session, 1);  // QTY only
  press({keys::enter, keys::down, keys::enter});
  type("* QTY / 1,000");
  press({keys::enter});
  type("NET,~SUM");
  press({keys::enter});
  type("Y");
  press({keys::escape});
  calc_field(session, 1);

  ASSERT_EQ(definitions::definition_problem(def), "");
  engine::ReportDefinition loaded;
  ASSERT_EQ(definitions::load_definition(definitions::definition_content(def), loaded), "");
  EXPECT_EQ(used(loaded.fldnam_01),
            (std::vector<std::string>{"NAME", "PRICE", "QTY", "PRICE * QTY / 1000"}));
  EXPECT_EQ(used(loaded.fldesc_01),
            (std::vector<std::string>{"ITEM NAME", "UNITPRICE", "QTY", "NETSUM"}));
  EXPECT_EQ(used(loaded.ftot_01), (std::vector<std::string>{"QTY", "PRICE * QTY / 1000"}));
  EXPECT_EQ(loaded.dbf01_num, 2);
}

}  // namespace
}  // namespace kaveld::designer
