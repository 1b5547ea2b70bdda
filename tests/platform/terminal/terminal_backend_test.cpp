// The terminal backend on a test terminal (a memory file for the screen, a pipe for the
// keys): escape sequences of the common terminals decoded under each installed TERM, only
// changed cells sent, colours and blink, glyphs and the ASCII fallback, centring and the
// notice of a small terminal.
#include "platform/terminal/terminal_backend.h"

#include <gtest/gtest.h>
#include <ncurses.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/screen/keys.h"
#include "platform/screen/screen.h"
#include "support/test_support.h"
#include "test_terminal.h"

namespace kaveld::platform {
namespace {

using testing::TestTerminal;

// Opens a backend on a TestTerminal and works it from both ends: type() supplies the bytes a
// keyboard would send and read_key() returns the decoded codes, while present() draws a Screen
// that is checked as bytes from new_output() or as cells through the static glyph, attrs and pair.
// Only one terminal can be open at a time, so tests that try several TERM values close one before
// opening the next. The TestTerminal is declared before its backend, which is therefore destroyed
// first.
class TerminalBackendTest : public ::testing::Test {
 protected:
  // Environment changes outlive a test: those that set LC_ALL, NO_COLOR or KAVELD_IDLE_FILE do not
  // put them back, so this reset keeps them from reaching the next one. A test that needs another
  // value sets it in its body, before open().
  void SetUp() override {
    ::setenv("LC_ALL", "C.UTF-8", 1);
    ::unsetenv("ESCDELAY");
    ::unsetenv("NO_COLOR");
    ::unsetenv("KAVELD_IDLE_FILE");
  }
};

// Makes a sequence printable for failure messages: "\033OP" becomes \EOP, where the raw escape
// would act on the terminal showing the test's output. Other control bytes pass through unchanged.
std::string shown_bytes(const std::string& sequence) {
  std::string out;
  for (char c : sequence) out += c == '\033' ? std::string("\\E") : std::string(1, c);
  return out;
}

struct SentKey {
  const char* name;
  int code;
  std::vector<std::string> sequences;  // what xterm/tmux, rxvt/PuTTY and the console send
};

const std::vector<SentKey>& sent_keys() {
  // All of these must decode under every TERM tried, including those whose description gives
  // another sequence for the key, so the description alone is not enough. In the xterm form the
  // number after the semicolon is the modifier, 2 for Shift and 5 for Ctrl: "\033[21;5~" is F10's
  // "\033[21~" with Ctrl.
  static const std::vector<SentKey> keys_sent = {
      {"F1", keys::f1, {"\033OP", "\033[11~", "\033[[A"}},
      {"F2", keys::f2, {"\033OQ", "\033[12~", "\033[[B"}},
      {"F3", keys::f3, {"\033OR", "\033[13~", "\033[[C"}},
      {"F4", keys::f4, {"\033OS", "\033[14~", "\033[[D"}},
      {"F5", keys::f5, {"\033[15~", "\033[[E"}},
      {"F6", keys::f6, {"\033[17~"}},
      {"F7", keys::f7, {"\033[18~"}},
      {"F8", keys::f8, {"\033[19~"}},
      {"F9", keys::f9, {"\033[20~"}},
      {"F10", keys::f10, {"\033[21~"}},
      {"Up", keys::up, {"\033[A", "\033OA"}},
      {"Down", keys::down, {"\033[B", "\033OB"}},
      {"Right", keys::right, {"\033[C", "\033OC"}},
      {"Left", keys::left, {"\033[D", "\033OD"}},
      {"Home", keys::home, {"\033[H", "\033OH", "\033[1~", "\033[7~"}},
      {"End", keys::end, {"\033[F", "\033OF", "\033[4~", "\033[8~"}},
      {"PgUp", keys::pgup, {"\033[5~"}},
      {"PgDn", keys::pgdn, {"\033[6~"}},
      {"Ctrl+PgUp", keys::ctrl_pgup, {"\033[5;5~", "\033[5^"}},
      {"Ctrl+PgDn", keys::ctrl_pgdn, {"\033[6;5~", "\033[6^"}},
      {"Ctrl+Left", keys::ctrl_left, {"\033[1;5D"}},
      {"Ctrl+Right", keys::ctrl_right, {"\033[1;5C"}},
      {"Ins", keys::ins, {"\033[2~"}},
      {"Del", keys::del, {"\033[3~"}},
      {"Backspace", keys::backspace, {"\x7f", "\x08"}},
      {"Enter", keys::enter, {"\r"}},
      {"keypad Enter", keys::enter, {"\033OM"}},
      {"Shift+Tab", keys::shift_tab, {"\033[Z"}},
      {"Shift+F1", keys::shift_f(1), {"\033[1;2P"}},
      {"Ctrl+F10", keys::ctrl_f(10), {"\033[21;5~"}},
  };
  return keys_sent;
}

// The keys of the terminal description itself.
struct DescribedKey {
  const char* capability;
  int code;
};
// Only the capability names are fixed here; the bytes come from the description of the TERM in
// use.
constexpr DescribedKey described_keys[] = {
    {"kf1", keys::f1},     {"kf2", keys::f2},        {"kf3", keys::f3},     {"kf4", keys::f4},
    {"kf5", keys::f5},     {"kf6", keys::f6},        {"kf7", keys::f7},     {"kf8", keys::f8},
    {"kf9", keys::f9},     {"kf10", keys::f10},      {"kcuu1", keys::up},   {"kcud1", keys::down},
    {"kcub1", keys::left}, {"kcuf1", keys::right},   {"khome", keys::home}, {"kend", keys::end},
    {"kpp", keys::pgup},   {"knp", keys::pgdn},      {"kich1", keys::ins},  {"kdch1", keys::del},
    {"kent", keys::enter}, {"kbs", keys::backspace},
};

TEST_F(TerminalBackendTest, EveryCommonTermDecodesTheKeysTerminalsSend) {
  int tried = 0;
  for (const char* term :
       {"xterm-256color", "tmux-256color", "screen", "screen-256color", "xterm", "linux", "vt100",
        "rxvt-unicode-256color", "linux-16color", "vte-256color", "putty-256color"}) {
    // Descriptions that are not installed are skipped, and the count at the end makes the test
    // fail, not pass empty, when none is there.
    if (!testing::has_terminfo(term)) continue;
    ++tried;
    SCOPED_TRACE(term);
    TestTerminal terminal(25, 80, term);
    auto backend = terminal.open();
    for (const SentKey& key : sent_keys())
      for (const std::string& sequence : key.sequences) {
        terminal.type(sequence);
        // The 5 seconds are an upper limit for a sequence that is not recognised; a decoded key
        // ends the wait early.
        EXPECT_EQ(backend->read_key(KeyWait::timed, 5), key.code)
            << key.name << " as " << shown_bytes(sequence);
        // A sequence matched only in part would leave its remaining bytes to arrive as typed
        // characters and spoil the next key's check.
        EXPECT_EQ(backend->read_key(KeyWait::poll, 0), 0) << "left over from " << key.name;
      }
    for (const DescribedKey& key : described_keys) {
      // tigetstr answers for the current terminal, so it has to come after open().
      const char* sequence = tigetstr(key.capability);
      // Null means that the description lacks the key, and -1 that the name is not a string
      // capability.
      if (sequence == nullptr || sequence == reinterpret_cast<char*>(-1)) continue;
      terminal.type(sequence);
      EXPECT_EQ(backend->read_key(KeyWait::timed, 5), key.code)
          << key.capability << " = " << shown_bytes(sequence);
      EXPECT_EQ(backend->read_key(KeyWait::poll, 0), 0) << "left over from " << key.capability;
    }
  }
  EXPECT_GT(tried, 0) << "no terminal description installed";
}

TEST_F(TerminalBackendTest, TypedCharactersEscapeAndControlKeys) {
  TestTerminal terminal;
  auto backend = terminal.open();
  struct Case {
    std::string typed;
    std::vector<int> codes;
  };
  // A case is typed in one go and read back one code per call, in order. In "\033OP\033" the first
  // escape opens F1, and the last, with nothing behind it, becomes Esc. The € must not come back
  // as 0, which would look like a wait that ran out.
  const Case cases[] = {
      {"\033", {keys::escape}},  // alone: after the escape delay
      {"a\033", {'a', keys::escape}},
      {"\xc3\xa4\xc3\x9f", {0x84, 0xE1}},  // ä ß
      {"\xe2\x82\xac"
       "x",
       {'x'}},  // € has no byte: a beep, then the next key
      {"\x03\x17\x1c", {keys::pgdn, keys::ctrl_w, keys::f1}},
      {"\033OP\033", {keys::f1, keys::escape}},
  };
  for (const Case& c : cases) {
    terminal.type(c.typed);
    for (int code : c.codes)
      EXPECT_EQ(backend->read_key(KeyWait::timed, 5), code) << shown_bytes(c.typed);
    EXPECT_EQ(backend->read_key(KeyWait::poll, 0), 0) << shown_bytes(c.typed);
  }
  // A timed wait with no key ends with 0.
  EXPECT_EQ(backend->read_key(KeyWait::timed, 0.05), 0);
}

// Fills the screen with characters 0xB0 to 0xDF, shades and box drawing that take three bytes each
// in UTF-8. The attribute stays below 128, so the blink bit is clear, and it changes from column
// to column. Cell (12, 40) gets 0xB0 + 52 % 48 = 0xB4 with attribute 232 % 128 = 0x68, so a later
// put of 0xCD with 0x1E there is a real change.
Screen full_screen() {
  Screen screen;
  for (int row = 0; row < Screen::rows; ++row)
    for (int col = 0; col < Screen::cols; ++col)
      screen.put(row, col, static_cast<std::uint8_t>(0xB0 + (row + col) % 48),
                 static_cast<std::uint8_t>((row * 16 + col) % 128));
  return screen;
}

TEST_F(TerminalBackendTest, PresentSendsOnlyChangedCells) {
  TestTerminal terminal;
  auto backend = terminal.open();
  // Takes away the bytes sent by opening, so that the next call counts only what present sends.
  terminal.new_output();
  Screen screen = full_screen();
  backend->present(screen);
  const std::size_t full = terminal.new_output().size();
  // 2000 cells of three bytes each are the least a full drawing can take, before any colour
  // changes.
  EXPECT_GT(full, 2000u * 3);

  backend->present(screen);
  EXPECT_EQ(terminal.new_output().size(), 0u) << "nothing changed";

  screen.put(12, 40, 0xCD, 0x1E);
  backend->present(screen);
  const std::string one = terminal.new_output();
  // Room for a cursor movement, a colour change and one glyph, but far too little for redrawing a
  // whole row.
  EXPECT_LT(one.size(), 64u) << shown_bytes(one);
  EXPECT_NE(one.find("\xe2\x95\x90"), std::string::npos) << "the glyph of 0xCD, U+2550";
  EXPECT_EQ(TestTerminal::glyph(12, 40), U'═');

  // A second Screen object with the same cells sends nothing either.
  Screen copy = screen;
  backend->present(copy);
  EXPECT_EQ(terminal.new_output().size(), 0u);
}

TEST_F(TerminalBackendTest, GlyphsAndCursorAsPresented) {
  TestTerminal terminal;
  auto backend = terminal.open();
  Screen screen;
  // Bytes below 0x20 must appear as their code page 437 glyphs; sent raw, 0x1B would start an
  // escape sequence. The zero byte is put separately because it would end a C string, and it shows
  // as a blank.
  screen.write(0, 0, "\x18\x19\x1a\x1b", 0x07);
  screen.put(0, 4, 0x00, 0x07);
  screen.write(0, 5, "\xc9\xcd\xbb\x7f\xe1\xff", 0x07);
  screen.set_cursor(3, 7);
  backend->present(screen);
  const std::string expected = "↑↓→← ╔═╗⌂ß\u00a0";
  // The text is UTF-8, so the length compared is in bytes: 29 of them for 11 cells.
  EXPECT_EQ(TestTerminal::row_text(0).substr(0, expected.size()), expected);
  EXPECT_EQ(TestTerminal::cursor_row(), 3);
  EXPECT_EQ(TestTerminal::cursor_col(), 7);
}

TEST_F(TerminalBackendTest, AsciiWhenTheLocaleIsNotUtf8) {
  ::setenv("LC_ALL", "C", 1);
  TestTerminal terminal;
  auto backend = terminal.open();
  Screen screen;
  screen.write(0, 0, "\xc9\xcd\xbb\xba\xb3\xc4\xdb\xb1\x84\x18", 0x07);
  backend->present(screen);
  // Each byte becomes exactly one ASCII character, which keeps the columns in place: the corners
  // 0xC9 and 0xBB give +, both vertical lines give |, and ä (0x84) loses its dots.
  EXPECT_EQ(TestTerminal::row_text(0).substr(0, 10), "+=+||-##a^");
}

struct ColourCase {
  const char* term;
  BlinkMode blink;
  std::uint8_t attr;
  short fg, bg;  // curses colours the cell shows, -1: no colour pair
  unsigned long attrs;
};

TEST_F(TerminalBackendTest, ColoursAndBlinkOnTheTerminal) {
  // The low four bits are the foreground, the next three the background, and the top bit is blink
  // or a bright background. 0x9E is foreground 14, bright yellow (3 + 8 in curses), on blue with
  // the top bit set: it blinks in terminal mode, turns the background into blue + 8 in off mode,
  // and leaves a steady A_NORMAL in soft mode. With eight colours brightness becomes bold, and off
  // mode drops the top bit, as in 0xC1.
  const ColourCase cases[] = {
      {"xterm-256color", BlinkMode::terminal, 0x1E, COLOR_YELLOW + 8, COLOR_BLUE, A_NORMAL},
      {"xterm-256color", BlinkMode::terminal, 0x9E, COLOR_YELLOW + 8, COLOR_BLUE, A_BLINK},
      {"xterm-256color", BlinkMode::off, 0x9E, COLOR_YELLOW + 8, COLOR_BLUE + 8, A_NORMAL},
      {"xterm-256color", BlinkMode::soft, 0x9E, COLOR_YELLOW + 8, COLOR_BLUE, A_NORMAL},
      {"xterm", BlinkMode::terminal, 0x1E, COLOR_YELLOW, COLOR_BLUE, A_BOLD},
      {"xterm", BlinkMode::terminal, 0xC1, COLOR_BLUE, COLOR_RED, A_BLINK},
      {"xterm", BlinkMode::off, 0xC1, COLOR_BLUE, COLOR_RED, A_NORMAL},
      {"vt100", BlinkMode::terminal, 0x70, -1, -1, A_REVERSE},
      {"vt100", BlinkMode::terminal, 0x0F, -1, -1, A_BOLD},
  };
  for (const ColourCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.term << " attribute " << std::hex << int{c.attr}
                                      << " blink " << static_cast<int>(c.blink));
    if (!testing::has_terminfo(c.term)) continue;
    // Both objects end with the pass, the backend first, which frees the terminal for the next
    // TERM.
    TestTerminal terminal(25, 80, c.term);
    auto backend = terminal.open(c.blink);
    Screen screen;
    screen.put(5, 5, 'X', c.attr);
    backend->present(screen);
    EXPECT_EQ(TestTerminal::glyph(5, 5), U'X');
    EXPECT_EQ(TestTerminal::attrs(5, 5), c.attrs);
    const int pair = TestTerminal::pair(5, 5);
    // Without colours the cell keeps pair 0, so there is no planned pair to look up.
    if (c.fg < 0) {
      EXPECT_EQ(pair, 0);
      continue;
    }
    short fg = -1, bg = -1;
    // The colours are read while the backend is still open, since the pair numbers mean something
    // only on its terminal. ASSERT stops here because a failed call leaves nothing to compare.
    ASSERT_EQ(pair_content(static_cast<short>(pair), &fg, &bg), OK);
    EXPECT_EQ(fg, c.fg);
    EXPECT_EQ(bg, c.bg);
  }
}

TEST_F(TerminalBackendTest, NoColorAsksForMonochrome) {
  ::setenv("NO_COLOR", "1", 1);
  TestTerminal terminal;
  auto backend = terminal.open();
  Screen screen;
  screen.put(0, 0, 'X', 0x70);
  backend->present(screen);
  // Black on white falls back to reverse video, the same look that vt100 gives 0x70.
  EXPECT_EQ(TestTerminal::pair(0, 0), 0);
  EXPECT_EQ(TestTerminal::attrs(0, 0), A_REVERSE);
  EXPECT_FALSE(backend->is_color());
}

TEST_F(TerminalBackendTest, AColourDisplayWhereTheTerminalHasColours) {
  for (const auto& [term, color] :
       {std::pair{"xterm-256color", true}, std::pair{"xterm", true}, std::pair{"vt100", false}}) {
    if (!testing::has_terminfo(term)) continue;
    TestTerminal terminal(25, 80, term);
    // The backend is a temporary and closes at the end of this expression, before its TestTerminal
    // goes.
    EXPECT_EQ(terminal.open()->is_color(), color) << term;
  }
}

TEST_F(TerminalBackendTest, SoftBlinkRedrawsWhileWaiting) {
  TestTerminal terminal;
  auto backend = terminal.open(BlinkMode::soft);
  Screen screen;
  screen.put(1, 1, 'B', 0x9E);
  screen.put(1, 2, 'S', 0x1E);
  backend->present(screen);
  EXPECT_EQ(TestTerminal::glyph(1, 1), U'B');
  // Half a second into the wait the blinking cell goes blank, the still one stays.
  EXPECT_EQ(backend->read_key(KeyWait::timed, 0.7), 0);
  // No present came in between, so the redraw was done by read_key itself, and its result of 0
  // shows that a redraw does not count as a key.
  EXPECT_EQ(TestTerminal::glyph(1, 1), U' ');
  EXPECT_EQ(TestTerminal::glyph(1, 2), U'S');
  EXPECT_EQ(backend->read_key(KeyWait::timed, 0.6), 0);
  EXPECT_EQ(TestTerminal::glyph(1, 1), U'B');
  // Once nothing blinks, everything shows.
  EXPECT_EQ(backend->read_key(KeyWait::timed, 0.6), 0);
  // The wait before this is timed to end in the blank half of the blink. Presenting the cell
  // without its blink bit must bring the letter back at once, although only the attribute differs.
  screen.put(1, 1, 'B', 0x1E);
  backend->present(screen);
  EXPECT_EQ(TestTerminal::glyph(1, 1), U'B');
}

TEST_F(TerminalBackendTest, LargerTerminalCentresSmallerShowsANotice) {
  TestTerminal terminal(30, 100);
  auto backend = terminal.open();
  Screen screen;
  screen.put(0, 0, 'A', 0x1E);
  screen.put(24, 79, 'Z', 0x1E);
  screen.set_cursor(1, 1);
  backend->present(screen);
  // The margins are halved and rounded down: (30 - 25) / 2 = 2 rows and (100 - 80) / 2 = 10
  // columns. So (24, 79) lands on (26, 89) and the cursor at (1, 1) on (3, 11).
  EXPECT_EQ(TestTerminal::glyph(2, 10), U'A');
  EXPECT_EQ(TestTerminal::glyph(26, 89), U'Z');
  EXPECT_EQ(TestTerminal::cursor_row(), 3);
  EXPECT_EQ(TestTerminal::cursor_col(), 11);
  EXPECT_EQ(TestTerminal::glyph(0, 0), U' ');

  terminal.resize(24, 80);
  // The new size is taken up inside read_key, where even a poll is enough, and is not reported as
  // a key.
  EXPECT_EQ(backend->read_key(KeyWait::poll, 0), 0);
  EXPECT_EQ(getmaxy(curscr), 24);
  // The rows are joined before searching, so the test does not depend on which row holds the
  // notice.
  std::string notice;
  for (int row = 0; row < 24; ++row) notice += TestTerminal::row_text(row);
  EXPECT_NE(notice.find("The terminal is 80x24; kaveld needs at least 80x25."), std::string::npos);
  EXPECT_NE(notice.find("Ctrl+\\ twice"), std::string::npos);
  // Keys are not the program's meanwhile, and what it presents waits.
  terminal.type("x");
  EXPECT_EQ(backend->read_key(KeyWait::timed, 0.1), 0);
  screen.put(0, 1, 'B', 0x1E);
  backend->present(screen);

  terminal.resize(25, 80);
  EXPECT_EQ(backend->read_key(KeyWait::poll, 0), 0);
  terminal.type("y");
  // The x typed under the notice was discarded and not queued, otherwise it would come first here.
  EXPECT_EQ(backend->read_key(KeyWait::timed, 5), 'y');
  // Nothing was presented since the terminal grew back, so the B shows that the backend kept the
  // screen handed to it under the notice. At exactly 25x80 the margins are 0.
  EXPECT_EQ(TestTerminal::row_text(0).substr(0, 2), "AB");
  EXPECT_EQ(TestTerminal::glyph(24, 79), U'Z');
}

TEST_F(TerminalBackendTest, IdleFileCountsWaitsWithNoKeyPending) {
  testing::ScratchDir dir;
  const std::string idle = (dir / "idle").string();
  ::setenv("KAVELD_IDLE_FILE", idle.c_str(), 1);
  TestTerminal terminal;
  auto backend = terminal.open();
  EXPECT_EQ(backend->read_key(KeyWait::poll, 0), 0);
  EXPECT_FALSE(std::filesystem::exists(idle)) << "a poll is not a wait";
  EXPECT_EQ(backend->read_key(KeyWait::timed, 0.01), 0);
  // The file holds just the current count and is rewritten, not appended to: the next counted wait
  // leaves "2\n", not "1\n2\n".
  EXPECT_EQ(testing::read_file(idle), "1\n");
  terminal.type("k");
  // The key was typed before the call, so even a wait without limit returns at once and leaves the
  // count alone.
  EXPECT_EQ(backend->read_key(KeyWait::forever, 0), 'k');
  EXPECT_EQ(testing::read_file(idle), "1\n") << "a key was waiting";
  EXPECT_EQ(backend->read_key(KeyWait::timed, 0.01), 0);
  EXPECT_EQ(testing::read_file(idle), "2\n");
}

TEST_F(TerminalBackendTest, RefusesWhatIsNotATerminalAndASecondTerminal) {
  TestTerminal terminal;
  TerminalOptions options = terminal.options(BlinkMode::terminal);
  // The test terminal is a memory file and a pipe, so asking for a real terminal must fail.
  options.require_terminal = true;
  EXPECT_THROW(open_terminal(options), TerminalError);
  // The refused open must leave nothing claimed, or this one would throw as well.
  auto first = terminal.open();
  EXPECT_THROW(terminal.open(), TerminalError);
}

TEST_F(TerminalBackendTest, AWaitAfterTheTerminalHungUpEndsTheProgram) {
  TestTerminal terminal;
  auto backend = terminal.open();
  terminal.type("k");
  terminal.hang_up();
  // Bytes already in the pipe can still be read after its writing end closes; the end of input
  // shows only once they are used up.
  EXPECT_EQ(backend->read_key(KeyWait::forever, 0), 'k') << "keys sent before still come";
  // A poll reports no key as usual; only a call that would wait throws.
  EXPECT_EQ(backend->read_key(KeyWait::poll, 0), 0);
  // No key can arrive any more, so without the exception this call could not return.
  EXPECT_THROW(backend->read_key(KeyWait::forever, 0), TerminalError);
  EXPECT_THROW(backend->read_key(KeyWait::timed, 10), TerminalError);
}

TEST_F(TerminalBackendTest, SignalHandlersWhileOpenThePreviousOnesAfter) {
  // The word struct is needed because sigaction also names a function.
  struct sigaction before_hup {
  }, before_pipe{}, during{}, after{};
  ::sigaction(SIGHUP, nullptr, &before_hup);
  ::sigaction(SIGPIPE, nullptr, &before_pipe);
  TestTerminal terminal;
  TerminalOptions options = terminal.options(BlinkMode::terminal);
  options.handle_signals = true;
  {
    // The inner block closes the backend before the handlers are read again below.
    auto backend = open_terminal(options);
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGABRT, SIGSEGV}) {
      ::sigaction(sig, nullptr, &during);
      // A hang-up, interrupt or termination ignored from the start (nohup) stays ignored.
      const bool kept = sig == SIGHUP || sig == SIGINT || sig == SIGTERM;
      if (kept && during.sa_handler == SIG_IGN) continue;
      // A default or ignored signal would not normally carry SA_SIGINFO, so the flag shows that a
      // handler was installed.
      EXPECT_TRUE(during.sa_flags & SA_SIGINFO) << "signal " << sig;
    }
    ::sigaction(SIGPIPE, nullptr, &during);
    // With SIGPIPE ignored, writing to a closed pipe returns an error and does not kill the
    // process.
    EXPECT_EQ(during.sa_handler, SIG_IGN);
  }
  ::sigaction(SIGHUP, nullptr, &after);
  EXPECT_EQ(after.sa_handler, before_hup.sa_handler);
  ::sigaction(SIGPIPE, nullptr, &after);
  EXPECT_EQ(after.sa_handler, before_pipe.sa_handler);
}

TEST_F(TerminalBackendTest, UnknownTermFallsBackToXterm) {
  // Unlike the tests above, this one has no has_terminfo check, since the name is meant to be
  // missing and open() must still succeed.
  TestTerminal terminal(25, 80, "kaveld-no-such-terminal");
  auto backend = terminal.open();
  terminal.type("\033OP");
  EXPECT_EQ(backend->read_key(KeyWait::timed, 5), keys::f1);
}

TEST(BlinkMode, ParsesTheOptionsWords) {
  EXPECT_EQ(parse_blink_mode("terminal"), BlinkMode::terminal);
  EXPECT_EQ(parse_blink_mode("soft"), BlinkMode::soft);
  EXPECT_EQ(parse_blink_mode("off"), BlinkMode::off);
  // The words must match in case, and anything unknown, the empty string included, gives nullopt
  // and not a default mode.
  EXPECT_EQ(parse_blink_mode("OFF"), std::nullopt);
  EXPECT_EQ(parse_blink_mode(""), std::nullopt);
}

}  // namespace
}  // namespace kaveld::platform
