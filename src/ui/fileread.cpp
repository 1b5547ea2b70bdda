#include "ui/fileread.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/text.h"
#include "platform/files/files.h"
#include "platform/screen/keys.h"
#include "ui/color_attr.h"
#include "ui/direct_video.h"
#include "ui/line_file.h"
#include "ui/one_read.h"
#include "ui/pick_lists.h"

namespace kaveld::ui {

namespace {

namespace keys = platform::keys;
using platform::Screen;

// Every kept line has 10 blanks added, so Right can bring the end of the longest line
// into the area with room after it.
const std::string added_blanks(10, ' ');
constexpr int offset_step = 5;
constexpr std::string_view legend = "[\x18\x19\x1A\x1B PGUP PGDN HOME END] [ESC to quit]";
constexpr std::string_view left_junction = "\xC3";
constexpr std::string_view right_junction = "\xB4";
constexpr std::string_view name_prompt =
    "File to list (ENTER or *Wildcards for picklist - ESC to exit)";
constexpr std::size_t name_length = 12;

// One call's viewer state: the lines on screen with the file positions they begin at, the
// file position the reading routines stand on, the horizontal offset and the end flag.
class Viewer {
 public:
  Viewer(platform::Console& console, LineFile& file, int top, int left, int bottom, int right)
      : console_(console), file_(file) {
    area_top_ = std::max(top + 1, 0);
    area_left_ = std::max(left + 1, 0);
    const int area_bottom = std::min(bottom - 3, Screen::max_row);
    const int area_right = std::min(right - 1, Screen::max_col);
    height_ = std::max(area_bottom - area_top_ + 1, 0);
    width_ = std::max(area_right - area_left_ + 1, 0);
    texts_.assign(static_cast<std::size_t>(height_), std::string());
    positions_.assign(static_cast<std::size_t>(height_), 0);
    attr_ = standard(console_.colors());
  }

  // Fills the area from the start of the file and answers keys until Escape.
  void run() {
    ftop();
    rf_sayall();
    for (;;) {
      switch (console_.keyboard().inkey_wait()) {
        case keys::up:
          rf_scrlup();
          break;
        case keys::down:
          rf_scrldn(1);
          break;
        case keys::pgup:
          page_up();
          break;
        case keys::pgdn:
          rf_scrldn(height_);
          break;
        case keys::home:
          end_flag_ = false;
          ftop();
          rf_sayall();
          break;
        case keys::end:
          go_end();
          break;
        case keys::right:
          shift_right();
          break;
        case keys::left:
          shift_left();
          break;
        case keys::escape:
          return;
        default:
          break;
      }
    }
  }

 private:
  int rows() const { return height_; }

  // RF_SAYALL: every row from the current file position on; rows past the end of the
  // file are empty.
  void rf_sayall() {
    for (int i = 0; i < rows(); ++i) {
      positions_[i] = pos_;
      texts_[i] = fgetline() + added_blanks;
      show_row(i);
    }
  }

  // RF_SCRLUP: one line up, unless the top line is the file's first.
  void rf_scrlup() {
    if (rows() == 0 || positions_.front() == 0) return;
    pos_ = positions_.front();
    pos_starts_line_ = true;
    fgobak();
    positions_.pop_back();
    texts_.pop_back();
    positions_.insert(positions_.begin(), pos_);
    texts_.insert(texts_.begin(), fgetline() + added_blanks);
    scroll_area(-1);
    show_row(0);
    // The line that dropped off the bottom has a line after it, read again by Down.
    end_flag_ = false;
  }

  // RF_SCRLDN: up to n lines down, stopping when a read reaches the end of the file.
  void rf_scrldn(int n) {
    if (rows() == 0) return;
    for (int k = 0; k < n && !end_flag_; ++k) {
      pos_ = positions_.back();
      pos_starts_line_ = true;
      fgetline();
      if (end_flag_) return;
      const std::int64_t start = pos_;
      std::string text = fgetline() + added_blanks;
      positions_.erase(positions_.begin());
      texts_.erase(texts_.begin());
      positions_.push_back(start);
      texts_.push_back(std::move(text));
      scroll_area(1);
      show_row(rows() - 1);
    }
  }

  // RF_RESAY: every row again from the kept texts, after the offset moved.
  void rf_resay() {
    for (int i = 0; i < rows(); ++i) show_row(i);
  }

  void page_up() {
    if (rows() == 0) return;
    pos_ = positions_.front();
    pos_starts_line_ = true;
    for (int i = 0; i < rows(); ++i) fgobak();
    end_flag_ = false;
    rf_sayall();
  }

  // From the end of the file the first move back reaches the start of the last line of
  // text, so the page read from there ends with that line.
  void go_end() {
    if (end_flag_ || rows() == 0) return;
    fbot();
    for (int i = 0; i < rows(); ++i) fgobak();
    rf_sayall();
    end_flag_ = true;
  }

  void shift_right() {
    std::size_t longest = 0;
    for (const std::string& text : texts_) longest = std::max(longest, text.size());
    if (static_cast<std::int64_t>(longest) < static_cast<std::int64_t>(offset_) + width_) return;
    offset_ += offset_step;
    rf_resay();
  }

  void shift_left() {
    if (offset_ <= 1) return;
    offset_ = std::max(offset_ - offset_step, 1);
    rf_resay();
  }

  // FGETLINE: the line at the current position; the position moves to the next line's
  // start, and the end flag is set when the read reached the end of the file.
  std::string fgetline() {
    LineFile::Line line = file_.read_line(pos_);
    pos_ = line.next;
    pos_starts_line_ = !line.last;
    if (line.last) end_flag_ = true;
    return std::move(line.text);
  }

  // FGOBAK: to the start of the line before the current position's.
  void fgobak() {
    pos_ = file_.line_start_before(pos_, pos_starts_line_);
    pos_starts_line_ = true;
  }

  // FTOP and FBOT: the start and the end of the file.
  void ftop() {
    pos_ = 0;
    pos_starts_line_ = true;
  }
  void fbot() {
    pos_ = file_.size();
    pos_starts_line_ = false;
  }

  // Row i of the area from the kept text at the horizontal offset, the whole width
  // written so nothing of an earlier text stays.
  void show_row(int i) {
    if (width_ == 0) return;
    const std::string& text = texts_[i];
    std::string shown(static_cast<std::size_t>(width_), ' ');
    const auto from = static_cast<std::size_t>(offset_ - 1);
    if (from < text.size()) text.copy(shown.data(), shown.size(), from);
    prnt(console_.screen(), area_top_ + i, area_left_, shown, attr_);
  }

  // The area's rows one up (n 1) or down (n -1), the uncovered row blanked.
  void scroll_area(int n) {
    console_.scroll(area_top_, area_left_, area_top_ + height_ - 1, area_left_ + width_ - 1, n);
  }

  platform::Console& console_;
  LineFile& file_;
  int area_top_ = 0;
  int area_left_ = 0;
  int height_ = 0;
  int width_ = 0;
  int attr_ = 0;
  std::vector<std::string> texts_;
  std::vector<std::int64_t> positions_;
  std::int64_t pos_ = 0;
  bool pos_starts_line_ = true;
  bool end_flag_ = false;
  int offset_ = 1;
};

// The title and the legend stop inside the window's edge, so that a long file name or a
// narrow window leaves nothing outside the region the window's handle restores.
void draw_window(platform::Console& console, int top, int left, int bottom, int right,
                 std::string_view filename) {
  const auto room = static_cast<std::size_t>(std::max(right - left - 2, 0));
  std::string title = "[";
  title += platform::upper(filename);
  title += ']';
  console.dispbox(bottom - 2, left, bottom - 2, right, platform::frame_single);
  console.devpos(bottom - 2, left);
  console.devout(left_junction);
  console.devpos(bottom - 2, right);
  console.devout(right_junction);
  console.devpos(top, left + 2);
  console.devout(std::string_view(title).substr(0, room));
  console.devpos(bottom - 1, left + 2);
  console.devout(legend.substr(0, room));
}

}  // namespace

FilereadResult fileread(Toolkit& toolkit, int boxtop, int boxleft, int boxbot, int boxright,
                        std::string_view filename) {
  toolkit.initsup();
  platform::Console& console = toolkit.console();
  const int top = arg16(boxtop), left = arg16(boxleft);
  const int bottom = arg16(boxbot), right = arg16(boxright);
  const bool cursor_was = console.setcursor(false);
  // Only a regular file is shown: a folder, a device or a pipe is no file to list.
  std::error_code error;
  const std::filesystem::path path = platform::resolve_name(filename);
  if (!std::filesystem::is_regular_file(path, error)) {
    console.setcursor(cursor_was);
    return FilereadResult::no_file;
  }
  LineFile file;
  if (!file.open(path)) {
    toolkit.msg("Error opening file : " + std::string(filename));
    return FilereadResult::done;
  }
  const std::string box = toolkit.makebox(top, left, bottom, right, toolkit.settings().c_popcol);
  draw_window(console, top, left, bottom, right, filename);
  Viewer(console, file, top, left, bottom, right).run();
  file.close();
  console.setcursor(true);
  toolkit.unbox(box);
  return FilereadResult::done;
}

FilereadResult fileread(platform::Runtime& runtime, Toolkit& toolkit, int boxtop, int boxleft,
                        int boxbot, int boxright) {
  toolkit.initsup();
  toolkit.console().setcursor(false);
  std::string answer(name_length, ' ');
  one_read(runtime, toolkit, {{name_prompt, answer, ""}});
  if (toolkit.console().keyboard().lastkey() == keys::escape) return FilereadResult::no_file;
  const std::size_t first = answer.find_first_not_of(' ');
  std::string name = first == std::string::npos
                         ? std::string()
                         : answer.substr(first, answer.find_last_not_of(' ') - first + 1);
  if (name.empty() || name.find('*') != std::string::npos) {
    name = popex(toolkit, name.empty() ? "*.*" : name);
    if (name.empty()) return FilereadResult::no_file;
  }
  return fileread(toolkit, boxtop, boxleft, boxbot, boxright, name);
}

FilereadResult fileread(platform::Runtime& runtime, Toolkit& toolkit) {
  return fileread(runtime, toolkit, fileread_default_top, fileread_default_left,
                  fileread_default_bottom, fileread_default_right);
}

}  // namespace kaveld::ui
