// BLDNDX called as the main loop calls it, with its table open in work area 1: the wait
// box counting the records read during a long build, and what the builder leaves behind.
#include "query/bldndx.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/index/area_index.h"
#include "platform/screen/keys.h"
#include "support/test_support.h"
#include "ui/dialogue_runtime.h"

namespace kaveld::query {
namespace {

namespace keys = platform::keys;

// Drives the builder without an operator: a test queues keys in the backend of `d`, calls bldndx
// with `context`, then checks the screens shown and the state left behind. `context` is built from
// the members above it, so it has to stay declared after them.
struct Builder {
  ui::testing::DialogueRuntime d;
  engine::ReportConfig config;
  engine::ReportDefinition def;
  engine::ReportControl control;
  engine::ReportContext context{d.runtime(), d.toolkit(), config, def, control};

  Builder() {
    config.frame.c_base = "GR+/B,W+/R";
    config.frame.c_back = "W/G";
  }
};

TEST(Bldndx, TheWaitBoxCountsTheRecordsRead) {
  Builder b;
  // 25,000 records give two full steps of 10,000 and a shorter last one, so the final count is
  // seen to reach the total.
  kaveld::testing::write_number_table("BIG.DBF", 25'000);
  b.d.runtime().areas().use("BIG.DBF", false, "", 1, true);
  b.def.dbf01 = "BIG.DBF";
  b.d.backend().keys = {keys::enter, keys::f10, 'N', 'Y', 'B', 'Y', 'N', keys::enter};
  EXPECT_EQ(bldndx(b.context), "BYN");

  std::vector<std::string> counts;
  for (const platform::Screen& s : b.d.backend().shown) {
    if (s.row_text(11).substr(21, 14) != "Please wait...") continue;
    // The text fills columns 21 to 34; the count starts at 36 and is compared with its padding, 23
    // characters wide.
    const std::string count = s.row_text(11).substr(36, 23);
    if (count == std::string(23, ' ')) continue;  // the box before the first count
    // Successive screens may repeat a count, so only changes are kept; a count that went backwards
    // would still show up.
    if (counts.empty() || counts.back() != count) counts.push_back(count);
  }
  const std::vector<std::string> expected = {"10000 of 25000         ", "20000 of 25000         ",
                                             "25000 of 25000         "};
  EXPECT_EQ(counts, expected);

  EXPECT_FALSE(b.d.runtime().settings().exclusive);
  EXPECT_FALSE(b.d.runtime().areas().area(1).used()) << "every table closed";
  EXPECT_EQ(b.d.backend().keys.size(), 0u);
  // The table was closed, so the key expression read here comes from an index that outlived the
  // build.
  b.d.runtime().areas().use("BIG.DBF", false, "", 1, true);
  EXPECT_EQ(platform::indexkey(b.d.runtime().areas(), 1), "nbr2str(N)");
}

TEST(Bldndx, WithoutATableItDoesNothing) {
  Builder b;
  b.def.dbf01 = "NONE.DBF";
  // Queued only so that a key read would be noticed: the queue must still hold one afterwards.
  b.d.backend().keys = {keys::enter};
  EXPECT_EQ(bldndx(b.context), "");
  EXPECT_EQ(b.d.backend().keys.size(), 1u) << "no key read";
  EXPECT_TRUE(b.d.screen_as_before());
}

}  // namespace
}  // namespace kaveld::query
