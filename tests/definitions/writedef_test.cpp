// The save dialogue _WRITEDEF (the name prompt, a refused name, cancelling, replacing a
// file, a state the file cannot hold) and the loading screen of _READDEF.
#include "definitions/writedef.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "definitions/definition_state.h"
#include "platform/screen/colors.h"
#include "platform/screen/keys.h"
#include "support/test_support.h"
#include "ui/dialogue_runtime.h"

namespace kaveld::definitions {
namespace {

namespace fs = std::filesystem;
namespace keys = platform::keys;
using kaveld::testing::read_file;
using kaveld::testing::write_file;
using ui::testing::DialogueRuntime;
using ui::testing::text_at;

// Lets the checks name a colour the way the configuration writes it and compare the result with a
// cell's attribute.
std::uint8_t attr(std::string_view color) {
  return platform::ColorSetting::parse_pair(color, 0);
}

// Whether any row of the screen holds the text.
bool shows(const platform::Screen& screen, std::string_view text) {
  // max_row is itself a row, hence the <=. A text that runs over from one row to the next is not
  // found.
  for (int row = 0; row <= platform::Screen::max_row; ++row)
    if (screen.row_text(row).find(text) != std::string::npos) return true;
  return false;
}

// Keys are queued first, then the dialogue runs through them in one call, and the test looks at
// the folder and the kept screens afterwards.
class SaveDialogue : public ::testing::Test {
 protected:
  void SetUp() override {
    def = testing::one_table();
    config.frame.plogo = "ACME REPORTS";
    config.frame.c_base = "GR+/B,W+/R";
    config.frame.c_back = "W/R";
    config.frame.c_logo = "W+/B";
  }
  // The cast keeps a character above 127 from becoming a negative key code. type and press append
  // to the same queue, so the order of the calls is the order of the keys.
  void type(std::string_view text) {
    for (char c : text) d.backend().keys.push_back(static_cast<unsigned char>(c));
  }
  void press(std::vector<int> codes) {
    for (int code : codes) d.backend().keys.push_back(code);
  }
  std::string fixture_bytes() {
    return read_file(kaveld::testing::fixture("definitions/ONETABLE.RPC"));
  }
  // The files of the scratch folder, by name.
  std::vector<std::string> files() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(d.dir())) names.push_back(e.path().filename());
    // A directory iterator promises no order, so the names are sorted before they are compared
    // with a list.
    std::sort(names.begin(), names.end());
    return names;
  }

  DialogueRuntime d;
  engine::ReportConfig config;
  engine::ReportDefinition def;
  engine::ReportControl control;
  // Built from the members above, so it has to stay declared after them: members are initialised
  // in the order of declaration. Tests change def after this point and the dialogue sees the
  // change.
  engine::ReportContext context{d.runtime(), d.toolkit(), config, def, control};
};

TEST_F(SaveDialogue, SavesUnderTheTypedNameInUpperCase) {
  type("sales");
  press({keys::enter});
  EXPECT_EQ(writedef(context), " ");
  EXPECT_EQ(files(), std::vector<std::string>{"SALES.RPC"});
  // Checks the whole path from state to file: the state from one_table must come out as the exact
  // bytes of the fixture.
  EXPECT_EQ(read_file(d.dir() / "SALES.RPC"), fixture_bytes());

  const platform::Screen& prompt = d.waited_on();
  // 33 blanks and six letters make the 39 characters compared, so the check stops in the middle of
  // the product name.
  EXPECT_EQ(prompt.row_text(0).substr(0, 39), std::string(33, ' ') + "ACME R");
  EXPECT_EQ(prompt.row_text(1),
            std::string(25, ' ') + "[  Save Report Definition  ]" + std::string(27, ' '));
  EXPECT_EQ(prompt.cell(1, 0).attr, attr("GR+/B"));
  // 18 blanks, 42 characters of hint and 20 blanks fill the 80 columns; the hint therefore starts
  // in column 18, where the next test looks for it.
  EXPECT_EQ(
      prompt.row_text(24),
      std::string(18, ' ') + "Enter Report Name Without .RP(x) Extension" + std::string(20, ' '));
  EXPECT_EQ(prompt.cell(24, 0).attr, attr("GR+/B"));
  EXPECT_TRUE(shows(prompt, "Report Name"));
}

// One call of writedef takes both names. That OK.RPC is the sole file shows that the refused name
// left nothing behind.
TEST_F(SaveDialogue, NameWithAPointIsAskedAgainWithTheHintBlinking) {
  type("a.b");
  press({keys::enter});
  type("ok");
  press({keys::enter});
  writedef(context);
  EXPECT_EQ(files(), std::vector<std::string>{"OK.RPC"});
  const platform::Screen& again = d.waited_on();
  EXPECT_EQ(again.cell(24, 18).attr, attr("N*/BG"));
  EXPECT_EQ(text_at(again, 24, 18, 42), "Enter Report Name Without .RP(x) Extension");
}

// A "/" would reach into another folder: refused like a point.
TEST_F(SaveDialogue, NameWithASlashIsAskedAgain) {
  // The folder has to exist: without it a name taken as a path would fail to open anyway, and the
  // test would pass for the wrong reason.
  fs::create_directory(d.dir() / "SUB");
  type("sub/x");
  press({keys::enter});
  // Leaves the prompt that comes back after the refusal.
  press({keys::escape});
  writedef(context);
  EXPECT_EQ(files(), std::vector<std::string>{"SUB"});
  EXPECT_TRUE(fs::is_empty(d.dir() / "SUB"));
}

TEST_F(SaveDialogue, BlankNameOrEscapeCancelsTheSave) {
  // Enter on an empty name, Enter on blanks, Escape after a letter, and Escape at once.
  const std::vector<std::vector<int>> endings = {
      {keys::enter},
      {' ', ' ', keys::enter},
      {'x', keys::escape},
      {keys::escape},
  };
  for (const auto& keys_pressed : endings) {
    press(keys_pressed);
    EXPECT_EQ(writedef(context), " ");
    EXPECT_TRUE(files().empty());
    // An empty queue shows that the dialogue read the whole ending, so no key is left over for the
    // next round.
    EXPECT_TRUE(d.backend().keys.empty());
  }
}

// The file on disk has a lower-case name and the typed one is upper case, so the lookup has to
// ignore case. After the replacement the old spelling remains and no second file appears.
TEST_F(SaveDialogue, ReplacesAnExistingFileOnlyAfterYes) {
  write_file(d.dir() / "sales.rpc", "old");
  type("SALES");
  // Enter ends the name and Escape turns the replacement down, which must leave the old content
  // alone.
  press({keys::enter, keys::escape});
  writedef(context);
  EXPECT_EQ(read_file(d.dir() / "sales.rpc"), "old");
  const platform::Screen& question = d.waited_on();
  EXPECT_EQ(text_at(question, 12, 23, 31), "  File Already Exits - Replace?");
  EXPECT_EQ(question.row_text(2), std::string(80, ' '));

  type("SALES");
  // The second Enter takes the answer the question opens on, which is yes.
  press({keys::enter, keys::enter});
  writedef(context);
  EXPECT_EQ(files(), std::vector<std::string>{"sales.rpc"});
  EXPECT_EQ(read_file(d.dir() / "sales.rpc"), fixture_bytes());
}

TEST_F(SaveDialogue, StateTheFileCannotHoldIsNotSaved) {
  // Index 1 is the second heading, and the message counts from one: "entry 2".
  def.fldesc_01[1] = "NAME, FIRST";
  // No name is typed, as this Enter is for the message.
  press({keys::enter});
  writedef(context);
  EXPECT_TRUE(files().empty());
  const platform::Screen& message = d.waited_on();
  EXPECT_TRUE(shows(message, "The definition cannot be saved:"));
  EXPECT_TRUE(shows(message, "the primary headings: entry 2, \"NAME, FIRST\", holds a \",\""));
  // The state is checked before a name is asked for, so the user does not type one in vain.
  EXPECT_FALSE(shows(message, "Report Name"));
}

TEST_F(SaveDialogue, FileThatCannotBeWrittenIsReported) {
  // A folder holding the name makes opening the file for writing fail, whatever rights the user
  // running the test has.
  fs::create_directory(d.dir() / "X.RPC");
  type("X");
  press({keys::enter, keys::enter});
  writedef(context);
  EXPECT_TRUE(fs::is_directory(d.dir() / "X.RPC"));
  EXPECT_TRUE(shows(d.waited_on(), "The definition was not saved:"));
  EXPECT_TRUE(shows(d.waited_on(), "X.RPC"));
}

TEST_F(SaveDialogue, LoadingShowsItsLineAndLoads) {
  write_file(d.dir() / "SALES.RPC", fixture_bytes());
  // Emptied first, so that the members compared below can come from nowhere but the file.
  def = engine::ReportDefinition{};
  ASSERT_TRUE(readdef(context, "SALES.RPC").ok());
  EXPECT_EQ(testing::saved_members(def), testing::saved_members(testing::one_table()));
  // The loading line is still on the current screen after readdef returns. Its check covers 22
  // blanks and 35 characters, 57 in all.
  const platform::Screen& screen = d.screen();
  EXPECT_EQ(screen.row_text(12).substr(0, 57),
            std::string(22, ' ') + "L o a d i n g   D e f i n i t i o n");
  EXPECT_EQ(screen.cell(12, 22).attr, attr("R*/N"));
  EXPECT_FALSE(screen.cursor_visible());
}

TEST_F(SaveDialogue, MalformedFileIsShownAndLoadsNothing) {
  std::string bad = fixture_bytes();
  bad[0] = '7';
  write_file(d.dir() / "BAD.RPC", bad);
  // A state unlike both the file and the defaults, so a partial load or a reset would show in the
  // comparison.
  const engine::ReportDefinition before = testing::relational_two();
  def = before;
  const platform::Status r = readdef(context, "BAD.RPC");
  EXPECT_EQ(r.message(),
            "BAD.RPC: not a report definition: its first character, \"7\", is not \"1\", \"2\" or "
            "\"3\"");
  EXPECT_EQ(testing::saved_members(def), testing::saved_members(before));
  const platform::Screen& message = d.waited_on();
  EXPECT_TRUE(shows(message, "BAD.RPC: not a report definition: its first character, \"7\","));
  // The last key read is a timed one, so the message goes away even when no key is pressed.
  EXPECT_EQ(d.backend().reads.back(), std::make_pair(platform::KeyWait::timed, 7.0));
}

}  // namespace
}  // namespace kaveld::definitions
