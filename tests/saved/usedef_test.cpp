// One round of the saved reports (_USEDEF) up to the run: the list, the review, keeping
// and deleting, refused files, and a folder changed by another workstation meanwhile.
#include "saved/usedef.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/text.h"
#include "platform/screen/keys.h"
#include "saved/saved_fixture.h"
#include "support/test_support.h"

namespace kaveld::saved {
namespace {

namespace fs = std::filesystem;
namespace keys = platform::keys;
using kaveld::testing::read_file;
using kaveld::testing::write_file;
using testing::act;
using testing::SavedTest;
using testing::timeout;

// Runs a whole round from a queue of keys and then examines the screens presented, the files left
// in the folder and the control flags. The keys are queued before the round starts, so their order
// has to match the questions asked.
class Usedef : public SavedTest {
 protected:
  void round() {
    // The reset is handed in as a callback, so it works on this fixture's definition and flags.
    usedef(context, [this] { initglob(); });
  }
  // Whether the list on screen `s` shows `name`.
  bool listed(const platform::Screen& s, const std::string& name) {
    // Looks at the list's rows alone, so a name in a message elsewhere on the screen does not
    // count as listed.
    for (int row = 7; row <= 16; ++row)
      if (s.row_text(row).find(name) != std::string::npos) return true;
    return false;
  }
  // The list screens presented, in order.
  std::vector<const platform::Screen*> lists() {
    // The pointers lead into backend().shown, so they must not be used after it is cleared.
    std::vector<const platform::Screen*> out;
    for (const platform::Screen& s : backend().shown)
      if (s.row_text(1).find("[  Select Report Definition  ]") != std::string::npos &&
          s.row_text(6).find("[Select]") != std::string::npos)
        out.push_back(&s);
    return out;
  }
};

TEST_F(Usedef, NoDefinitionsBackToTheMainMenuAtOnce) {
  write_file("notes.txt", "1");
  // Set to something other than blank, so that the blank expected below proves the round changed
  // it.
  control.mtype = "R";
  round();
  EXPECT_TRUE(control.exit);
  EXPECT_EQ(control.mtype, " ");
  EXPECT_TRUE(backend().reads.empty());
}

TEST_F(Usedef, EscapeLeavesTheList) {
  save_definition("ONE.RPC", {"A"});
  // Starts true, so that the false expected below is the work of the round.
  control.oldef = true;
  press({keys::escape});
  round();
  EXPECT_TRUE(control.exit);
  EXPECT_FALSE(control.oldef);
  EXPECT_TRUE(fs::exists("ONE.RPC"));
}

TEST_F(Usedef, DeletingShrinksTheListAndTheLastOneEndsTheDialogue) {
  save_definition("ONE.RPC", {"A"}, "FIRST");
  save_definition("TWO.RPC", {"B"}, "SECOND");
  write_file("ONE.TXT", "kept");
  press({keys::enter, 'N', 'N'});  // ONE.RPC, not run, not kept
  press({keys::enter, 'N', 'N'});  // TWO.RPC the same
  round();

  EXPECT_TRUE(control.exit);
  EXPECT_FALSE(control.oldef);
  // An empty queue proves that both definitions were asked about and that the dialogue ended
  // without a further key.
  EXPECT_TRUE(backend().keys.empty());
  EXPECT_FALSE(fs::exists("ONE.RPC"));
  EXPECT_FALSE(fs::exists("TWO.RPC"));
  EXPECT_EQ(read_file("ONE.TXT"), "kept");
  const auto shown = lists();
  ASSERT_GE(shown.size(), 2u);
  EXPECT_TRUE(listed(*shown.front(), "ONE.RPC"));
  // The last list presented still holds TWO.RPC: once that is deleted too, no empty list is shown.
  EXPECT_TRUE(listed(*shown.back(), "TWO.RPC"));
  EXPECT_FALSE(listed(*shown.back(), "ONE.RPC"));
  const platform::Screen* review = shown_with("[  Review Report Description  ]");
  ASSERT_NE(review, nullptr);
  EXPECT_EQ(platform::trim(review->row_text(3)), "FIRST");
}

TEST_F(Usedef, KeptDefinitionsAndOnesAddedMeanwhileAreListedAgain) {
  save_definition("ONE.RPC", {"A"});
  press({keys::enter, 'N'});
  press({act, 'Y'});  // another workstation saves NEW.RPC; ONE.RPC kept
  press({keys::escape});
  // Runs when the queued act is reached, after the run question is declined and before 'Y' answers
  // the save question. The first list therefore lacks NEW.RPC and the one after it has it.
  backend().actions.push_back([] { save_definition("NEW.RPC", {"B"}); });
  round();
  EXPECT_TRUE(fs::exists("ONE.RPC"));
  const auto shown = lists();
  ASSERT_GE(shown.size(), 2u);
  EXPECT_FALSE(listed(*shown.front(), "NEW.RPC"));
  EXPECT_TRUE(listed(*shown.back(), "NEW.RPC"));
  EXPECT_TRUE(listed(*shown.back(), "ONE.RPC"));
}

TEST_F(Usedef, EscapeAtSaveDefinitionKeepsTheFile) {
  save_definition("ONE.RPC", {"A"});
  press({keys::enter, 'N', keys::escape});  // not run; Escape at "  Save Definition"
  press({keys::escape});                    // the list again, left
  round();
  EXPECT_TRUE(fs::exists("ONE.RPC"));
  EXPECT_TRUE(backend().keys.empty());
  ASSERT_GE(lists().size(), 2u);
  EXPECT_TRUE(listed(*lists().back(), "ONE.RPC"));
}

TEST_F(Usedef, AFileThatIsNotADefinitionIsRefusedByName) {
  struct Case {
    const char* content;
    const char* problem;
  };
  // An unknown first character, a definition without its ~PAG part, and an empty file, for which
  // the test asks for no more than the file's name.
  for (const Case& c : {Case{"9~RDEX~RT1", "first character"}, Case{"1~RDEX~RT1~RT2", "~PAG"},
                        Case{"", "BAD.RPC"}}) {
    SCOPED_TRACE(c.content);
    backend().shown.clear();
    // The counter runs on from case to case, so one beep is measured against its value before the
    // round.
    const int beeps = backend().beeps;
    write_file("BAD.RPC", c.content);
    save_definition("GOOD.RPC", {"A"});
    // BAD.RPC sorts before GOOD.RPC, so Enter alone picks it; the timeout is used up between that
    // choice and the Escape that leaves the list.
    press({keys::enter, timeout, keys::escape});  // BAD.RPC (first listed), the list left
    round();
    const platform::Screen* refused = shown_with("BAD.RPC:");
    ASSERT_NE(refused, nullptr);
    EXPECT_NE(shown_with(c.problem), nullptr);
    EXPECT_EQ(backend().beeps, beeps + 1);
    EXPECT_EQ(shown_with("[  Review Report Description  ]"), nullptr);
    EXPECT_TRUE(listed(*lists().back(), "BAD.RPC"));
    // A refusal must leave the file as it was, byte for byte.
    EXPECT_EQ(read_file("BAD.RPC"), c.content);
    EXPECT_TRUE(control.exit);
  }
}

TEST_F(Usedef, ADefinitionDeletedElsewhereWhileTheListIsShown) {
  save_definition("ONE.RPC", {"A"});
  save_definition("TWO.RPC", {"B"});
  backend().actions.push_back([] { fs::remove("ONE.RPC"); });
  // The removal comes before Enter, so the choice falls on a name that is still on screen but no
  // longer in the folder.
  press({act, keys::enter, timeout, keys::escape});
  round();
  EXPECT_NE(shown_with("ONE.RPC: deleted by another workstation"), nullptr);
  EXPECT_FALSE(listed(*lists().back(), "ONE.RPC"));
  EXPECT_TRUE(listed(*lists().back(), "TWO.RPC"));
  EXPECT_TRUE(control.exit);
}

TEST_F(Usedef, OnlyTheVersionShownIsDeleted) {
  struct Case {
    std::function<void()> meanwhile;
    const char* message;
    bool exists;
  };
  // In the first case the file is replaced after it was loaded and must survive the deletion; in
  // the second it is already gone, which has a message of its own.
  const Case cases[] = {
      {[] { save_definition("ONE.RPC", {"A"}, "REPLACED"); },
       "ONE.RPC: changed by another workstation since it was loaded;", true},
      {[] { fs::remove("ONE.RPC"); }, "ONE.RPC: already deleted by another workstation", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    backend().shown.clear();
    // Written anew for each case, since the one before leaves ONE.RPC replaced or missing.
    save_definition("ONE.RPC", {"A"}, "SHOWN");
    // Keeps the list from running empty when ONE.RPC is gone, so there is still a list for the
    // final Escape to leave.
    save_definition("TWO.RPC", {"B"});
    backend().actions.push_back(c.meanwhile);
    // Enter loads ONE.RPC, the first 'N' declines the run, act changes the folder while the save
    // question is open, and the second 'N' asks for the deletion.
    press({keys::enter, 'N', act, 'N', timeout, keys::escape});
    round();
    EXPECT_NE(shown_with(c.message), nullptr);
    EXPECT_EQ(fs::exists("ONE.RPC"), c.exists);
    EXPECT_TRUE(fs::exists("TWO.RPC"));
    EXPECT_TRUE(backend().keys.empty());
  }
}

}  // namespace
}  // namespace kaveld::saved
