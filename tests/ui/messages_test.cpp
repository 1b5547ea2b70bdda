// Message boxes and the wait box: where they stand, what they say, which keys end them,
// and that they leave the screen as it was.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/screen/keys.h"
#include "ui/recording_backend.h"
#include "ui/toolkit.h"

namespace kaveld::ui {
namespace {

namespace keys = platform::keys;
using platform::Cell;
using platform::KeyWait;
using platform::Screen;
using testing::text_at;

// Queues keys in a recording backend, opens the toolkit's message and wait boxes, and compares
// what they drew with fixed rows, columns and colours. msg and msg_lines block until a key or a
// timeout, so their box is read from the recorded picture that waited_on() gives; plswait returns
// with its box still up, so that one is read from the live screen(). Calls that end with the box
// gone are followed by screen_as_before(), which holds only if the covered cells came back.
constexpr std::uint8_t popcol_standard = 0x30;  // N/BG

class Messages : public testing::ToolkitScreenTest {};

// The box width comes from the message: W = 16 + 1 = 17, and the right edge is left + W + 2, so 30
// + 19 = 49. The text starts two columns inside the border, at 32.
TEST_F(Messages, MessageBoxIsCentredAndAsksForAKey) {
  backend_.keys = {'x'};
  toolkit_.msg("Process Complete");
  const Screen& s = waited_on();
  // 0xDA and 0xD9 are the top-left and bottom-right corners of a single-line frame in code page
  // 437; the dots checked next to them prove that the frame ends there.
  EXPECT_EQ(s.cell(8, 30), (Cell{0xDA, popcol_standard}));
  EXPECT_EQ(s.cell(12, 49), (Cell{0xD9, popcol_standard}));
  EXPECT_EQ(s.cell(8, 29).ch, '.');
  EXPECT_EQ(s.cell(8, 50).ch, '.');
  EXPECT_EQ(s.cell(13, 31).ch, '.');  // the shadow keeps the characters
  EXPECT_EQ(text_at(s, 9, 32, 16), "Process Complete");
  EXPECT_EQ(text_at(s, 11, 32, 14), "Press a key...");
  // All 18 columns between the borders must be blank here, which separates the message from the
  // key line.
  EXPECT_EQ(text_at(s, 10, 31, 18), std::string(18, ' '));
  EXPECT_FALSE(s.cursor_visible());
  ASSERT_EQ(backend_.reads.size(), 1u);
  EXPECT_EQ(backend_.reads[0].first, KeyWait::forever);
  EXPECT_EQ(console_.keyboard().lastkey(), 'x');
  EXPECT_TRUE(screen_as_before());
  EXPECT_TRUE(screen().cursor_visible());
  EXPECT_EQ(console_.setcolor(), "W/B,GR+/R,N,N,N/W");
}

TEST_F(Messages, TimedMessageHasNoKeyLineAndEndsAtTheTimeOrAKey) {
  // No key is queued, so this call has to come back through its timeout.
  toolkit_.msg(5, "Only One Memo Field Per Report");
  const Screen& s = waited_on();
  // W = 31: columns 23-56, rows 8-10.
  EXPECT_EQ(s.cell(8, 23).ch, 0xDA);
  EXPECT_EQ(s.cell(10, 56).ch, 0xD9);
  EXPECT_EQ(s.cell(11, 40).ch, '.');
  EXPECT_EQ(text_at(s, 9, 25, 30), "Only One Memo Field Per Report");
  ASSERT_EQ(backend_.reads.size(), 1u);
  EXPECT_EQ(backend_.reads[0].first, KeyWait::timed);
  EXPECT_DOUBLE_EQ(backend_.reads[0].second, 5);
  EXPECT_TRUE(screen_as_before());

  // Same box again, now with a key waiting: the key must end it early and stay behind as
  // lastkey().
  backend_.keys = {keys::enter};
  toolkit_.msg(5, "Only One Memo Field Per Report");
  EXPECT_EQ(console_.keyboard().lastkey(), keys::enter);
  EXPECT_TRUE(screen_as_before());
}

TEST_F(Messages, ALongerMessageWidensTheBoxAndAWaitOfZeroAsksForAKey) {
  struct Case {
    // An empty value means no waiting time. Zero and negative times must act the same way; a
    // positive time drops the key line.
    std::optional<double> seconds;
    std::vector<std::string_view> lines;
    int left, right, bottom;
    int key_row;  // 0: no "Press a key..."
  };
  // The bottom row is 8 + lines + 3 with the key line and 8 + lines + 1 without it: two lines give
  // 13, three timed lines give 12. The second case has a longest line of 20 characters, so W = 21
  // and the columns are 28 to 28 + 23 = 51.
  const Case cases[] = {
      {{}, {"A"}, 30, 48, 12, 11},  // W = 16 at least
      {{}, {"one", "a line of twenty-one"}, 28, 51, 13, 12},
      {0.0, {"A"}, 30, 48, 12, 11},
      {-2.0, {"A", "B"}, 30, 48, 13, 12},
      {2.0, {"A", "B", "C"}, 30, 48, 12, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines.back());
    // Pictures from the previous case must go, or waited_on() could be answered by an older box.
    backend_.shown.clear();
    backend_.keys = {'x'};
    toolkit_.msg_lines(c.seconds, c.lines);
    const Screen& s = waited_on();
    EXPECT_EQ(s.cell(8, c.left).ch, 0xDA);
    EXPECT_EQ(s.cell(c.bottom, c.right).ch, 0xD9);
    EXPECT_EQ(s.cell(c.bottom + 1, c.right).ch, '.');
    for (std::size_t k = 0; k < c.lines.size(); ++k)
      EXPECT_EQ(
          text_at(s, 9 + static_cast<int>(k), c.left + 2, static_cast<int>(c.lines[k].size())),
          c.lines[k]);
    if (c.key_row) {
      EXPECT_EQ(text_at(s, c.key_row, c.left + 2, 14), "Press a key...");
    }
    EXPECT_TRUE(screen_as_before());
  }
}

TEST_F(Messages, AtMostNineLinesOrEightWithAWaitingTime) {
  // Ten lines are one more than the larger limit, so both calls have to drop some.
  const std::vector<std::string_view> lines = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};
  backend_.keys = {'x'};
  toolkit_.msg_lines({}, lines);
  EXPECT_EQ(waited_on().cell(20, 30).ch, 0xC0);  // 8 + 9 + 3
  EXPECT_EQ(waited_on().cell(17, 32).ch, '9');
  EXPECT_EQ(text_at(waited_on(), 19, 32, 14), "Press a key...");
  // The single queued key belonged to the first box; this one ends by its time.
  toolkit_.msg_lines(3.0, lines);
  EXPECT_EQ(waited_on().cell(17, 30).ch, 0xC0);  // 8 + 8 + 1
  EXPECT_EQ(waited_on().cell(16, 32).ch, '8');
  EXPECT_TRUE(screen_as_before());
}

TEST_F(Messages, MessageBoxTakesTheKeyWithoutRunningHotKeys) {
  int ran = 0;
  // F3 is bound to a counter to show that the box reads the key itself: the handler stays silent
  // and F3 still becomes lastkey(). The yes/no prompts do run hot keys while they wait.
  console_.keyboard().set_hotkey(keys::f3, [&](auto, int, auto) { ++ran; });
  backend_.keys = {keys::f3};
  toolkit_.msg("Hot keys wait");
  EXPECT_EQ(ran, 0);
  EXPECT_EQ(console_.keyboard().lastkey(), keys::f3);
}

TEST_F(Messages, WaitBoxStaysOpenInTheCallersColourUntilClosed) {
  console_.setpos(0, 0);
  toolkit_.plswait(true);
  EXPECT_TRUE(toolkit_.plswait_open());
  EXPECT_EQ(screen().cell(10, 20), (Cell{0xDA, popcol_standard}));
  EXPECT_EQ(screen().cell(12, 60), (Cell{0xD9, popcol_standard}));
  EXPECT_EQ(text_at(screen(), 11, 21, 14), "Please wait...");
  EXPECT_EQ(screen().cell(11, 21).attr, popcol_standard);
  EXPECT_EQ(console_.setcolor(), "W/B,GR+/R,N,N,N/W");
  EXPECT_TRUE(backend_.reads.empty());
  EXPECT_FALSE(backend_.shown.empty());  // shown at once, the caller reads no keys
  toolkit_.plswait(false);
  EXPECT_FALSE(toolkit_.plswait_open());
  EXPECT_TRUE(screen_as_before());

  // The numbers are top, left, bottom and right; the text goes one row and one column inside the
  // corner, at 4, 6.
  toolkit_.plswait(true, "Indexing", 3, 5, 7, 40);
  EXPECT_EQ(screen().cell(3, 5).ch, 0xDA);
  EXPECT_EQ(screen().cell(7, 40).ch, 0xD9);
  EXPECT_EQ(text_at(screen(), 4, 6, 8), "Indexing");
  // A second wait box replaces the first; closing leaves the screen as it was.
  toolkit_.plswait(true, "Sorting");
  // A dot where the first box had its corner shows that its background was put back when the
  // second box replaced it.
  EXPECT_EQ(screen().cell(3, 5).ch, '.');
  EXPECT_EQ(text_at(screen(), 11, 21, 7), "Sorting");
  toolkit_.plswait(false);
  EXPECT_TRUE(screen_as_before());
  // Closing with no box open must change nothing, so callers need not track whether one is up.
  toolkit_.plswait(false);
  EXPECT_TRUE(screen_as_before());
}

}  // namespace
}  // namespace kaveld::ui
