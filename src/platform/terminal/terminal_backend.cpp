/*
 * Shows a Screen on a terminal through ncurses and reads keys from it. Opening sets the curses
 * modes, then fills tables of glyphs and looks for the 256 byte values, registers key sequences
 * and draws the first layout, in that order because drawing reads the tables. present() copies the
 * cells into a model, and draw_changes() sends only what differs from the record of what is shown.
 * The wait in read_key() also handles resizing and soft blinking, so both advance only while the
 * program is reading keys.
 */
#include "platform/terminal/terminal_backend.h"

#include <fcntl.h>
#include <langinfo.h>
#include <ncurses.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>

#include "platform/screen/cp437.h"
#include "platform/screen/screen.h"
#include "platform/terminal/ascii_glyphs.h"
#include "platform/terminal/color_map.h"
#include "platform/terminal/key_map.h"
#include "platform/terminal/terminal_guard.h"

namespace kaveld::platform {

namespace {

constexpr std::size_t cell_count = static_cast<std::size_t>(Screen::rows) * Screen::cols;
constexpr double blink_interval = 0.5;  // seconds per phase of soft blinking
constexpr double longest_pause = 1.0;   // an animation step never holds the program longer
constexpr int default_escdelay = 50;    // ms after a lone Escape, unless ESCDELAY is set

bool usable(const char* capability) {
  return capability != nullptr && capability != reinterpret_cast<const char*>(-1);
}

std::string capability(const char* name) {
  const char* value = tigetstr(name);
  return usable(value) ? std::string(value) : std::string();
}

class TerminalBackend final : public Backend {
 public:
  explicit TerminalBackend(const TerminalOptions& options);
  ~TerminalBackend() override { close(); }
  TerminalBackend(const TerminalBackend&) = delete;
  TerminalBackend& operator=(const TerminalBackend&) = delete;

  void present(const Screen& screen) override;
  int read_key(KeyWait how, double seconds) override;
  void tone(double, double) override { beep(); }
  double now() override;
  void pause(double seconds) override;
  bool animates() const override { return true; }
  bool is_color() const override { return mode_ != ColorMode::mono; }

 private:
  struct Look {
    attr_t attrs = A_NORMAL;
    short pair = 0;
    bool hidden = false;
  };

  void open_screen();
  void close();
  void start_colors();
  void register_keys();
  void layout();
  void draw_notice();
  void draw_changes();
  void place_cursor();
  void flush();
  void toggle_blink();
  bool soft_blinking() const { return blink_ == BlinkMode::soft && model_blinks_ && fits_; }
  Cell rendered(Cell cell) const;
  int decode(int result, wint_t wc);
  bool input_gone() const;
  int ms_until(double moment);
  void mark_idle();

  TerminalOptions options_;
  BlinkMode blink_;
  TerminalGuard guard_;
  FILE* in_ = nullptr;
  FILE* out_ = nullptr;
  SCREEN* screen_ = nullptr;
  bool utf8_ = false;
  ColorMode mode_ = ColorMode::mono;
  std::array<wchar_t, 256> glyphs_{};
  std::array<Look, 256> looks_{};
  std::vector<std::pair<int, int>> extra_keys_;  // ncurses' run-time key codes -> ours

  // What the program last presented, and what the terminal shows of it.
  std::array<Cell, cell_count> model_{};
  int model_cursor_row_ = 0;
  int model_cursor_col_ = 0;
  bool model_cursor_visible_ = true;
  bool model_blinks_ = false;
  // Holds cells as rendered() gives them, with blanks for blinked-out and hidden characters, so a
  // change of blink phase counts as a difference.
  std::array<Cell, cell_count> shown_{};
  bool shown_valid_ = false;
  int cursor_state_ = -1;  // curs_set's last argument

  bool fits_ = false;
  int top_ = 0;
  int left_ = 0;
  bool blink_visible_ = true;
  double next_blink_ = 0;

  std::string idle_file_;
  unsigned long idle_count_ = 0;
};

TerminalBackend::TerminalBackend(const TerminalOptions& options)
    : options_(options), blink_(options.blink), guard_(options.output_fd, options.handle_signals) {
  try {
    open_screen();
  } catch (...) {
    // A constructor that throws does not get its destructor run, so what was opened so far is
    // released here.
    close();
    throw;
  }
}

void TerminalBackend::open_screen() {
  // Only the character classification follows the user's locale: numbers, dates and
  // sorting stay the system's own.
  std::setlocale(LC_CTYPE, "");
  utf8_ = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  // The streams work on duplicates numbered 3 or higher, so closing them in close() leaves the
  // caller's descriptors open.
  const int in_fd = ::fcntl(options_.input_fd, F_DUPFD_CLOEXEC, 3);
  const int out_fd = ::fcntl(options_.output_fd, F_DUPFD_CLOEXEC, 3);
  if (in_fd >= 0) in_ = ::fdopen(in_fd, "r");
  if (out_fd >= 0) out_ = ::fdopen(out_fd, "w");
  if (in_ == nullptr || out_ == nullptr) {
    if (in_ == nullptr && in_fd >= 0) ::close(in_fd);
    if (out_ == nullptr && out_fd >= 0) ::close(out_fd);
    throw TerminalError("cannot open the terminal");
  }

  std::string term = options_.term;
  if (term.empty() && std::getenv("TERM") != nullptr) term = std::getenv("TERM");
  if (term.empty()) throw TerminalError("TERM is not set: kaveld cannot tell what the terminal is");
  screen_ = newterm(term.c_str(), out_, in_);
  if (screen_ == nullptr) {
    std::fprintf(stderr,
                 "kaveld: the terminal type \"%s\" is not known here (install ncurses-term, or "
                 "copy its description with infocmp); using xterm-256color\n",
                 term.c_str());
    screen_ = newterm("xterm-256color", out_, in_);
    if (screen_ == nullptr) throw TerminalError("no terminal description found (ncurses-base)");
  }
  if (!usable(tigetstr("cup")))
    throw TerminalError("the terminal \"" + term + "\" cannot place the cursor");
  // These strings reset attributes, show the cursor, leave the alternate screen and end keypad
  // mode. They come from the description newterm() loaded, and ones it lacks add nothing.
  guard_.arm(capability("sgr0") + capability("cnorm") + capability("rmcup") + capability("rmkx"));
  if (!utf8_)
    std::fprintf(stderr,
                 "kaveld: the locale's character set is not UTF-8, so lines and boxes show as "
                 "ASCII (set LANG=C.UTF-8)\n");

  raw();
  noecho();
  // Enter then arrives as carriage return, 13, and is not translated to 10.
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  if (std::getenv("ESCDELAY") == nullptr) set_escdelay(default_escdelay);
  guard_.enable_emergency_exit();
  def_prog_mode();

  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<std::uint8_t>(b);
    glyphs_[byte] = utf8_ ? static_cast<wchar_t>(cp437_to_unicode(byte))
                          : static_cast<wchar_t>(static_cast<unsigned char>(ascii_glyph(byte)));
  }
  start_colors();
  register_keys();
  if (const char* idle = std::getenv("KAVELD_IDLE_FILE")) idle_file_ = idle;
  layout();
}

// Serves both the destructor and a failed opening, so each resource is tested before it is
// released and cleared afterwards. endwin() still writes to out_, which is why the streams are
// closed last.
void TerminalBackend::close() {
  if (screen_ != nullptr) {
    set_term(screen_);
    endwin();
    delscreen(screen_);
    screen_ = nullptr;
  }
  guard_.restore();
  if (in_ != nullptr) std::fclose(in_);
  if (out_ != nullptr) std::fclose(out_);
  in_ = out_ = nullptr;
}

void TerminalBackend::start_colors() {
  // NO_COLOR (no-color.org) asks for the monochrome look.
  const char* no_color = std::getenv("NO_COLOR");
  const bool colors = has_colors() && (no_color == nullptr || *no_color == '\0');
  if (colors) start_color();
  mode_ = choose_color_mode(colors, colors ? COLORS : 0, colors ? COLOR_PAIRS : 0, blink_);
  // init_pair() cannot define pair 0, so curses is told here what that pair is taken to look like.
  if (mode_ == ColorMode::eight) assume_default_colors(COLOR_WHITE, COLOR_BLACK);
  for (const ColorPair& p : color_pairs(mode_)) init_pair(p.pair, p.foreground, p.background);
  for (int a = 0; a < 256; ++a) {
    // Attribute 0x1E has foreground 14 and background 1. In eight-colour mode that is pair 1 * 8 +
    // (7 - 6) = 9 with bold; with sixteen colours it is pair 1 + 14 + 16 = 31.
    const CellLook look = cell_look(static_cast<std::uint8_t>(a), mode_, blink_);
    Look& l = looks_[static_cast<std::size_t>(a)];
    l.pair = look.pair;
    l.hidden = look.hidden;
    l.attrs = (look.bold ? A_BOLD : 0) | (look.blink ? A_BLINK : 0) |
              (look.reverse ? A_REVERSE : 0) | (look.underline ? A_UNDERLINE : 0);
  }
}

void TerminalBackend::register_keys() {
  auto note = [this](int code, int ours) {
    // Codes up to KEY_MAX are curses' own and need no translation, and this test also drops the
    // answers 0 and -1. A code equal to ours was registered by define_key() already.
    if (code <= KEY_MAX || code == ours) return;
    for (const auto& k : extra_keys_)
      if (k.first == code) return;
    extra_keys_.emplace_back(code, ours);
  };
  for (const NamedKey& key : named_keys()) {
    const char* sequence = tigetstr(key.capability);
    if (usable(sequence)) note(key_defined(sequence), key.curses_key);
  }
  // Sequences the description already gives a key keep it; a sequence that is the start
  // of a longer one (key_defined -1) is left alone too.
  for (const KeySequence& key : fallback_sequences()) {
    const int code = key_defined(key.sequence);
    if (code == 0)
      define_key(key.sequence, key.curses_key);
    else
      note(code, key.curses_key);
  }
}

// Runs at opening and after each resize: erases the terminal and draws everything again from the
// model, which present() keeps current even while the screen does not fit.
void TerminalBackend::layout() {
  fits_ = LINES >= Screen::rows && COLS >= Screen::cols;
  const Look& margin = looks_[0x00];
  cchar_t blank;
  const wchar_t space[2] = {L' ', 0};
  setcchar(&blank, space, margin.attrs, margin.pair, nullptr);
  wbkgrndset(stdscr, &blank);
  werase(stdscr);
  // Forces the next refresh to repaint the whole terminal, as its contents after a resize may not
  // be what curses remembers.
  clearok(curscr, TRUE);
  shown_valid_ = false;
  if (fits_) {
    top_ = (LINES - Screen::rows) / 2;
    left_ = (COLS - Screen::cols) / 2;
    draw_changes();
    place_cursor();
  } else {
    draw_notice();
  }
  flush();
}

void TerminalBackend::draw_notice() {
  char size[96];
  std::snprintf(size, sizeof size, "The terminal is %dx%d; kaveld needs at least %dx%d.", COLS,
                LINES, Screen::cols, Screen::rows);
  const std::string lines[] = {size, "Please enlarge it, or press Ctrl+\\ twice to quit."};
  const Look& look = looks_[0x07];
  wattr_set(stdscr, look.attrs, look.pair, nullptr);
  // On 10 lines the notice takes rows 4 and 5. On a single line LINES / 2 - 1 is -1, raised to 0,
  // and the loop draws the first text only.
  const int first = std::max(0, LINES / 2 - 1);
  for (int i = 0; i < 2 && first + i < LINES; ++i) {
    const int length = static_cast<int>(lines[i].size());
    const int col = std::max(0, (COLS - length) / 2);
    mvwaddnstr(stdscr, first + i, col, lines[i].c_str(), std::min(length, COLS - col));
  }
  if (cursor_state_ != 0) curs_set(0);
  cursor_state_ = 0;
}

Cell TerminalBackend::rendered(Cell cell) const {
  const bool blinked_out = blink_ == BlinkMode::soft && !blink_visible_ && (cell.attr & 0x80);
  if (blinked_out || looks_[cell.attr].hidden) cell.ch = ' ';
  return cell;
}

// Gathers neighbouring changed cells of a row into one write. If only columns 3 and 4 differ, the
// inner loop stops at once on 0, 1 and 2, then collects 3 and 4 and stops at 5, and a run of 2 is
// written at column 3.
void TerminalBackend::draw_changes() {
  std::array<cchar_t, Screen::cols> run;
  for (int row = 0; row < Screen::rows; ++row) {
    const std::size_t base = static_cast<std::size_t>(row) * Screen::cols;
    int col = 0;
    while (col < Screen::cols) {
      const int start = col;
      int length = 0;
      for (; col < Screen::cols; ++col) {
        const std::size_t i = base + static_cast<std::size_t>(col);
        const Cell want = rendered(model_[i]);
        if (shown_valid_ && want == shown_[i]) break;
        shown_[i] = want;
        const Look& look = looks_[want.attr];
        const wchar_t text[2] = {glyphs_[want.ch], 0};
        setcchar(&run[static_cast<std::size_t>(length++)], text, look.attrs, look.pair, nullptr);
      }
      if (length > 0) mvwadd_wchnstr(stdscr, top_ + row, left_ + start, run.data(), length);
      // An unchanged cell leaves col where it was, and without this step the outer loop would
      // never end.
      if (col == start) ++col;
    }
  }
  shown_valid_ = true;
}

void TerminalBackend::place_cursor() {
  const bool visible =
      model_cursor_visible_ && Screen::inside(model_cursor_row_, model_cursor_col_);
  // Has to follow the drawing, because each mvwadd_wchnstr() moves the window's cursor to the
  // start of its run.
  if (visible) wmove(stdscr, top_ + model_cursor_row_, left_ + model_cursor_col_);
  const int state = visible ? 1 : 0;
  if (state != cursor_state_) curs_set(state);
  cursor_state_ = state;
}

void TerminalBackend::flush() {
  wnoutrefresh(stdscr);
  doupdate();
}

void TerminalBackend::present(const Screen& screen) {
  bool blinks = false;
  for (int row = 0; row < Screen::rows; ++row)
    for (int col = 0; col < Screen::cols; ++col) {
      const Cell cell = screen.cell(row, col);
      model_[static_cast<std::size_t>(row) * Screen::cols + static_cast<std::size_t>(col)] = cell;
      blinks |= (cell.attr & 0x80) != 0;
    }
  model_cursor_row_ = screen.cursor_row();
  model_cursor_col_ = screen.cursor_col();
  model_cursor_visible_ = screen.cursor_visible();
  model_blinks_ = blinks;
  if (!blinks) {
    blink_visible_ = true;
    next_blink_ = 0;
  } else if (next_blink_ == 0) {
    // Only a stopped timer is started: a program that presents often would otherwise keep pushing
    // the next phase away.
    next_blink_ = now() + blink_interval;
  }
  // The model is already stored, so layout() can draw it once the terminal is large enough.
  if (!fits_) return;
  draw_changes();
  place_cursor();
  flush();
}

void TerminalBackend::toggle_blink() {
  blink_visible_ = !blink_visible_;
  // Counted from now, not from the missed moment, so a long gap between reads gives one change and
  // not a burst.
  next_blink_ = now() + blink_interval;
  draw_changes();
  place_cursor();
  flush();
}

int TerminalBackend::ms_until(double moment) {
  // Rounds up, so 0.2 ms left gives 1 and not a zero wait that would spin. The cap keeps the value
  // within int.
  const double ms = std::ceil((moment - now()) * 1000.0);
  return ms <= 0 ? 0 : static_cast<int>(std::min(ms, 1e9));
}

// Returns a key code, or 0 when a poll finds nothing or the time runs out; with KeyWait::forever
// it ends only with a key or an exception. Each pass waits once, and resizes, blink phases and
// keys without a code lead to another pass.
int TerminalBackend::read_key(KeyWait how, double seconds) {
  const double deadline = how == KeyWait::timed ? now() + std::max(0.0, seconds) : 0;
  // Before a wait, one look whether a key is there already: only when none is does the
  // program count as idle.
  bool looked = how == KeyWait::poll;
  for (;;) {
    int wait_ms = 0;
    if (looked && how == KeyWait::timed) wait_ms = ms_until(deadline);
    if (looked && how == KeyWait::forever) wait_ms = -1;
    if (soft_blinking() && wait_ms != 0) {
      const int blink_ms = ms_until(next_blink_);
      // With 1200 ms to the deadline and 300 ms to the next phase the wait is 300. An endless
      // wait, -1, becomes 300 as well.
      wait_ms = wait_ms < 0 ? blink_ms : std::min(wait_ms, blink_ms);
    }
    wtimeout(stdscr, wait_ms);
    wint_t wc = 0;
    const int result = wget_wch(stdscr, &wc);
    if (soft_blinking() && now() >= next_blink_) toggle_blink();
    if (result == ERR) {
      // A zero wait regularly ends without a key, so only a real wait is taken as a sign. Without
      // this test a lost terminal would keep an endless wait spinning.
      if (wait_ms != 0 && input_gone())
        throw TerminalError("the terminal has gone away: no more keys can come");
      if (!looked) {
        mark_idle();
        looked = true;
        continue;
      }
      if (how == KeyWait::poll) return 0;
      // The wait may have ended for a blink phase or a signal, so the deadline decides, and the
      // next pass waits for the time that remains.
      if (how == KeyWait::timed && now() >= deadline) return 0;
      continue;
    }
    if (result == KEY_CODE_YES && wc == KEY_RESIZE) {
      layout();
    } else {
      const int code = decode(result, wc);
      // While the screen does not fit, keys are not the program's.
      if (code != 0 && fits_) return code;
    }
    // Something arrived, so the next pass looks for further input without waiting before the
    // program counts as idle again.
    if (how != KeyWait::poll) looked = false;
  }
}

// A wait that ends early with no key: a signal, or the terminal hung up (a pipe closed)
// and every further wait would end at once.
bool TerminalBackend::input_gone() const {
  pollfd p{::fileno(in_), POLLIN, 0};
  return ::poll(&p, 1, 0) == 1 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

int TerminalBackend::decode(int result, wint_t wc) {
  if (result == KEY_CODE_YES) {
    int key = static_cast<int>(wc);
    for (const auto& k : extra_keys_)
      if (k.first == key) key = k.second;
    return key_from_curses(key);
  }
  const auto c = static_cast<char32_t>(wc);
  const int code = key_from_char(c);
  if (code == 0 && c != 0) beep();
  return code;
}

double TerminalBackend::now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void TerminalBackend::pause(double seconds) {
  if (!(seconds > 0)) return;
  std::this_thread::sleep_for(std::chrono::duration<double>(std::min(seconds, longest_pause)));
}

// Writes beside the idle file and renames over it, so a reader finds either the old count or the
// new one whole. The number grows with each idle wait, and failures are passed over in silence.
void TerminalBackend::mark_idle() {
  if (idle_file_.empty()) return;
  const std::string temporary = idle_file_ + ".tmp";
  const std::string text = std::to_string(++idle_count_) + "\n";
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return;
  const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ::close(fd);
  if (written) std::rename(temporary.c_str(), idle_file_.c_str());
}

}  // namespace

// Matches exact lower-case words; other text, the empty one included, gives nullopt.
std::optional<BlinkMode> parse_blink_mode(std::string_view text) {
  if (text == "terminal") return BlinkMode::terminal;
  if (text == "soft") return BlinkMode::soft;
  if (text == "off") return BlinkMode::off;
  return std::nullopt;
}

std::unique_ptr<Backend> open_terminal(const TerminalOptions& options) {
  if (options.require_terminal && (!::isatty(options.input_fd) || !::isatty(options.output_fd)))
    throw TerminalError("an interactive terminal is needed on standard input and output");
  return std::make_unique<TerminalBackend>(options);
}

}  // namespace kaveld::platform
