// The file picker: the window sized by the number of matching files, the names scrolling
// inside it, and the answers for no pattern, no match and Escape.
#include <gtest/gtest.h>

#include <string>

#include "platform/screen/keys.h"
#include "support/test_support.h"
#include "ui/dialogue_runtime.h"
#include "ui/pick_lists.h"

namespace kaveld::ui {
namespace {

namespace keys = platform::keys;
using platform::Screen;
using testing::text_at;

// Fills a scratch folder with numbered report files, lets popex pick among them with queued keys,
// and checks the name it returns. The window grows with the number of matches up to a limit, after
// which the names scroll inside it. Files are created in lower case and come back in upper case,
// and the case of the pattern does not matter.
class Popex : public ::testing::Test {
 protected:
  // RPT01.RPC .. RPTnn.RPC, and a file the patterns do not match.
  void make_files(int n) {
    for (int k = 1; k <= n; ++k) {
      // The number is padded to two digits so that name order equals number order. n must stay
      // below 100: with three digits the unsigned subtraction below wraps round and the string
      // constructor throws.
      const std::string number = std::to_string(k);
      kaveld::testing::write_file(
          d.dir() / ("rpt" + std::string(2 - number.size(), '0') + number + ".rpc"), "x");
    }
    kaveld::testing::write_file(d.dir() / "other.txt", "x");
  }
  testing::DialogueRuntime d;
};

TEST_F(Popex, ThirtyFilesOpenRowsTwoToTwentyTwoAndScroll) {
  make_files(30);
  // Rows 3 to 21 hold 19 names. End goes to the thirtieth, so the first name left in view is 30 -
  // 19 + 1 = 12.
  d.backend().keys = {keys::end, keys::enter};
  EXPECT_EQ(popex(d.toolkit(), "*.RPC", "Saved reports of this folder"), "RPT30.RPC");
  // This earlier picture still has the highlight on the first name; the one without an argument
  // below shows the list after End.
  const Screen& first = d.waited_on(1);
  EXPECT_EQ(first.cell(2, 30).ch, 0xDA);
  EXPECT_EQ(first.cell(22, 50).ch, 0xD9);
  // The title is cut to 16 characters so that it fits in its brackets between the corners.
  EXPECT_EQ(text_at(first, 2, 30, 21), "\xDA[Saved reports of]\xC4\xBF");
  EXPECT_EQ(text_at(first, 3, 31, 19), "RPT01.RPC          ");
  EXPECT_EQ(first.cell(3, 31).attr, 0x70);  // the highlight: c_popcol's enhanced N/W
  EXPECT_EQ(text_at(first, 21, 31, 19), "RPT19.RPC          ");
  EXPECT_FALSE(first.cursor_visible());
  const Screen& scrolled = d.waited_on();
  EXPECT_EQ(text_at(scrolled, 3, 31, 9), "RPT12.RPC");
  EXPECT_EQ(text_at(scrolled, 21, 31, 9), "RPT30.RPC");
  EXPECT_EQ(scrolled.cell(21, 31).attr, 0x70);
  EXPECT_TRUE(d.screen_as_before());
  EXPECT_TRUE(d.screen().cursor_visible());
}

TEST_F(Popex, FewFilesGetASmallWindowWithTheDefaultTitle) {
  make_files(3);
  d.backend().keys = {keys::down, keys::enter};
  EXPECT_EQ(popex(d.toolkit(), "rpt*.*"), "RPT02.RPC");
  // h = 2 (1.5 rounded): rows 10-15.
  const Screen& s = d.waited_on();
  EXPECT_EQ(s.cell(10, 30).ch, 0xDA);
  EXPECT_EQ(s.cell(15, 50).ch, 0xD9);
  EXPECT_EQ(text_at(s, 10, 31, 10), "[Select: ]");
  // The three names take rows 11 to 13, and the spare row from the rounding stays blank.
  EXPECT_EQ(text_at(s, 14, 31, 19), std::string(19, ' '));
  EXPECT_TRUE(d.screen_as_before());
}

TEST_F(Popex, NothingToChooseAnswersEmptyWithoutAWindow) {
  make_files(2);
  struct Case {
    const char* pattern;
    std::deque<int> keys;
  };
  const Case cases[] = {{"", {}}, {"*.LBL", {}}, {"*.RPC", {keys::escape}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    d.backend().keys = c.keys;
    // The recorder keeps pictures from earlier cases, so the growth is measured. An empty pattern
    // and one without matches add none; Escape adds the single picture of its wait.
    const std::size_t shown = d.backend().shown.size();
    EXPECT_EQ(popex(d.toolkit(), c.pattern), "");
    EXPECT_EQ(d.backend().shown.size(), shown + c.keys.size());
    EXPECT_TRUE(d.screen_as_before());
    EXPECT_TRUE(d.screen().cursor_visible());
  }
}

}  // namespace
}  // namespace kaveld::ui
