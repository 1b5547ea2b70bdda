// kaveld tags and kaveld dump --tag: the tag listing, records in a tag's order, and the
// messages for missing and damaged files.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "app/commands.h"
#include "support/test_support.h"

namespace kaveld::app {
namespace {

// Runs cmd_tags and cmd_dump in process on scratch copies of the rooms table or on a fixture with
// no index, and compares status and both streams. Success is 0, a file or tag that cannot be used
// is 1, and missing arguments are 2. copy_rooms() sets up the table and its index, whose name and
// length a test can change, and run() calls the command.
struct Outcome {
  int status;
  std::string out;
  std::string err;
};

Outcome run(int (*command)(const Args&, std::ostream&, std::ostream&), const Args& args) {
  std::ostringstream out, err;
  int status = command(args, out, err);
  return {status, out.str(), err.str()};
}

// rooms.dbf and rooms.cdx copied into `dir`, the index given its own damage.
std::string copy_rooms(const testing::ScratchDir& dir, const std::string& cdx_name = "ROOMS.CDX",
                       std::size_t cdx_size = std::string::npos) {
  std::string table = (dir / "rooms.dbf").string();
  testing::write_file(table, testing::read_file(testing::interop_fixture("fox-rooms/rooms.dbf")));
  if (cdx_size != 0)
    testing::write_file(
        dir / cdx_name,
        testing::read_file(testing::interop_fixture("fox-rooms/rooms.cdx")).substr(0, cdx_size));
  return table;
}

// Fields are separated by tabs: name, key expression, condition, direction. A tag without a
// condition leaves its field empty, hence the two tabs in a row. AUDIO coming after FACILITY shows
// the list is not sorted by name.
TEST(TagsCommand, ListsTagsInCreationOrder) {
  testing::ScratchDir dir;
  Outcome o = run(cmd_tags, {copy_rooms(dir)});
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out,
            "ROOMNAME\troomname\t\tascending\n"
            "FACILITY\tfacility\t\tascending\n"
            "AUDIO\troomname\tTRIM(UPPER(facility))==\"AUDIO\"\tascending\n"
            "MAIN\troomname\tTRIM(UPPER(facility))==\"MAIN\"\tascending\n"
            "FILM\troomname\tTRIM(UPPER(facility))==\"FILM\"\tascending\n");
}

TEST(TagsCommand, MissingAndDamagedFiles) {
  testing::ScratchDir dir;
  // 9000 bytes is 17 blocks of 512 and 296 bytes over, so the length alone gives the damage away.
  // The lower-case name also shows that the index is found in either case, since the other tests
  // use ROOMS.CDX.
  std::string table = copy_rooms(dir, "rooms.cdx", 9000);
  std::string cdx = (dir / "rooms.cdx").string();
  Outcome o = run(cmd_tags, {table});
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err, "kaveld tags: " + cdx +
                       ": file is 9000 bytes, not a whole number of 512-byte blocks "
                       "(truncated?)\n");

  // The header of rooms.dbf says it has a structural index.
  std::filesystem::remove(cdx);
  // With the index gone the message names the table instead, as its header is what promises an
  // index.
  o = run(cmd_tags, {table});
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err, "kaveld tags: " + table +
                       ": the table's header says it has a compound index, but there is no "
                       ".CDX beside it\n");

  o = run(cmd_tags, {(dir / "none.dbf").string()});
  EXPECT_EQ(o.status, 1);
  EXPECT_NE(o.err.find((dir / "none.dbf").string()), std::string::npos) << o.err;
  EXPECT_EQ(run(cmd_tags, {}).status, 2);
}

TEST(TagsCommand, TablesWithoutAnIndexListNothing) {
  // This table has no index and its header promises none, so an empty list is a success, unlike
  // the rooms table once its index is removed.
  Outcome o = run(cmd_tags, {testing::interop_fixture("dbase-memo/dbase_03.dbf").string()});
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out, "");
}

TEST(DumpByTag, RecordsInTheTagsOrderOnlyThoseItHolds) {
  testing::ScratchDir dir;
  std::string table = copy_rooms(dir);
  // The tag is stored as FILM, so the lower-case argument shows that case is ignored. Its
  // condition keeps only rooms whose facility is Film, and its key puts them in order of room
  // name, from BullPen to SCANNING.
  Outcome o = run(cmd_dump, {table, "--tag", "film"});
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out,
            "_deleted,ROOMNAME,FACILITY\n"
            ",BullPen,Film\n"
            ",Celco,Film\n"
            ",FILM 1,Film\n"
            ",FILM 2,Film\n"
            ",FILM 3,Film\n"
            ",SCANNING,Film\n");
  o = run(cmd_dump, {table, "--tag", "NOPE"});
  EXPECT_EQ(o.status, 1);
  EXPECT_NE(o.err.find("ROOMS.CDX: no tag named NOPE\n"), std::string::npos) << o.err;
  // Listing the tags of this same table succeeds with nothing to show, but asking for an order it
  // cannot give is an error.
  o = run(cmd_dump, {testing::interop_fixture("dbase-memo/dbase_03.dbf").string(), "--tag", "X"});
  EXPECT_EQ(o.status, 1);
  EXPECT_NE(o.err.find("dbase_03.dbf: the table has no compound index\n"), std::string::npos)
      << o.err;
}

}  // namespace
}  // namespace kaveld::app
