// The text file viewer: its window, what each key shows, the end of the file with and
// without a final line end, sideways moves, and the files it refuses.
#include "ui/fileread.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/screen/keys.h"
#include "support/test_support.h"
#include "ui/in_dir.h"
#include "ui/recording_backend.h"

namespace kaveld::ui {
namespace {

namespace keys = platform::keys;
using platform::Screen;
using testing::text_at;

// Runs the viewer on scripted keys and compares the screens it showed while waiting for them. A
// test builds the file's bytes, often from FileLine entries, queues the keys and calls fileread;
// WaitRecorder keeps the screen at each wait, so index 0 is the view before any key and index i
// the view after i keys. In the Fileread fixture, area cuts the text rows out of a screen and page
// works out what they should hold for a given top line and sideways offset. The FilereadAsking
// fixture runs the form of fileread that first asks for a name.
constexpr std::uint8_t popcol_standard = 0x30;  // N/BG

// The viewer's layout worked out from the window's corners. Between the frame's top and bottom
// rows come the text rows, a rule and a legend, hence the 3 taken off in rows(). For help_window
// that is 22 - 3 - 3 = 16 rows, from row 4 to row 19, with the rule on row 20 and the legend on
// row 21; the width is 77 - 2 - 1 = 74.
struct Window {
  int top, left, bottom, right;
  int first_row() const { return top + 1; }
  int rows() const { return bottom - top - 3; }
  int col() const { return left + 1; }
  int width() const { return right - left - 1; }
};
constexpr Window help_window{3, 2, 22, 77};
constexpr Window report_window{2, 2, 22, 78};
constexpr Window small_window{5, 10, 11, 40};  // 3 rows of 29

// The screen at every key the viewer waited for: the first before any key.
class WaitRecorder : public testing::RecordingBackend {
 public:
  std::vector<Screen> at_waits;
  int read_key(platform::KeyWait how, double seconds) override {
    // Polls are left out, since they do not stand for a key the viewer waited on; counting them
    // would shift the indexes the tests use. The screen is copied before the key is handed over,
    // so it shows the result of the keys before this one.
    if (how != platform::KeyWait::poll && !shown.empty()) at_waits.push_back(shown.back());
    return RecordingBackend::read_key(how, seconds);
  }
};

// A line of the file: its text and what ends it ("" for none).
struct FileLine {
  std::string text;
  std::string end = "\r\n";
};

std::string file_bytes(const std::vector<FileLine>& lines) {
  std::string bytes;
  for (const FileLine& line : lines) bytes += line.text + line.end;
  return bytes;
}

// Lines "Line 1", "Line 2", ... with every third one empty, each ended by CR LF except the
// last, which has no line end unless `final_end`.
std::vector<FileLine> numbered(int n, bool final_end = false) {
  std::vector<FileLine> lines;
  for (int i = 1; i <= n; ++i) lines.push_back({i % 3 == 0 ? "" : "Line " + std::to_string(i)});
  if (!final_end) lines.back().end = "";
  return lines;
}

class Fileread : public ::testing::Test {
 protected:
  void SetUp() override {
    screen().fill(0, 0, Screen::max_row, Screen::max_col, '.', 0x1E);
    console_.setcolor("W/B,GR+/R");
    toolkit_.initsup();
    // Saved after initsup, so that whatever the toolkit's start leaves on the screen counts as the
    // state the viewer must restore.
    before_ = screen().save(0, 0, 24, 79);
  }
  Screen& screen() { return console_.screen(); }
  bool screen_as_before() { return screen().save(0, 0, 24, 79) == before_; }

  // Views the bytes as "view.txt" with the keys, then Escape; the screens waited on.
  std::vector<Screen> view(const std::string& bytes, std::deque<int> keys, Window w = help_window) {
    kaveld::testing::write_file(dir_.path() / "view.txt", bytes);
    // The parameter hides the namespace of the same name for ordinary use, but a name in front of
    // :: is looked up among namespaces and types only, so keys::escape still means the constant.
    // The added Escape makes the result one screen longer than the list of keys passed in.
    keys.push_back(keys::escape);
    backend_.keys = keys;
    backend_.at_waits.clear();
    EXPECT_EQ(fileread(toolkit_, w.top, w.left, w.bottom, w.right, "view.txt"),
              FilereadResult::done);
    EXPECT_TRUE(screen_as_before());
    EXPECT_TRUE(screen().cursor_visible());
    // One wait for each key: a key left unread, or a wait beyond the last key, would break the
    // match between index and key.
    EXPECT_EQ(backend_.at_waits.size(), keys.size());
    return backend_.at_waits;
  }

  // The rows of the text area as shown.
  static std::vector<std::string> area(const Screen& s, Window w = help_window) {
    std::vector<std::string> rows;
    for (int r = 0; r < w.rows(); ++r)
      rows.push_back(text_at(s, w.first_row() + r, w.col(), w.width()));
    return rows;
  }
  // What the area shows with `lines[first]` on its top row at a horizontal offset.
  static std::vector<std::string> page(const std::vector<std::string>& lines, std::size_t first,
                                       Window w = help_window, std::size_t offset = 1) {
    std::vector<std::string> rows;
    const auto width = static_cast<std::size_t>(w.width());
    for (std::size_t i = first; i < first + static_cast<std::size_t>(w.rows()); ++i) {
      // Rows past the last line are expected blank.
      std::string text = i < lines.size() ? lines[i] : "";
      // The offset counts from 1, so offset 6 drops five characters. The size is tested first
      // because substr throws when it starts beyond the end: "short" at offset 11 must give a
      // blank row.
      text = text.size() >= offset ? text.substr(offset - 1) : "";
      text.resize(width, ' ');
      rows.push_back(text.substr(0, width));
    }
    return rows;
  }
  static std::vector<std::string> texts(const std::vector<FileLine>& lines) {
    std::vector<std::string> out;
    for (const FileLine& line : lines) out.push_back(line.text);
    return out;
  }

  // The order of these members matters. The scratch folder becomes the current directory before
  // the toolkit is built and is left last, and each of the console and the toolkit is built on the
  // member before it.
  testing::InScratchDir dir_;
  WaitRecorder backend_;
  platform::Console console_{backend_};
  Toolkit toolkit_{console_};
  std::string before_;
};

TEST_F(Fileread, WindowFrameRuleTitleLegendAndTextArea) {
  struct Case {
    Window w;
    int first_row, rows, col, width;
  };
  // The expected places are written out as numbers and not taken from Window, so they also check
  // its arithmetic.
  for (const Case& c : {Case{help_window, 4, 16, 3, 74}, Case{report_window, 3, 17, 3, 75}}) {
    SCOPED_TRACE(c.w.right);
    std::vector<FileLine> lines;
    // Lines of 80 characters are longer than either area is wide, and each has its own letter up
    // to the 26th, so a row out of place or text running over the frame shows at once.
    for (int i = 0; i < 30; ++i)
      lines.push_back({std::string(80, static_cast<char>('A' + i % 26))});
    const std::vector<Screen> shown = view(file_bytes(lines), {}, c.w);
    const Screen& s = shown[0];
    const Window w = c.w;
    EXPECT_EQ(s.cell(w.top, w.left).ch, 0xDA);
    EXPECT_EQ(s.cell(w.top, w.right).ch, 0xBF);
    EXPECT_EQ(s.cell(w.bottom, w.left).ch, 0xC0);
    EXPECT_EQ(s.cell(w.bottom, w.right).ch, 0xD9);
    EXPECT_EQ(text_at(s, w.top, w.left + 2, 10), "[VIEW.TXT]");
    // The title takes the 10 columns from left + 2, and the frame's line goes on right after it.
    EXPECT_EQ(s.cell(w.top, w.left + 12).ch, 0xC4);
    for (int r = 0; r < c.rows; ++r) {
      const int row = c.first_row + r;
      EXPECT_EQ(s.cell(row, c.col - 1).ch, 0xB3);
      EXPECT_EQ(text_at(s, row, c.col, c.width),
                std::string(static_cast<std::size_t>(c.width), static_cast<char>('A' + r % 26)));
      EXPECT_EQ(s.cell(row, c.col).attr, popcol_standard);
      EXPECT_EQ(s.cell(row, c.col + c.width).ch, 0xB3);
    }
    EXPECT_EQ(s.cell(c.first_row + c.rows, w.left).ch, 0xC3);
    // Both windows have their bottom at row 22, so the rule is on row 20 and the legend on row 21
    // in either case.
    EXPECT_EQ(text_at(s, 20, w.left + 1, w.right - w.left - 1),
              std::string(static_cast<std::size_t>(w.right - w.left - 1), '\xC4'));
    EXPECT_EQ(s.cell(20, w.right).ch, 0xB4);
    EXPECT_EQ(text_at(s, 21, w.left + 1, 41),
              " [\x18\x19\x1A\x1B PGUP PGDN HOME END] [ESC to quit] ");
    EXPECT_EQ(s.cell(21, w.left + 2).attr, popcol_standard);
    EXPECT_FALSE(s.cursor_visible());
  }
}

TEST_F(Fileread, AFileShorterThanTheAreaSetsTheEndFlagAtOnce) {
  for (bool final_end : {false, true}) {
    SCOPED_TRACE(final_end);
    const std::vector<FileLine> lines = numbered(5, final_end);
    // Five lines fit in 16 rows, so no key has anywhere to go, and the whole screen must stay the
    // same after each of them.
    const std::vector<Screen> shown = view(file_bytes(lines), {keys::down, keys::pgdn, keys::end});
    EXPECT_EQ(area(shown[0]), page(texts(lines), 0));
    for (const Screen& s : shown) EXPECT_EQ(s.save(0, 0, 24, 79), shown[0].save(0, 0, 24, 79));
  }
}

TEST_F(Fileread, RightMovesFiveColumnsWhileTheLongestLineReachesPastTheArea) {
  std::string long_line;
  // The pattern repeats only every 30 columns, so the offsets from 1 to 21 all look different.
  for (int i = 0; i < 80; ++i) long_line += static_cast<char>('0' + i % 10 + (i / 10) % 3 * 10);
  const std::vector<std::string> lines = {"short", long_line, "", "end"};
  const std::vector<Screen> shown =
      view(lines[0] + "\r\n" + lines[1] + "\r\n\r\n" + lines[3],
           {keys::right, keys::right, keys::right, keys::right, keys::right, keys::left, keys::left,
            keys::left, keys::left, keys::left});
  // One entry for each screen. Right goes on from offset 16 to 21 but not to 26, since the line
  // has only 80 characters; the fifth Right and the fifth Left change nothing.
  const std::size_t offsets[] = {1, 6, 11, 16, 21, 21, 16, 11, 6, 1, 1};
  for (std::size_t i = 0; i < std::size(offsets); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(area(shown[i]), page(lines, 0, help_window, offsets[i]));
  }
}

TEST_F(Fileread, RightNeedsALineLongerThanTheAreaLessTheAddedBlanks) {
  struct Case {
    std::size_t longest;
    std::size_t offset_after_two;
  };
  // The lengths lie on both sides of each limit. With an area 74 wide, Right moves on from offset
  // 1 at a length of 65 and from offset 6 at a length of 70, so the longest line must reach the
  // offset plus 64. A length of 69 allows the first move and refuses the second.
  for (const Case& c : {Case{64, 1}, Case{65, 6}, Case{69, 6}, Case{70, 11}}) {
    SCOPED_TRACE(c.longest);
    const std::vector<std::string> lines = {"x", std::string(c.longest, 'y')};
    const std::vector<Screen> shown =
        view(lines[0] + "\r\n" + lines[1], {keys::right, keys::right});
    EXPECT_EQ(area(shown[2]), page(lines, 0, help_window, c.offset_after_two));
  }
}

// Whatever the lines hold, moving up a line at a time shows the screens moving down showed.
TEST_F(Fileread, UpRetracesDownOverEmptyAndOddLines) {
  // A bare line feed does not end a line, while a carriage return does and takes the next byte
  // with it, whatever that is: the 'x' after "no line feed" is not shown. The length 11 keeps the
  // zero byte and the text behind it in the string.
  const std::vector<FileLine> lines = {{"alpha"},
                                       {""},
                                       {""},
                                       {"tab\there"},
                                       {"bare\nline feed"},
                                       {"no line feed", "\rx"},
                                       {"gamma"},
                                       {""},
                                       {std::string("nul \0hidden", 11)},
                                       {"delta"},
                                       {""},
                                       {"last", ""}};
  std::vector<std::string> shown_texts = texts(lines);
  // Reading stops at the zero byte, so "hidden" never reaches the screen, although the line still
  // runs to its carriage return.
  shown_texts[8] = "nul ";
  // The last top is 12 - 3 = 9, so three of the twelve moves each way meet the end or the start of
  // the file and must change nothing.
  std::deque<int> keys(12, keys::down);
  keys.insert(keys.end(), 12, keys::up);
  const std::vector<Screen> shown = view(file_bytes(lines), keys, small_window);
  // The legend stops at the window's edge.
  EXPECT_EQ(text_at(shown[0], 10, 12, 29), "[\x18\x19\x1A\x1B PGUP PGDN HOME END] [E\xB3");
  // Down stops with "last" on the bottom row: tops 0..9.
  for (std::size_t i = 0; i <= 12; ++i) {
    const std::size_t top = std::min<std::size_t>(i, 9);
    EXPECT_EQ(area(shown[i], small_window), page(shown_texts, top, small_window)) << i;
    // Screen 12 is the last one going down, so 12 + i is the screen after i moves up: top 9 - i
    // until it reaches 0.
    const std::size_t up_top = i >= 9 ? 0 : 9 - i;
    EXPECT_EQ(area(shown[12 + i], small_window), page(shown_texts, up_top, small_window)) << i;
  }
}

// The end of the file: moving down stops with the last line on the bottom row, which for a
// file ending with a line end is the empty line after it; End shows the last line of text
// on the bottom row.
TEST_F(Fileread, TheEndWithAndWithoutAFinalLineEnd) {
  struct Case {
    std::string name;
    std::vector<FileLine> lines;
    std::size_t pgdn_top, end_top;
  };
  // A last line of one character starts just one byte before the end of the file, the shortest
  // distance End can have to go back to a line of text.
  std::vector<FileLine> one_letter = numbered(20);
  one_letter.back().text = "X";
  const std::vector<Case> cases = {
      {"no final line end", numbered(20), 4, 4},
      {"final CR LF", numbered(20, true), 5, 4},
      {"last line of one character", one_letter, 4, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> rows = texts(c.lines);
    // A final line end leaves an empty line after it that moving down can reach: 21 rows instead
    // of 20, so the last top is 21 - 16 = 5 and not 4.
    if (c.lines.back().end != "") rows.push_back("");
    const std::vector<Screen> shown =
        view(file_bytes(c.lines), {keys::pgdn, keys::pgdn, keys::down, keys::home, keys::end,
                                   keys::down, keys::pgdn, keys::end});
    EXPECT_EQ(area(shown[1]), page(rows, c.pgdn_top));
    EXPECT_EQ(area(shown[2]), area(shown[1]));
    EXPECT_EQ(area(shown[3]), area(shown[1]));
    EXPECT_EQ(area(shown[4]), page(rows, 0));
    // Down and PgDn after End stay where End put the view. With a final CR LF that is top 4,
    // although paging down from the start went on to 5.
    for (std::size_t i = 5; i <= 8; ++i) EXPECT_EQ(area(shown[i]), page(rows, c.end_top)) << i;
    std::string bottom_row = c.lines.back().text;
    bottom_row.resize(6, ' ');
    EXPECT_EQ(text_at(shown[5], 19, 3, 6), bottom_row);
  }
}

TEST_F(Fileread, PgUpAfterEndShowsThePagesMovingDownShowed) {
  const std::vector<FileLine> lines = numbered(50);
  std::deque<int> keys(36, keys::down);  // tops 1..34, then twice at the end
  for (int key : {keys::home, keys::end, keys::pgup, keys::pgup, keys::pgup, keys::pgup, keys::end,
                  keys::up, keys::end, keys::down})
    keys.push_back(key);
  const std::vector<Screen> shown = view(file_bytes(lines), keys);
  // Each Down moves one line, so for tops 0 to 34 the screen's index is also its top line. The
  // screens moving down showed serve as the expected ones for the keys that follow.
  auto down_at = [&](std::size_t top) { return shown[top].save(0, 0, 24, 79); };
  EXPECT_EQ(area(shown[34]), page(texts(lines), 34));
  EXPECT_EQ(shown[36].save(0, 0, 24, 79), down_at(34));
  // The last top is 50 - 16 = 34. PgUp takes off 16 at a time, 34 to 18 to 2, and then stops at 0
  // instead of going to -14; a further PgUp stays there.
  const std::size_t tops_after[] = {0, 34, 18, 2, 0, 0, 34, 33, 34, 34};
  for (std::size_t i = 0; i < std::size(tops_after); ++i)
    EXPECT_EQ(shown[37 + i].save(0, 0, 24, 79), down_at(tops_after[i])) << i;
}

TEST_F(Fileread, AFileWithoutCarriageReturnsIsOneLongLine) {
  const std::string bytes = "first\nsecond\nthird\n" + std::string(100, 'z');
  const std::vector<Screen> shown = view(bytes, {keys::down, keys::end, keys::pgdn, keys::right});
  const std::vector<std::string> one = {bytes};
  // With one line in the file, Down, End and PgDn leave it on the top row.
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(area(shown[i]), page(one, 0)) << i;
  // "first" takes columns 3 to 7, so the line feed is in column 8, shown as an ordinary character.
  EXPECT_EQ(shown[0].cell(4, 8).ch, '\n');
  EXPECT_EQ(area(shown[4]), page(one, 0, help_window, 6));
}

TEST_F(Fileread, UpOnTheFirstPageDoesNothing) {
  const std::vector<FileLine> lines = numbered(40);
  const std::vector<Screen> shown =
      view(file_bytes(lines), {keys::up, keys::pgup, keys::down, keys::up, keys::up});
  for (std::size_t i : {0, 1, 2, 4, 5}) EXPECT_EQ(area(shown[i]), page(texts(lines), 0)) << i;
  EXPECT_EQ(area(shown[3]), page(texts(lines), 1));
}

TEST_F(Fileread, BytesShowAsTheyAreAndReadingALineStopsAtAByteOfValueZero) {
  // The length 17 is needed because the literal holds a zero byte, at which a string built without
  // it would end. The file is made as "Notes.Txt" and asked for as "notes.txt", so the name must
  // be found whatever its case.
  kaveld::testing::write_file(dir_.path() / "Notes.Txt",
                              std::string("a\tb\x01\xFF\r\nAB\0CD\r\nend", 17));
  backend_.keys = {keys::escape};
  EXPECT_EQ(fileread(toolkit_, 3, 2, 22, 77, "notes.txt"), FilereadResult::done);
  const Screen& s = backend_.at_waits.at(0);
  EXPECT_EQ(text_at(s, 3, 4, 11), "[NOTES.TXT]");
  EXPECT_EQ(text_at(s, 4, 3, 6), "a\tb\x01\xFF ");
  // "CD" after the zero byte is not shown, yet the line ends at its own carriage return, so "end"
  // comes on the next row.
  EXPECT_EQ(text_at(s, 5, 3, 6), "AB    ");
  EXPECT_EQ(text_at(s, 6, 3, 6), "end   ");
}

TEST_F(Fileread, ALongFileNameStopsAtTheWindowsEdge) {
  const std::string name = std::string(76, 'n') + ".txt";
  kaveld::testing::write_file(dir_.path() / name, "text");
  backend_.keys = {keys::escape};
  EXPECT_EQ(fileread(toolkit_, 3, 2, 22, 77, name), FilereadResult::done);
  const Screen& s = backend_.at_waits.at(0);
  // Columns 5 to 76 leave room for 72 letters of the name; the corner in column 77 must not be
  // overwritten.
  EXPECT_EQ(text_at(s, 3, 2, 76), "\xDA\xC4[" + std::string(72, 'N') + "\xBF");
  EXPECT_TRUE(screen_as_before());
}

TEST_F(Fileread, AFileThatDoesNotExistShowsNothing) {
  std::filesystem::create_directory(dir_.path() / "folder.txt");
  // Set beforehand, so that the check in the loop starts from a known state of the cursor.
  console_.setcursor(true);
  for (const char* name : {"missing.txt", "folder.txt", ""}) {
    EXPECT_EQ(fileread(toolkit_, 3, 2, 22, 77, name), FilereadResult::no_file);
    EXPECT_TRUE(screen_as_before());
    EXPECT_TRUE(screen().cursor_visible());
    // No key may be asked for: such a name is refused without a message to dismiss.
    EXPECT_TRUE(backend_.reads.empty());
  }
}

// No file descriptor left to open it with: the open fails as a refused one does (root,
// who runs the tests here, may read any file).
TEST_F(Fileread, AFileThatCannotBeOpenedIsReported) {
  kaveld::testing::write_file(dir_.path() / "locked.txt", "text\r\n");
  // The sanitizers' type checks need descriptors of their own the first time they meet a
  // type: a first message box lets them meet those the report of the failure uses.
  backend_.keys = {'x', 'x'};
  toolkit_.msg("Error opening file : ");
  // Drops the first box's screen, so that entry 0 is the report.
  backend_.at_waits.clear();
  rlimit limit{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
  // dup returns the lowest free descriptor. Used as the limit, that number allows only descriptors
  // below it: if 0 to 6 are taken, dup gives 7, and with a limit of 7 the next open fails.
  const int lowest_free = ::dup(0);
  ASSERT_GE(lowest_free, 0);
  ::close(lowest_free);
  rlimit tight = limit;
  // Only the soft limit is lowered. The hard limit stays as it was, so the old value can be put
  // back afterwards.
  tight.rlim_cur = static_cast<rlim_t>(lowest_free);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);
  // The result is kept and checked only after the limit is restored; a failed ASSERT in between
  // would return with the limit still low and upset the tests that follow.
  const FilereadResult result = fileread(toolkit_, 3, 2, 22, 77, "locked.txt");
  ::setrlimit(RLIMIT_NOFILE, &limit);
  // Unlike a name that is not found, a failed open counts as done, because the user has been told
  // of it.
  EXPECT_EQ(result, FilereadResult::done);
  const Screen& s = backend_.at_waits.at(0);
  EXPECT_NE(s.row_text(9).find("Error opening file : locked.txt"), std::string::npos);
  EXPECT_EQ(s.row_text(3).find("[LOCKED.TXT]"), std::string::npos);
  EXPECT_TRUE(screen_as_before());
}

// Without a file name the viewer asks for one, and hands wildcards to the file picker.
class FilereadAsking : public ::testing::Test {
 protected:
  void SetUp() override {
    kaveld::testing::write_file(dir_.path() / "one.txt", "first file\r\n");
    kaveld::testing::write_file(dir_.path() / "two.txt", "second file\r\n");
    kaveld::testing::write_file(dir_.path() / "three.doc", "third file\r\n");
    toolkit_.initsup();
  }
  void type(std::string_view text, std::initializer_list<int> then) {
    // Keys are added to those already queued, so a test that calls this again relies on the
    // earlier ones having been read. The cast keeps characters above 127 from becoming negative
    // key codes.
    for (char c : text) backend_.keys.push_back(static_cast<unsigned char>(c));
    backend_.keys.insert(backend_.keys.end(), then);
  }
  const std::vector<Screen>& waits() const { return backend_.at_waits; }

  testing::InScratchDir dir_;
  // The reference is taken before the runtime takes the backend over, so the tests can still queue
  // keys and read screens while owned_ is empty. Moving the pointer does not move the object, but
  // these members must stay in this order.
  std::unique_ptr<WaitRecorder> owned_ = std::make_unique<WaitRecorder>();
  WaitRecorder& backend_ = *owned_;
  platform::Runtime runtime_{std::move(owned_)};
  Toolkit toolkit_{runtime_.console()};
};

TEST_F(FilereadAsking, TheNameTypedIsShownInTheDefaultOrTheGivenWindow) {
  type("two.txt", {keys::enter, keys::escape});
  EXPECT_EQ(fileread(runtime_, toolkit_), FilereadResult::done);
  // Seven letters, Enter and the viewer's Escape: screen 0 is the empty question and screen 8 the
  // file.
  ASSERT_EQ(waits().size(), 9u);
  // The question: depth 4, width 63, rows 11-15, columns 9-73.
  const Screen& asked = waits()[0];
  EXPECT_EQ(asked.cell(11, 9).ch, 0xDA);
  EXPECT_EQ(asked.cell(15, 73).ch, 0xD9);
  EXPECT_EQ(text_at(asked, 12, 11, 61),
            "File to list (ENTER or *Wildcards for picklist - ESC to exit)");
  EXPECT_EQ(text_at(asked, 13, 11, 12), std::string(12, ' '));
  EXPECT_EQ(asked.cell(13, 11).attr, 0x70);  // the field in hand: N/W
  const Screen& shown = waits()[8];
  EXPECT_EQ(text_at(shown, 2, 4, 9), "[TWO.TXT]");
  EXPECT_EQ(text_at(shown, 3, 3, 11), "second file");
  // Row 19 is the last text row, blank for so short a file, and the rule follows on row 20.
  EXPECT_EQ(shown.cell(19, 3).ch, ' ');
  EXPECT_EQ(shown.cell(20, 2).ch, 0xC3);

  backend_.at_waits.clear();
  type("one.txt", {keys::enter, keys::escape});
  // The given window starts at row 3, so title and text are one row lower than in the default one.
  EXPECT_EQ(fileread(runtime_, toolkit_, 3, 2, 22, 77), FilereadResult::done);
  EXPECT_EQ(text_at(waits().back(), 3, 4, 9), "[ONE.TXT]");
  EXPECT_EQ(text_at(waits().back(), 4, 3, 10), "first file");
}

TEST_F(FilereadAsking, EscapeOrANameThatIsNoFileShowsNothing) {
  // Escape leaves the question whatever has been typed; the second call accepts a name that
  // matches no file.
  type("one", {keys::escape});
  EXPECT_EQ(fileread(runtime_, toolkit_), FilereadResult::no_file);
  type("nine.txt", {keys::enter});
  EXPECT_EQ(fileread(runtime_, toolkit_), FilereadResult::no_file);
  // An empty queue shows that the calls read every key meant for them.
  EXPECT_TRUE(backend_.keys.empty());
}

TEST_F(FilereadAsking, AnEmptyAnswerOrAWildcardGoesToTheFilePicker) {
  // Enter alone lists every file; the second of ONE.TXT, THREE.DOC, TWO.TXT is chosen.
  type("", {keys::enter, keys::down, keys::enter, keys::escape});
  EXPECT_EQ(fileread(runtime_, toolkit_), FilereadResult::done);
  // Screen 0 is the question and screen 1 the picker before Down is pressed.
  EXPECT_EQ(text_at(waits()[1], 12, 31, 9), "THREE.DOC");
  EXPECT_EQ(text_at(waits().back(), 2, 4, 11), "[THREE.DOC]");
  EXPECT_EQ(text_at(waits().back(), 3, 3, 10), "third file");

  backend_.at_waits.clear();
  type("*.txt", {keys::enter, keys::down, keys::enter, keys::escape});
  EXPECT_EQ(fileread(runtime_, toolkit_), FilereadResult::done);
  EXPECT_EQ(text_at(waits().back(), 2, 4, 9), "[TWO.TXT]");

  // Escape leaves the picker without a choice, while a pattern that matches no file ends with
  // Enter alone; both give no_file.
  type("*.txt", {keys::enter, keys::escape});
  EXPECT_EQ(fileread(runtime_, toolkit_), FilereadResult::no_file);
  type("*.none", {keys::enter});
  EXPECT_EQ(fileread(runtime_, toolkit_), FilereadResult::no_file);
  EXPECT_TRUE(backend_.keys.empty());
}

}  // namespace
}  // namespace kaveld::ui
