// The change-directory dialogue: its window and field, the confirmation, a directory that
// can and one that cannot be entered, and the ways of leaving without a change.
#include "ui/fulldir.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <string>

#include "platform/screen/keys.h"
#include "ui/dialogue_runtime.h"
#include "ui/dialogue_tables.h"

namespace kaveld::ui {
namespace {

namespace fs = std::filesystem;
namespace keys = platform::keys;
using platform::Screen;
using testing::text_at;

class Fulldir : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directory(d.dir() / "reports");
    start_ = fs::current_path();
    d.toolkit().settings().c_base = "W+/B,N/W";
    // A table in area 1: the dialogue works in another area and comes back to it.
    testing::make_table(d.runtime(), "T.DBF", {{"N", 'N', 3, 0}}, {});
  }
  bool run(const std::string& typed, std::deque<int> then) {
    d.backend().keys.assign(typed.begin(), typed.end());
    d.backend().keys.insert(d.backend().keys.end(), then.begin(), then.end());
    return fulldir(d.runtime(), d.toolkit());
  }
  void expect_left_as_found() {
    EXPECT_TRUE(d.backend().keys.empty());
    EXPECT_TRUE(d.screen_as_before());
    EXPECT_TRUE(d.screen().cursor_visible());
    EXPECT_EQ(d.runtime().areas().selected(), 1);
  }
  testing::DialogueRuntime d;
  fs::path start_;
};

TEST_F(Fulldir, ChangesToADirectoryThatExists) {
  EXPECT_TRUE(run("reports", {keys::enter, keys::enter}));
  EXPECT_EQ(fs::current_path(), fs::canonical(start_ / "reports"));
  const Screen& asked = d.waited_on(1);
  EXPECT_EQ(asked.cell(10, 10).ch, 0xDA);
  EXPECT_EQ(asked.cell(10, 10).attr, 0x1F);  // c_base W+/B
  EXPECT_EQ(asked.cell(15, 70).ch, 0xD9);
  EXPECT_EQ(text_at(asked, 11, 12, 24), "Directory to change to :");
  EXPECT_EQ(text_at(asked, 12, 12, 50), "reports" + std::string(43, ' '));
  EXPECT_EQ(asked.cell(12, 61).attr, 0x70);  // the field: N/W, 50 wide
  EXPECT_EQ(asked.cell(12, 62).attr, 0x1F);
  EXPECT_EQ(text_at(asked, 14, 12, 28), "[ Escape to cancel request ]");
  EXPECT_TRUE(asked.cursor_visible());
  const Screen& confirm = d.waited_on();
  EXPECT_EQ(confirm.cell(11, 24).ch, 0xDA);
  EXPECT_EQ(text_at(confirm, 12, 25, 28), "Change directory to: reports");
  expect_left_as_found();
  EXPECT_EQ(d.console().setcolor(), "W+/B,N/W,N,N,N/W");
}

TEST_F(Fulldir, DirectoryThatCannotBeEnteredIsReported) {
  EXPECT_FALSE(run("  nowhere", {keys::enter, keys::enter, 'x'}));
  EXPECT_EQ(fs::current_path(), start_);
  const Screen& s = d.waited_on();
  EXPECT_NE(s.row_text(9).find("Unable to change to nowhere"), std::string::npos);
  expect_left_as_found();
}

TEST_F(Fulldir, LeavesWithoutAChange) {
  struct Case {
    const char* typed;
    std::deque<int> then;
  };
  const Case cases[] = {
      {"reports", {keys::escape}},                           // Escape at the field
      {"", {keys::enter}},                                   // nothing typed
      {"reports", {keys::enter, keys::right, keys::enter}},  // NO
      {"reports", {keys::enter, keys::escape}},              // Escape at the prompt
  };
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    SCOPED_TRACE(k);
    EXPECT_FALSE(run(cases[k].typed, cases[k].then));
    EXPECT_EQ(fs::current_path(), start_);
    expect_left_as_found();
  }
}

}  // namespace
}  // namespace kaveld::ui
