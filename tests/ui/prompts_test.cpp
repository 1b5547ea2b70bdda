// The yes/no prompts: where they stand, what they say, which keys answer them and how,
// and that they leave the screen and the colour as they were.
#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "platform/screen/keys.h"
#include "ui/recording_backend.h"
#include "ui/system_services.h"
#include "ui/toolkit.h"

namespace kaveld::ui {
namespace {

namespace keys = platform::keys;
using platform::Cell;
using platform::KeyWait;
using platform::Screen;
using testing::text_at;

// Exercises messyn and messny, the same yes/no box with the first choice swapped. Both answer true
// for YES: messyn starts on YES and messny on NO, and Escape counts as the second choice, so it
// means no in one and yes in the other. Keys are queued before each call, and the box is then
// examined in the recorded picture.
constexpr std::uint8_t popcol_standard = 0x30;  // N/BG

class Prompts : public testing::ToolkitScreenTest {};

TEST_F(Prompts, YesNoPromptCentresByTheMessageAndOffersYesFirst) {
  backend_.keys = {keys::enter};
  EXPECT_TRUE(toolkit_.messyn("Save ?"));
  const Screen& s = waited_on();
  // The box length is the larger of the message length + 4 and both prompts + 6: here 10 against 3
  // + 2 + 6 = 11, so the right edge is 32 + 11 = 43. The left edge is 35 less half the message, 35
  // - 3 = 32.
  EXPECT_EQ(s.cell(10, 32).ch, 0xDA);
  EXPECT_EQ(s.cell(13, 43).ch, 0xD9);
  EXPECT_EQ(text_at(s, 11, 33, 6), "Save ?");
  EXPECT_EQ(text_at(s, 12, 33, 10), " YES  NO  ");
  EXPECT_EQ(s.cell(12, 34).attr, 0x70);  // highlighted: the enhanced pair N/W
  EXPECT_EQ(s.cell(12, 39).attr, popcol_standard);
  EXPECT_FALSE(s.cursor_visible());
  EXPECT_TRUE(screen_as_before());
  EXPECT_TRUE(screen().cursor_visible());
  EXPECT_EQ(console_.setcolor(), "W/B,GR+/R,N,N,N/W");
}

TEST_F(Prompts, AnswersByKey) {
  struct Case {
    std::deque<int> keys;
    bool messyn, messny;
  };
  const Case cases[] = {
      {{keys::enter}, true, false},
      {{keys::escape}, false, true},
      {{keys::right, keys::enter}, false, true},
      {{keys::down, keys::up, keys::enter}, true, false},
      {{'n'}, false, false},  // a letter chooses at once: NO
      {{'Y'}, true, true},
  };
  for (const Case& c : cases) {
    // front() needs an element, so a case must have at least one key.
    SCOPED_TRACE(c.keys.front());
    backend_.keys = c.keys;
    EXPECT_EQ(toolkit_.messyn("Save ?"), c.messyn);
    // The first prompt used up its keys, so the second gets a fresh copy.
    backend_.keys = c.keys;
    EXPECT_EQ(toolkit_.messny(" Hewlett Packard Setup", 11, 27), c.messny);
    EXPECT_TRUE(screen_as_before());
  }
}

TEST_F(Prompts, NoFirstPromptAndGivenPlace) {
  backend_.keys = {keys::escape};
  EXPECT_TRUE(toolkit_.messny(" Hewlett Packard Setup", 11, 27));
  const Screen& s = waited_on();
  // 22 characters: M = 26 is the box's length.
  EXPECT_EQ(s.cell(11, 27).ch, 0xDA);
  EXPECT_EQ(s.cell(14, 53).ch, 0xD9);
  EXPECT_EQ(text_at(s, 12, 28, 22), " Hewlett Packard Setup");
  // The prompts with the two blanks between them are 7 wide, so they start at 27 + (26 - 7) / 2 =
  // 36.
  EXPECT_EQ(text_at(s, 13, 36, 9), "NO  YES  ");
  EXPECT_EQ(console_.keyboard().lastkey(), keys::escape);
}

TEST_F(Prompts, OwnPromptsAndAWideBox) {
  backend_.keys = {keys::enter};
  EXPECT_TRUE(toolkit_.messyn("Go", "Continue", "Stop"));
  const Screen& s = waited_on();
  // P = 18 > M = 6; left = 35 - 1 = 34; C1 = 34 + (18 - 14) / 2 = 36.
  EXPECT_EQ(s.cell(10, 34).ch, 0xDA);
  EXPECT_EQ(s.cell(13, 52).ch, 0xD9);
  EXPECT_EQ(text_at(s, 12, 36, 14), "Continue  Stop");
  backend_.keys = {keys::right, keys::enter};
  // In this form the row and column come before the prompts. Right moves to "Stop", the second
  // choice, which answers false.
  EXPECT_FALSE(toolkit_.messyn("Go", 2, 3, "Continue", "Stop"));
  EXPECT_EQ(waited_on().cell(2, 3).ch, 0xDA);
}

TEST_F(Prompts, BaseColourBecomesThePopUpColourAndStays) {
  toolkit_.settings().c_base = "GR+/B,W+/R";
  backend_.keys = {keys::enter};
  toolkit_.messyn("Save ?");
  EXPECT_EQ(waited_on().cell(10, 32).attr, 0x1E);
  EXPECT_EQ(waited_on().cell(12, 34).attr, 0x4F);
  // The setting itself is overwritten, so the base colours stay in c_popcol after the prompt has
  // closed.
  EXPECT_EQ(toolkit_.settings().c_popcol, "GR+/B,W+/R");
}

TEST_F(Prompts, HotKeysRunWhileThePromptWaits) {
  int ran = 0;
  console_.keyboard().set_hotkey(keys::f5, [&](auto, int, auto) { ++ran; });
  // F5 runs its handler without answering the prompt, which goes on waiting until Enter.
  backend_.keys = {keys::f5, keys::enter};
  EXPECT_TRUE(toolkit_.messyn("Save ?"));
  EXPECT_EQ(ran, 1);
}

TEST_F(Prompts, F10BoundToKbdEscapeAnswersAsEscapeDoes) {
  platform::Keyboard& keyboard = console_.keyboard();
  // The handler turns F10 into Escape, so each prompt gives its own Escape answer and lastkey()
  // reports Escape, not F10.
  keyboard.set_hotkey(keys::f10, [&](auto, int, auto) { kbd_escape(keyboard); });
  backend_.keys = {keys::f10};
  EXPECT_FALSE(toolkit_.messyn("Save ?"));
  backend_.keys = {keys::f10};
  EXPECT_TRUE(toolkit_.messny("Save ?"));
  EXPECT_EQ(keyboard.lastkey(), keys::escape);
}

}  // namespace
}  // namespace kaveld::ui
