// Label files: the bytes a new file and a save write, byte for byte against files built by
// hand in the shared layout; reading them back (a tall label's lines past the end of a new
// file too); files that are no label files refused, naming the file, with nothing loaded;
// the folder's label files found in any letter case; names that leave the folder refused.
#include "labels/label_file.h"
#include "platform/base/text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/test_support.h"
#include "ui/in_dir.h"
#include "ui/screen_frame.h"

namespace kaveld::labels {
namespace {

namespace fs = std::filesystem;
using kaveld::testing::read_file;
using kaveld::testing::write_file;

// A label file built by hand: the remark, the six dimensions each with a zero byte, the
// lines each padded to 60, a final blank; `size` bytes in all (at least 1034).
std::string hand_built(const int (&dims)[6], const std::vector<std::string>& lines,
                       std::size_t size = 1034) {
  std::string bytes = " " + std::string(60, 'r');  // a remark another program wrote
  for (const int d : dims) {
    bytes += static_cast<char>(d);
    bytes += '\0';
  }
  for (const std::string& line : lines) bytes += line + std::string(60 - line.size(), ' ');
  bytes.resize(size, ' ');
  return bytes;
}

class LabelFile : public ::testing::Test {
 protected:
  ui::testing::InScratchDir dir;
};

TEST_F(LabelFile, NewFileHasTheCurrentDimensionsAndBlankLines) {
  LabelLayout layout;
  layout.dims = cheshire_preset.dims;
  layout.line(1) = "NAME";  // a new file holds no lines, whatever the layout has
  ASSERT_TRUE(mklabel("TEST.lbl", layout));
  std::string expected = hand_built({5, 32, 0, 1, 2, 3}, {});
  expected.replace(1, 60, std::string(60, ' '));
  EXPECT_EQ(read_file("TEST.lbl"), expected);

  LabelLayout read;
  ASSERT_TRUE(read_lbl("TEST.lbl", read));
  EXPECT_EQ(read.dims, cheshire_preset.dims);
  for (int k = 1; k <= max_label_lines; ++k) EXPECT_EQ(read.line(k), std::string(60, ' '));

  // An existing file is left as it is.
  write_file("OLD.lbl", "not touched");
  EXPECT_TRUE(mklabel("OLD.lbl", layout));
  EXPECT_EQ(read_file("OLD.lbl"), "not touched");
}

TEST_F(LabelFile, SaveSetsDimensionsAndLinesAndKeepsTheOtherBytes) {
  write_file("ADDR.LBL", hand_built({5, 35, 0, 1, 0, 1}, {"OLD1", "OLD2", "OLD3", "OLD4", "OLD5",
                                                          "SIXTH LINE, PAST THE HEIGHT"}));
  LabelLayout layout;
  layout.dims = {3, 40, 2, 1, 0, 1};
  layout.line(1) = "trim(FIRST)+' '+LAST";
  layout.line(2) = "STREET";
  layout.line(3) = "CITY";
  layout.line(4) = "NOT WRITTEN: PAST THE HEIGHT";
  ASSERT_TRUE(write_lbl("ADDR.LBL", layout));
  EXPECT_EQ(read_file("ADDR.LBL"),
            hand_built({3, 40, 2, 1, 0, 1}, {"trim(FIRST)+' '+LAST", "STREET", "CITY", "OLD4",
                                             "OLD5", "SIXTH LINE, PAST THE HEIGHT"}));
  // No temporary file is left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1);

  LabelLayout read;
  ASSERT_TRUE(read_lbl("ADDR.LBL", read));
  EXPECT_EQ(read.dims, layout.dims);
  EXPECT_EQ(read.line(1), "trim(FIRST)+' '+LAST" + std::string(40, ' '));
  EXPECT_EQ(read.line(3), "CITY" + std::string(56, ' '));
  EXPECT_EQ(read.line(4), std::string(60, ' '));  // past the height: blank

  // A file that is not there stays so.
  const LabelFileResult missing = write_lbl("NONE.lbl", layout);
  EXPECT_FALSE(missing);
  EXPECT_TRUE(missing.missing);
  EXPECT_FALSE(fs::exists("NONE.lbl"));
}

TEST_F(LabelFile, TallLabelLinesLieBeyondTheNewFileAndSurvive) {
  LabelLayout layout;
  ASSERT_TRUE(mklabel("TALL.lbl", layout));
  layout.dims.height = 20;
  for (int k = 1; k <= 20; ++k) layout.line(k) = "'LINE " + std::to_string(k) + "'";
  ASSERT_TRUE(write_lbl("TALL.lbl", layout));
  const std::string bytes = read_file("TALL.lbl");
  ASSERT_EQ(bytes.size(), size_needed(20));
  EXPECT_EQ(bytes.size(), 13u + 60 * 20 + 60);
  EXPECT_EQ(bytes.substr(13 + 60 * 17, 9), "'LINE 17'");  // offset 1033: the old last byte
  EXPECT_EQ(bytes.substr(13 + 60 * 20, 9), "'LINE 20'");

  LabelLayout read;
  ASSERT_TRUE(read_lbl("TALL.lbl", read));
  EXPECT_EQ(read.dims.height, 20);
  for (int k = 17; k <= 20; ++k)
    EXPECT_EQ(platform::trim(read.line(k)), "'LINE " + std::to_string(k) + "'") << k;
}

TEST_F(LabelFile, ReadsOnlyTheFirstByteOfEachDimension) {
  std::string bytes = hand_built({4, 30, 1, 2, 3, 2}, {"A", "B", "C", "D"});
  bytes[62] = '\x01';  // a second byte another program left set
  write_file("ODD.LBL", bytes);
  LabelLayout read;
  ASSERT_TRUE(read_lbl("ODD.LBL", read));
  EXPECT_EQ(read.dims, (Dimensions{4, 30, 1, 2, 3, 2}));
}

TEST_F(LabelFile, WhatIsNoLabelFileIsRefusedAndNothingLoads) {
  struct Case {
    const char* what;
    std::string bytes;
    const char* problem;
  };
  const Case cases[] = {
      {"empty", "", "not a label file (0 bytes)"},
      {"a text", std::string(2000, 'x'), "not a label file: a label height of 120"},
      {"height 0", hand_built({0, 35, 0, 1, 0, 1}, {}), "a label height of 0"},
      {"height 25", hand_built({25, 35, 0, 1, 0, 1}, {}, 2000), "a label height of 25"},
      {"width 0", hand_built({5, 0, 0, 1, 0, 1}, {}), "a label width of 0"},
      {"width 61", hand_built({5, 61, 0, 1, 0, 1}, {}), "a label width of 61"},
      {"none across", hand_built({5, 35, 0, 1, 0, 0}, {}), "no labels across"},
      {"short for its height", hand_built({20, 35, 0, 1, 0, 1}, {}),
       "too short for its 20 lines (1034 bytes, 1273 needed)"},
      {"cut short", hand_built({5, 35, 0, 1, 0, 1}, {}).substr(0, 300),
       "too short for its 5 lines (300 bytes, 373 needed)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write_file("BAD.lbl", c.bytes);
    LabelLayout layout;
    layout.line(1) = "KEPT";
    const LabelFileResult read = read_lbl("BAD.lbl", layout);
    EXPECT_FALSE(read);
    EXPECT_EQ(read.message().rfind("BAD.lbl: ", 0), 0u) << read.message();
    EXPECT_NE(read.message().find(c.problem), std::string::npos) << read.message();
    EXPECT_EQ(layout.line(1), "KEPT");
    EXPECT_EQ(layout.dims, Dimensions{});
  }
  LabelLayout layout;
  const LabelFileResult missing = read_lbl("NOWHERE.lbl", layout);
  EXPECT_TRUE(missing.missing);
  EXPECT_EQ(missing.message(), "NOWHERE.lbl: no such label file");
}

TEST_F(LabelFile, ReadOnlyFileLoads) {
  write_file("SHARE.LBL", hand_built({3, 20, 0, 1, 0, 1}, {"NAME"}));
  fs::permissions("SHARE.LBL", fs::perms::owner_read | fs::perms::group_read);
  LabelLayout read;
  EXPECT_TRUE(read_lbl("SHARE.LBL", read));
  EXPECT_EQ(platform::trim(read.line(1)), "NAME");
}

TEST_F(LabelFile, FolderListsLabelFilesInAnyCaseSorted) {
  for (const char* name : {"b.lbl", "A.LBL", "C.Lbl", "NOTES.TXT", "LBL", "X.lblx"})
    write_file(name, "");
  fs::create_directory("D.LBL");
  EXPECT_EQ(label_files(), (std::vector<std::string>{"A.LBL", "C.Lbl", "b.lbl"}));
  EXPECT_EQ(existing_spelling("a.lbl"), "A.LBL");
  EXPECT_EQ(existing_spelling("NEW.lbl"), "NEW.lbl");
}

TEST(LabelFileName, OnlyNamesOfTheCurrentFolder) {
  const std::pair<const char*, bool> cases[] = {
      {"ADDRESS", true}, {"A.B", true},    {"", false},   {"../ETC", false},
      {"SUB/X", false},  {"C:\\X", false}, {"..", false}, {"A..B", false},
  };
  for (const auto& [name, plain] : cases) EXPECT_EQ(plain_file_name(name), plain) << name;
}

}  // namespace
}  // namespace kaveld::labels
