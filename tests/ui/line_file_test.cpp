// The viewer's file: where lines start and end reading on, and that moving back finds
// exactly the starts that reading on found, for ordinary text and for the odd bytes a file
// may hold (bare line feeds, a carriage return without a line feed, runs of carriage
// returns, bytes of value 0), across the reader's block boundaries.
#include "ui/line_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace kaveld::ui {
namespace {

using std::string_literals::operator""s;

struct Line {
  std::int64_t start;
  std::string text;
  friend bool operator==(const Line&, const Line&) = default;
};

std::ostream& operator<<(std::ostream& out, const Line& line) {
  return out << "{" << line.start << ", \"" << line.text << "\"}";
}

class LineFileTest : public ::testing::Test {
 protected:
  void open(const std::string& bytes) {
    kaveld::testing::write_file(dir_ / "file.txt", bytes);
    ASSERT_TRUE(file_.open(dir_ / "file.txt"));
  }
  // Every line from the start, the last one (the read that reached the end) included.
  std::vector<Line> lines_forwards() {
    std::vector<Line> lines;
    std::int64_t pos = 0;
    for (;;) {
      LineFile::Line line = file_.read_line(pos);
      lines.push_back({pos, line.text});
      if (line.last) return lines;
      EXPECT_GT(line.next, pos);
      pos = line.next;
    }
  }

  kaveld::testing::ScratchDir dir_;
  LineFile file_;
};

struct Case {
  std::string bytes;
  std::vector<Line> lines;
  std::int64_t last_text_line;  // where moving back from the end of the file arrives
};

TEST_F(LineFileTest, LinesEndAtACarriageReturnAndTheByteAfterItIsSkipped) {
  const std::vector<Case> cases = {
      {"", {{0, ""}}, 0},
      {"A\r\nB\r\n", {{0, "A"}, {3, "B"}, {6, ""}}, 3},
      {"A\r\nB", {{0, "A"}, {3, "B"}}, 3},
      {"A\r\nBCD", {{0, "A"}, {3, "BCD"}}, 3},
      {"XY\r\nZ", {{0, "XY"}, {4, "Z"}}, 4},
      {"\r\n\r\nX", {{0, ""}, {2, ""}, {4, "X"}}, 4},
      {"A\r\n\r\n", {{0, "A"}, {3, ""}, {5, ""}}, 3},
      {"A\r", {{0, "A"}, {3, ""}}, 0},
      // A carriage return without a line feed still skips one byte.
      {"A\rxB\rxC", {{0, "A"}, {3, "B"}, {6, "C"}}, 6},
      // Line feeds alone do not end lines: a file from a system that ends lines so is one.
      {"a\nb\nc", {{0, "a\nb\nc"}}, 0},
      {"a\nb\nc\n", {{0, "a\nb\nc\n"}}, 0},
      // In a run of carriage returns every second one is the skipped byte.
      {"\r\r\r\r", {{0, ""}, {2, ""}, {4, ""}}, 2},
      {"\r\r\rX", {{0, ""}, {2, ""}, {4, ""}}, 2},
      {"A\r\r\nB", {{0, "A"}, {3, "\nB"}}, 3},
      {"Q\r\r\rZ", {{0, "Q"}, {3, ""}, {5, ""}}, 3},
      // Reading stops at a byte of value 0; the line still ends at its carriage return.
      {"AB\0CD\r\nE"s, {{0, "AB"}, {7, "E"}}, 7},
      {"\0\r\n\0"s, {{0, ""}, {3, ""}}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.bytes));
    open(c.bytes);
    EXPECT_EQ(lines_forwards(), c.lines);
    EXPECT_EQ(file_.line_start_before(file_.size(), false), c.last_text_line);
    for (std::size_t i = 1; i < c.lines.size(); ++i) {
      EXPECT_EQ(file_.line_start_before(c.lines[i].start, true), c.lines[i - 1].start);
      EXPECT_EQ(file_.line_start_before(c.lines[i].start, false), c.lines[i - 1].start);
    }
    EXPECT_EQ(file_.line_start_before(0, true), 0);
  }
}

// Files larger than the reader's blocks: long lines, long runs of carriage returns and
// line ends that straddle a block's edge. Moving back from the end of the file and then
// line by line must meet every start that reading on met, in reverse.
TEST_F(LineFileTest, MovingBackRetracesReadingOnAcrossBlocks) {
  std::string mixed;
  for (int i = 0; i < 3000; ++i) {
    mixed += std::string(static_cast<std::size_t>(i % 97), static_cast<char>('a' + i % 26));
    mixed += i % 11 == 0 ? "\r\n\r\n" : i % 13 == 0 ? "\rx" : "\r\n";
  }
  const std::vector<std::string> files = {
      std::string(40000, 'a') + "\r\n" + std::string(20000, 'b') + "\r\nc",
      std::string(16383, 'a') + "\r\nb\r\n",
      std::string(16382, 'a') + "\r\nb",
      "Q" + std::string(40000, '\r') + "Z",
      std::string(40001, '\r') + "Z\r\nY",
      std::string(20000, 'x') + std::string(30000, '\n') + "\r\nend",
      mixed,
  };
  for (const std::string& bytes : files) {
    SCOPED_TRACE(bytes.size());
    open(bytes);
    const std::vector<Line> lines = lines_forwards();
    ASSERT_GT(lines.size(), 1u);
    // The end of the file leads back to the last line that holds text.
    std::size_t i = lines.size() - 1;
    if (lines[i].start >= file_.size()) --i;
    std::int64_t pos = file_.line_start_before(file_.size(), false);
    EXPECT_EQ(pos, lines[i].start);
    while (i > 0) {
      pos = file_.line_start_before(pos, i % 2 == 0);
      ASSERT_EQ(pos, lines[--i].start);
    }
  }
}

TEST_F(LineFileTest, AVeryLongLineKeepsItsFirstBytesAndEndsWhereItsCarriageReturnIs) {
  const std::string line(100000, 'x');
  open(line + "\r\nnext");
  LineFile::Line first = file_.read_line(0);
  EXPECT_EQ(first.text, std::string(LineFile::text_limit, 'x'));
  EXPECT_FALSE(first.last);
  EXPECT_EQ(first.next, 100002);
  EXPECT_EQ(file_.read_line(first.next).text, "next");
}

TEST_F(LineFileTest, OnlyARegularFileOpens) {
  EXPECT_FALSE(file_.open(dir_.path()));
  EXPECT_FALSE(file_.open(dir_ / "missing.txt"));
  EXPECT_FALSE(file_.is_open());
}

}  // namespace
}  // namespace kaveld::ui
