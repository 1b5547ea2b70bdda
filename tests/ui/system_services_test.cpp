// The machine services: Caps Lock for typed letters, changing directory, whether a
// printer port is ready, and the Escape that F10 puts into the keyboard buffer.
#include "ui/system_services.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/screen/keys.h"
#include "support/test_support.h"
#include "ui/in_dir.h"
#include "ui/recording_backend.h"

namespace kaveld::ui {
namespace {

namespace fs = std::filesystem;
namespace keys = platform::keys;

TEST(Capslock, TypedLettersArriveInUpperCase) {
  testing::RecordingBackend backend;
  platform::Console console(backend);
  // The queue holds lower-case letters, a digit, a control key and a byte above 127, so the reads
  // below show that only a to z are changed.
  backend.keys = {'a', 'z', '1', keys::enter, 0xE4};
  capslock(console.keyboard());
  EXPECT_TRUE(console.keyboard().caps_lock());
  EXPECT_EQ(console.keyboard().inkey_wait(), 'A');
  EXPECT_EQ(console.keyboard().inkey_wait(), 'Z');
  EXPECT_EQ(console.keyboard().inkey_wait(), '1');
  EXPECT_EQ(console.keyboard().inkey_wait(), keys::enter);
  EXPECT_EQ(console.keyboard().inkey_wait(), 0xE4);
}

TEST(Cdir, ChangesToThePathCutAtItsFirstBlank) {
  testing::InScratchDir dir;
  fs::create_directories(dir.path() / "Reports" / "old");
  // An absolute path taken before the first change, so it stays valid as the expected base after
  // the current directory has moved.
  const fs::path start = fs::current_path();
  // Cut at the first blank this is "REPORTS", which still finds the folder "Reports": case does
  // not matter.
  EXPECT_TRUE(cdir("REPORTS   "));
  EXPECT_EQ(fs::current_path(), fs::canonical(start / "Reports"));
  // Relative to the directory the call before reached, so these calls depend on their order.
  EXPECT_TRUE(cdir("old and more"));
  EXPECT_EQ(fs::current_path(), fs::canonical(start / "Reports" / "old"));
  // A failed change answers false and leaves the current directory where it was.
  EXPECT_FALSE(cdir("missing"));
  EXPECT_EQ(fs::current_path(), fs::canonical(start / "Reports" / "old"));
  EXPECT_FALSE(cdir(""));
  EXPECT_FALSE(cdir("   "));
  // The cut applies to absolute paths too, so this needs a scratch path without blanks.
  EXPECT_TRUE(cdir(start.string() + " x"));
  EXPECT_EQ(fs::current_path(), start);
}

// The ports are set up only by the environment: a settings folder with no ports file.
class Isprn : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir_.path() / "config");
    ::setenv("XDG_CONFIG_HOME", (dir_.path() / "config").c_str(), 1);
    for (const char* name : {"KAVELD_LPT1", "KAVELD_LPT2", "KAVELD_LPT3"}) ::unsetenv(name);
  }
  // The environment belongs to the whole process, so values left here would reach later tests.
  void TearDown() override {
    for (const char* name : {"XDG_CONFIG_HOME", "KAVELD_LPT1", "KAVELD_LPT2", "KAVELD_LPT3"})
      ::unsetenv(name);
  }
  testing::InScratchDir dir_;
};

TEST_F(Isprn, OnlyTheDefaultFirstPortIsInstalledWhenNothingIsSet) {
  EXPECT_TRUE(isprn(0));  // "LPT1.PRN" may be made in the current directory
  EXPECT_FALSE(isprn(1));
  EXPECT_FALSE(isprn(2));
  EXPECT_FALSE(isprn(3));
  EXPECT_FALSE(isprn(-1));
  EXPECT_FALSE(fs::exists(dir_.path() / "LPT1.PRN"));  // asking writes nothing
}

TEST_F(Isprn, AnInstalledPortIsReadyWhenItsTargetCanBeWritten) {
  ::setenv("KAVELD_LPT2", ("file:" + (dir_.path() / "out.prn").string()).c_str(), 1);
  ::setenv("KAVELD_LPT3", ("file:" + (dir_.path() / "no" / "such" / "out.prn").string()).c_str(),
           1);
  ::setenv("KAVELD_LPT1", "none", 1);
  // Port numbers count from 0. "none" switches off even the default first port, port 1 names a
  // file in an existing folder, and port 2 fails because its folder is missing.
  EXPECT_FALSE(isprn(0));
  EXPECT_TRUE(isprn(1));
  EXPECT_FALSE(isprn(2));
}

TEST(KbdEscape, BoundToF10ItEndsAWaitStateLikeEscape) {
  testing::RecordingBackend backend;
  platform::Console console(backend);
  platform::Keyboard& keyboard = console.keyboard();
  keyboard.set_hotkey(keys::f10, [&](auto, int, auto) { kbd_escape(keyboard); });
  // Only F10 is scripted. The wait must take its answer from the keyboard buffer, since another
  // waiting read of the backend would throw ScriptEnded.
  backend.keys = {keys::f10};
  EXPECT_EQ(keyboard.wait_key(), keys::escape);
  kbd_escape(keyboard);
  EXPECT_EQ(keyboard.inkey(), keys::escape);
  EXPECT_EQ(keyboard.inkey(), 0);
}

}  // namespace
}  // namespace kaveld::ui
