/*
 * Stands in for a terminal with an anonymous memory file for output and a pipe for keys, whose
 * descriptors options() hands to the backend. The size travels through LINES and COLUMNS in the
 * process environment, so it must be set before open() and is shared by the whole process. The
 * cell readers look at curscr, so they need ncurses running and see what the last refresh put
 * there, while new_output() reads the raw bytes from the memory file.
 */
#include "test_terminal.h"

#include <ncurses.h>
#include <sys/mman.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "platform/screen/cp437.h"

namespace kaveld::testing {

TestTerminal::TestTerminal(int rows, int cols, std::string term) : term_(std::move(term)) {
  screen_fd_ = ::memfd_create("test-terminal", MFD_CLOEXEC);
  int keys[2];
  if (screen_fd_ < 0 || ::pipe(keys) != 0) throw std::runtime_error("test terminal");
  key_read_ = keys[0];
  key_write_ = keys[1];
  ::setenv("LINES", std::to_string(rows).c_str(), 1);
  ::setenv("COLUMNS", std::to_string(cols).c_str(), 1);
}

TestTerminal::~TestTerminal() {
  ::close(screen_fd_);
  ::close(key_read_);
  if (key_write_ >= 0) ::close(key_write_);
}

platform::TerminalOptions TestTerminal::options(platform::BlinkMode blink) const {
  platform::TerminalOptions options;
  options.blink = blink;
  options.input_fd = key_read_;
  options.output_fd = screen_fd_;
  options.require_terminal = false;
  options.handle_signals = false;
  options.term = term_;
  return options;
}

std::unique_ptr<platform::Backend> TestTerminal::open(platform::BlinkMode blink) {
  return platform::open_terminal(options(blink));
}

void TestTerminal::type(std::string_view bytes) {
  if (::write(key_write_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
    throw std::runtime_error("test terminal: keys not written");
}

void TestTerminal::hang_up() {
  ::close(key_write_);
  // Marks the end as closed, so the destructor doesn't close a number that may by then belong to
  // another descriptor. A later type() fails its write and throws.
  key_write_ = -1;
}

void TestTerminal::resize(int rows, int cols) {
  ::setenv("LINES", std::to_string(rows).c_str(), 1);
  ::setenv("COLUMNS", std::to_string(cols).c_str(), 1);
  // The environment is changed first, so whatever answers the signal finds the new size.
  std::raise(SIGWINCH);
}

std::string TestTerminal::new_output() {
  std::string out;
  char buffer[65536];
  // pread leaves the descriptor's own offset alone. The backend writes through that offset, so a
  // plain read here would move the place where its next bytes land.
  for (ssize_t n; (n = ::pread(screen_fd_, buffer, sizeof buffer, read_offset_)) > 0;) {
    out.append(buffer, static_cast<std::size_t>(n));
    read_offset_ += n;
  }
  return out;
}

namespace {

// Reading a cell moves curscr's cursor, which is the terminal's: it is put back.
cchar_t shown(int row, int col) {
  const int y = getcury(curscr), x = getcurx(curscr);
  cchar_t cell{};
  mvwin_wch(curscr, row, col, &cell);
  wmove(curscr, y, x);
  return cell;
}

}  // namespace

char32_t TestTerminal::glyph(int row, int col) {
  cchar_t cell = shown(row, col);
  wchar_t text[CCHARW_MAX + 1] = {};
  attr_t attributes = 0;
  short pair_number = 0;
  getcchar(&cell, text, &attributes, &pair_number, nullptr);
  return static_cast<char32_t>(text[0]);
}

unsigned long TestTerminal::attrs(int row, int col) {
  cchar_t cell = shown(row, col);
  wchar_t text[CCHARW_MAX + 1] = {};
  attr_t attributes = 0;
  short pair_number = 0;
  getcchar(&cell, text, &attributes, &pair_number, nullptr);
  // The colour bits are masked out because pair() reports the colour separately.
  return attributes & (A_ATTRIBUTES & ~A_COLOR);
}

int TestTerminal::pair(int row, int col) {
  cchar_t cell = shown(row, col);
  wchar_t text[CCHARW_MAX + 1] = {};
  attr_t attributes = 0;
  short pair_number = 0;
  getcchar(&cell, text, &attributes, &pair_number, nullptr);
  return pair_number;
}

std::string TestTerminal::row_text(int row) {
  std::string out;
  for (int col = 0; col < getmaxx(curscr); ++col) platform::append_utf8(out, glyph(row, col));
  return out;
}

int TestTerminal::cursor_row() {
  return getcury(curscr);
}

int TestTerminal::cursor_col() {
  return getcurx(curscr);
}

bool has_terminfo(const std::string& name) {
  if (name.empty()) return false;
  // Terminfo folders are named after the first character, so "xterm-256color" is looked up as
  // "x/xterm-256color".
  const std::string leaf = std::string(1, name[0]) + "/" + name;
  for (const char* dir : {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"})
    if (std::filesystem::exists(std::filesystem::path(dir) / leaf)) return true;
  return false;
}

}  // namespace kaveld::testing
