#include "platform/tables/companion_file.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace kaveld::platform {
namespace {

using kaveld::testing::ScratchDir;
using kaveld::testing::write_file;

TEST(CompanionFile, FoundInAnyLetterCase) {
  struct Case {
    std::vector<const char*> files;  // beside the table
    const char* table;
    const char* extension;
    const char* found;  // null: none
  };
  const Case cases[] = {
      {{"T.CDX"}, "T.DBF", ".cdx", "T.CDX"},
      {{"t.cdx"}, "T.DBF", ".CDX", "t.cdx"},
      {{"Rooms.Cdx"}, "rooms.dbf", ".cdx", "Rooms.Cdx"},
      {{"T.CDX", "T.cdx"}, "T.DBF", ".cdx", "T.cdx"},  // the exact spelling wins
      {{"T.cdx", "t.CDX"}, "T.DBF", ".Cdx", "T.cdx"},  // else the first in byte order
      {{"T.FPT"}, "T.DBF", ".cdx", nullptr},
      {{"TT.CDX"}, "T.DBF", ".cdx", nullptr},
      {{"T"}, "T", ".cdx", nullptr},
      {{"T.CDX"}, "T", ".cdx", "T.CDX"},  // a table named without its extension
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.table) + " " + c.extension);
    ScratchDir dir;
    // Pairs such as T.CDX and T.cdx are two files only where the file system tells case apart.
    for (const char* f : c.files) write_file(dir / f, "x");
    auto found = find_companion_file((dir / c.table).string(), c.extension);
    if (c.found) {
      ASSERT_TRUE(found);
      EXPECT_EQ(*found, (dir / c.found).string());
    } else {
      EXPECT_FALSE(found);
    }
  }
}

TEST(CompanionFile, FolderOfTheTable) {
  ScratchDir dir;
  std::filesystem::create_directory(dir / "sub");
  write_file(dir / "sub" / "A.DBT", "x");
  write_file(dir / "A.FPT", "x");
  EXPECT_EQ(find_companion_file((dir / "sub" / "a.dbf").string(), ".dbt"),
            (dir / "sub" / "A.DBT").string());
  EXPECT_FALSE(find_companion_file((dir / "sub" / "a.dbf").string(), ".fpt"));
  // A folder in the index's place is found, so that its reader can say what it is.
  std::filesystem::create_directory(dir / "A.CDX");
  EXPECT_EQ(find_companion_file((dir / "A.DBF").string(), ".cdx"), (dir / "A.CDX").string());
}

TEST(CompanionFile, NewNamesFollowTheTablesCase) {
  EXPECT_EQ(companion_path("/d/QUERIES.DBF", ".dbt"), "/d/QUERIES.DBT");
  EXPECT_EQ(companion_path("/d/queries.dbf", ".DBT"), "/d/queries.dbt");
  // A name without lower-case letters gets an upper-case extension. The dot in the folder d.x does
  // not start an extension, so .DBT is added after T.
  EXPECT_EQ(companion_path("/d.x/T", ".dbt"), "/d.x/T.DBT");
}

}  // namespace
}  // namespace kaveld::platform
