// The printer readiness prompt: which names are ready without a test, which are never
// ready, and the retry/abort box while a parallel port's target cannot be written.
#include "ui/p_ready.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <string>

#include "platform/screen/keys.h"
#include "ui/in_dir.h"
#include "ui/recording_backend.h"

namespace kaveld::ui {
namespace {

namespace fs = std::filesystem;
namespace keys = platform::keys;
using platform::Screen;
using testing::text_at;

// Checks the answer of p_ready for a printer port and the retry/abort box it shows while the
// port's target cannot be written. The fixture steers the ports through environment variables that
// point at files in a scratch folder, and queues the keys beforehand. WaitRecorder keeps a picture
// for each blocking key read, so the number of pictures tells how often the prompt waited, and it
// can change the file system between two waits.
constexpr std::uint8_t base_standard = 0x1E;  // GR+/B
constexpr std::uint8_t base_enhanced = 0x4F;  // W+/R

// Runs an action just before the n-th wait for a key (from 1), after recording the screen.
class WaitRecorder : public testing::RecordingBackend {
 public:
  // Polling reads are left out, so the size counts real waits and index 0 is the first of them.
  std::vector<Screen> at_waits;
  // Zero switches the action off, because the count is at least 1 when it is compared. With any
  // number that is reached, action must be set: calling an empty std::function throws.
  int act_at = 0;
  std::function<void()> action;
  // The picture is taken first, then the action runs, and the queued key is handed out last, so a
  // key such as Retry already meets the changed file system. Something must have been shown before
  // the first wait, since shown.back() needs an element.
  int read_key(platform::KeyWait how, double seconds) override {
    if (how != platform::KeyWait::poll) {
      at_waits.push_back(shown.back());
      if (static_cast<int>(at_waits.size()) == act_at) action();
    }
    return RecordingBackend::read_key(how, seconds);
  }
};

// The ports are set up only by the environment: a settings folder without a ports file.
class PReady : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir_.path() / "config");
    ::setenv("XDG_CONFIG_HOME", (dir_.path() / "config").c_str(), 1);
    // Values inherited from the shell would redirect the ports and defeat the tests that rely on
    // the defaults.
    for (const char* name : port_variables) ::unsetenv(name);
    screen().fill(0, 0, Screen::max_row, Screen::max_col, '.', 0x07);
    toolkit_.initsup();
    toolkit_.settings().c_base = "GR+/B,W+/R";
    // Taken last, after the dots are laid and initsup has run, so it is the picture every prompt
    // has to give back.
    before_ = screen().save(0, 0, 24, 79);
  }
  void TearDown() override {
    ::unsetenv("XDG_CONFIG_HOME");
    // The environment belongs to the whole process, so whatever a test set must not reach the next
    // one.
    for (const char* name : port_variables) ::unsetenv(name);
  }
  Screen& screen() { return console_.screen(); }
  bool screen_as_before() { return screen().save(0, 0, 24, 79) == before_; }
  // LPT1 prints into a folder that does not exist (yet).
  fs::path set_unwritable_lpt1() {
    // The folder is named but not created, which is what makes the port unwritable; a test that
    // creates the returned path makes it ready.
    const fs::path folder = dir_.path() / "spool";
    ::setenv("KAVELD_LPT1", ("file:" + (folder / "out.prn").string()).c_str(), 1);
    return folder;
  }

  static constexpr const char* port_variables[] = {"KAVELD_LPT1", "KAVELD_LPT2", "KAVELD_LPT3",
                                                   "KAVELD_COM1"};
  testing::InScratchDir dir_;
  WaitRecorder backend_;
  // Members are built in the order of declaration: the console takes backend_ and the toolkit
  // takes the console, so these lines cannot be reordered.
  platform::Console console_{backend_};
  Toolkit toolkit_{console_};
  std::string before_;
};

TEST_F(PReady, NamesThatAreNotTestedAnswerAtOnce) {
  ::setenv("KAVELD_COM1", "none", 1);
  // With LPT1 unwritable, a name wrongly taken for it, such as the one with a leading blank, would
  // open the prompt and show up in reads.
  set_unwritable_lpt1();
  struct Case {
    const char* port;
    bool ready;
  };
  // COM names are ready in any letter case and with trailing blanks, even though COM1 is set to
  // "none". The others, including the empty name and LPT4, are refused without a prompt.
  for (const Case& c :
       {Case{"COM1", true}, Case{"com1", true}, Case{"Com2  ", true}, Case{"PRN", false},
        Case{"LPT4", false}, Case{"LPT", false}, Case{" LPT1", false}, Case{"", false}}) {
    SCOPED_TRACE(c.port);
    EXPECT_EQ(p_ready(toolkit_, c.port), c.ready);
    EXPECT_TRUE(backend_.reads.empty());
    EXPECT_TRUE(screen_as_before());
  }
}

TEST_F(PReady, AReadyPortNeedsNoPrompt) {
  ::setenv("KAVELD_LPT2", ("file:" + (dir_.path() / "lpt2.prn").string()).c_str(), 1);
  EXPECT_TRUE(p_ready(toolkit_, "lpt2  "));
  EXPECT_TRUE(p_ready(toolkit_));  // LPT1 by default prints to LPT1.PRN here
  EXPECT_TRUE(backend_.reads.empty());
  // Testing the port must not leave its output file behind.
  EXPECT_FALSE(fs::exists(dir_.path() / "lpt2.prn"));
}

TEST_F(PReady, ANotReadyPortOffersRetryAndAbort) {
  set_unwritable_lpt1();
  struct Case {
    const char* c_base;
    std::uint8_t standard, enhanced;
  };
  for (const Case& c : {Case{"GR+/B,W+/R", base_standard, base_enhanced},
                        Case{"", 0x30, 0x70}}) {  // without c_base: c_popcol, N/BG,N/W
    SCOPED_TRACE(c.c_base);
    toolkit_.settings().c_base = c.c_base;
    // The indexes below count from this case's first wait.
    backend_.at_waits.clear();
    // Down moves from Retry to Abort and Enter takes it, which makes two waits.
    backend_.keys = {keys::down, keys::enter};
    EXPECT_FALSE(p_ready(toolkit_, "lpt1 "));
    ASSERT_EQ(backend_.at_waits.size(), 2u);
    const Screen& s = backend_.at_waits[0];
    EXPECT_EQ(s.cell(9, 29).ch, 0xDA);
    EXPECT_EQ(s.cell(12, 51).ch, 0xD9);
    EXPECT_EQ(s.cell(9, 29).attr, c.standard);
    // The title repeats the name as the caller typed it, in lower case but without the trailing
    // blank. Its 12 characters leave 4 line characters before it and 5 after it between the
    // corners.
    EXPECT_EQ(text_at(s, 9, 29, 23), "\xDA\xC4\xC4\xC4\xC4 lpt1 ERROR \xC4\xC4\xC4\xC4\xC4\xBF");
    EXPECT_EQ(text_at(s, 10, 31, 21), " Retry Printer      \xB3");
    EXPECT_EQ(text_at(s, 11, 31, 21), " Abort              \xB3");
    EXPECT_EQ(s.cell(10, 32).attr, c.enhanced);
    EXPECT_EQ(s.cell(11, 32).attr, c.standard);
    // The second picture was taken after Down, so the highlight is now on Abort.
    EXPECT_EQ(backend_.at_waits[1].cell(11, 32).attr, c.enhanced);
    EXPECT_TRUE(screen_as_before());
  }
}

TEST_F(PReady, EscapeAndRetryShowThePromptAgainWhileThePortIsNotReady) {
  set_unwritable_lpt1();
  // Escape does not leave: the prompt returns for a second wait. Enter there retries and fails,
  // and Down and Enter then abort, giving four waits.
  backend_.keys = {keys::escape, keys::enter, keys::down, keys::enter};
  EXPECT_FALSE(p_ready(toolkit_));
  ASSERT_EQ(backend_.at_waits.size(), 4u);
  for (const Screen& s : backend_.at_waits) EXPECT_EQ(text_at(s, 9, 34, 12), " LPT1 ERROR ");
  EXPECT_TRUE(screen_as_before());
}

TEST_F(PReady, RetryAfterThePortBecameReadyAnswersTrue) {
  const fs::path folder = set_unwritable_lpt1();
  // The first Enter retries while the folder is still missing. The folder appears just before the
  // second wait, so the second Enter finds the port ready.
  backend_.act_at = 2;
  backend_.action = [&] { fs::create_directory(folder); };
  backend_.keys = {keys::enter, keys::enter};
  EXPECT_TRUE(p_ready(toolkit_, "LPT1"));
  EXPECT_EQ(backend_.at_waits.size(), 2u);
  EXPECT_TRUE(screen_as_before());
  EXPECT_FALSE(fs::exists(folder / "out.prn"));
}

}  // namespace
}  // namespace kaveld::ui
