// The keyboard over a headless backend: the type-ahead buffer, __KEYBOARD, LASTKEY and
// NEXTKEY, hot keys in wait states only, timed reads on the virtual clock, Caps Lock.
#include "platform/screen/keyboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/screen/headless_backend.h"
#include "platform/screen/keys.h"
#include "platform/screen/screen.h"

namespace kaveld::platform {
namespace {

// Members are initialised in the order of their declaration, whatever the initialiser list says.
// The keyboard is built from the backend and the screen, so it must stay last, which also means it
// is destroyed first.
struct Rig {
  explicit Rig(std::string_view script) : backend(script), keyboard(backend, screen) {}
  HeadlessBackend backend;
  Screen screen;
  Keyboard keyboard;
};

// Polls and waits both empty the buffer before they turn to the script. Once 'b' is gone, a poll
// can get ESC because of its "!", but "x" needs a read that waits.
TEST(Keyboard, StuffedKeysComeBeforeTheScriptAndSemicolonIsEnter) {
  Rig rig("{!ESC} \"x\"");
  rig.keyboard.stuff("a;b");
  EXPECT_EQ(rig.keyboard.inkey(), 'a');
  EXPECT_EQ(rig.keyboard.inkey(), keys::enter);
  EXPECT_EQ(rig.keyboard.inkey_wait(), 'b');
  EXPECT_EQ(rig.keyboard.inkey(), keys::escape);
  EXPECT_EQ(rig.keyboard.inkey_wait(), 'x');
}

// An empty string is no special case: it clears the buffer and adds nothing.
TEST(Keyboard, StuffEmptiesTheBufferFirst) {
  Rig rig("");
  rig.keyboard.stuff("abc");
  rig.keyboard.stuff("z");
  EXPECT_EQ(rig.keyboard.inkey(), 'z');
  EXPECT_EQ(rig.keyboard.inkey(), 0);
  rig.keyboard.stuff("abc");
  rig.keyboard.stuff("");
  EXPECT_EQ(rig.keyboard.inkey(), 0);
}

// Byte 0x1E is the code of CTRL-PGDN. Byte 0xC4 must come back as 196; read as a signed char it
// would be -60, on the negative side where function keys such as F10 (-9) have their codes. push()
// takes such a code whole and, unlike stuff(), keeps what is already queued.
TEST(Keyboard, StuffedBytesAreUnsignedAndPushTakesAnyCode) {
  Rig rig("");
  rig.keyboard.stuff("\x1E\xC4");
  rig.keyboard.push(keys::f10);
  EXPECT_EQ(rig.keyboard.inkey(), keys::ctrl_pgdn);
  EXPECT_EQ(rig.keyboard.inkey(), 0xC4);
  EXPECT_EQ(rig.keyboard.inkey(), keys::f10);
}

// The size starts at 15 and is held within 0 to 4096: 5000 gives 4096 and -3 gives 0.
TEST(Keyboard, TypeaheadIsClampedAndSettingItEmptiesTheBuffer) {
  Rig rig("");
  EXPECT_EQ(rig.keyboard.typeahead(), 15);
  rig.keyboard.stuff("abc");
  rig.keyboard.set_typeahead(100);
  EXPECT_EQ(rig.keyboard.typeahead(), 100);
  EXPECT_EQ(rig.keyboard.inkey(), 0);
  rig.keyboard.set_typeahead(5000);
  EXPECT_EQ(rig.keyboard.typeahead(), 4096);
  rig.keyboard.set_typeahead(-3);
  EXPECT_EQ(rig.keyboard.typeahead(), 0);
}

// With size 0 the polls return 0 although {!ESC} is ready, and they leave it in the script for the
// wait at the end. stuff() still gets a key through to a poll.
TEST(Keyboard, TypeaheadZeroSuspendsPollingButNotWaiting) {
  Rig rig("{!ESC}");
  rig.keyboard.set_typeahead(0);
  EXPECT_EQ(rig.keyboard.inkey(), 0);
  EXPECT_EQ(rig.keyboard.nextkey(), 0);
  rig.keyboard.stuff("q");
  EXPECT_EQ(rig.keyboard.inkey(), 'q');
  EXPECT_EQ(rig.keyboard.inkey_wait(), keys::escape);
}

TEST(Keyboard, LastkeyFollowsKeysTakenAndNextkeyOnlyLooks) {
  Rig rig("{!F2} {!DOWN}");
  EXPECT_EQ(rig.keyboard.lastkey(), 0);
  EXPECT_EQ(rig.keyboard.nextkey(), keys::f2);
  EXPECT_EQ(rig.keyboard.nextkey(), keys::f2);
  EXPECT_EQ(rig.keyboard.lastkey(), 0);
  EXPECT_EQ(rig.keyboard.inkey(), keys::f2);
  EXPECT_EQ(rig.keyboard.lastkey(), keys::f2);
  EXPECT_EQ(rig.keyboard.inkey(), keys::down);
  EXPECT_EQ(rig.keyboard.inkey(), 0);  // nothing taken: LASTKEY stays
  EXPECT_EQ(rig.keyboard.lastkey(), keys::down);
}

// nextkey() has already fetched ESC when 'z' is pushed. The fetched key must keep its place, or
// looking ahead would change the order of the keys.
TEST(Keyboard, AKeyLookedAtStaysInFrontOfKeysQueuedAfterIt) {
  Rig rig("{!ESC}");
  EXPECT_EQ(rig.keyboard.nextkey(), keys::escape);
  rig.keyboard.push('z');
  EXPECT_EQ(rig.keyboard.inkey(), keys::escape);
  EXPECT_EQ(rig.keyboard.inkey(), 'z');
}

// The names are kept as strings because the handler receives views, which need not stay valid
// after the call.
struct HotKeyCall {
  std::string procedure;
  int line;
  std::string variable;
  int lastkey;
};

TEST(Keyboard, HotKeysRunInWaitStatesOnlyAndAreConsumed) {
  Rig rig("{F2} {ENTER} {F2}");
  std::vector<HotKeyCall> calls;
  rig.keyboard.set_hotkey(keys::f2, [&](std::string_view p, int line, std::string_view v) {
    calls.push_back({std::string(p), line, std::string(v), rig.keyboard.lastkey()});
  });
  // F2 runs the handler and the wait goes on, so the caller sees only ENTER. LASTKEY is set before
  // the handler runs, which is why the handler reads F2 there.
  EXPECT_EQ(rig.keyboard.wait_key("MENU", "CHOICE"), keys::enter);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].procedure, "MENU");
  EXPECT_EQ(calls[0].line, 0);
  EXPECT_EQ(calls[0].variable, "CHOICE");
  EXPECT_EQ(calls[0].lastkey, keys::f2);
  EXPECT_EQ(rig.keyboard.lastkey(), keys::enter);
  // INKEY is no wait state: the key comes back to the caller.
  EXPECT_EQ(rig.keyboard.inkey_wait(), keys::f2);
  EXPECT_EQ(calls.size(), 1u);
}

// The first F2 arrives through a poll and the second through a timed read. Both go back to the
// caller although a handler is bound.
TEST(Keyboard, HotKeysDoNotRunInTimedReadsOrPolls) {
  Rig rig("{!F2} {F2}");
  int calls = 0;
  rig.keyboard.set_hotkey(keys::f2, [&](std::string_view, int, std::string_view) { ++calls; });
  EXPECT_EQ(rig.keyboard.inkey(), keys::f2);
  EXPECT_EQ(rig.keyboard.inkey(3), keys::f2);
  EXPECT_EQ(calls, 0);
}

// The handler replaces its own binding in the middle of its call, so wait_key() must not depend on
// the stored binding once the handler has started. The second F3 finds nothing bound and is
// returned as a plain key.
TEST(Keyboard, AHotKeyMayUnbindItselfWhileItRuns) {
  Rig rig("{F3} {F3}");
  int calls = 0;
  rig.keyboard.set_hotkey(keys::f3, [&](std::string_view, int, std::string_view) {
    ++calls;
    rig.keyboard.set_hotkey(keys::f3, {});
  });
  EXPECT_EQ(rig.keyboard.wait_key(), keys::f3);
  EXPECT_EQ(calls, 1);
}

TEST(Keyboard, SetHotkeyReturnsThePreviousBinding) {
  Rig rig("");
  int which = 0;
  EXPECT_FALSE(rig.keyboard.set_hotkey(keys::f5, [&](auto, int, auto) { which = 1; }));
  Keyboard::HotKey previous =
      rig.keyboard.set_hotkey(keys::f5, [&](auto, int, auto) { which = 2; });
  // ASSERT, because the next line calls the binding. The old handler must still work after it has
  // been replaced.
  ASSERT_TRUE(previous);
  previous("", 0, "");
  EXPECT_EQ(which, 1);
  ASSERT_NE(rig.keyboard.hotkey(keys::f5), nullptr);
  (*rig.keyboard.hotkey(keys::f5))("", 0, "");
  EXPECT_EQ(which, 2);
  EXPECT_TRUE(rig.keyboard.set_hotkey(keys::f5, {}));
  // Setting an empty binding removes the key, so the lookup gives a null pointer and not a pointer
  // to an empty handler.
  EXPECT_EQ(rig.keyboard.hotkey(keys::f5), nullptr);
}

// Times are rounded to tenths, with one tenth as the least: 0.04 counts as 0.1 and moves the clock
// from 2.5 to 2.6, then 1.26 counts as 1.3 and moves it to 3.9. Tenths are not exact in binary,
// hence EXPECT_DOUBLE_EQ.
TEST(Keyboard, TimedReadsRunOnTheVirtualClockInTenths) {
  Rig rig("{TIMEOUT} {ENTER} {TIMEOUT} {TIMEOUT}");
  EXPECT_EQ(rig.keyboard.inkey(2.5), 0);
  EXPECT_DOUBLE_EQ(rig.backend.now(), 2.5);
  EXPECT_EQ(rig.keyboard.inkey(1), keys::enter);  // a key at once: no time passes
  EXPECT_DOUBLE_EQ(rig.backend.now(), 2.5);
  EXPECT_EQ(rig.keyboard.inkey(0.04), 0);  // at least one tenth
  EXPECT_DOUBLE_EQ(rig.backend.now(), 2.6);
  EXPECT_EQ(rig.keyboard.inkey(1.26), 0);
  EXPECT_DOUBLE_EQ(rig.backend.now(), 3.9);
  EXPECT_EQ(rig.keyboard.lastkey(), keys::enter);
}

// Zero is neither a poll nor a very short wait, which would both return 0 at the {TIMEOUT}. The
// read outlasts it and gets 'k'.
TEST(Keyboard, InkeyOfZeroWaitsForAKey) {
  Rig rig("{TIMEOUT} \"k\"");
  EXPECT_EQ(rig.keyboard.inkey(0), 'k');
}

// The stuffed 'b' stays small, so the raising applies to keys from the backend and not to the
// buffer. 'Z' stays as it is: Caps Lock raises, it does not toggle.
TEST(Keyboard, CapsLockRaisesTypedLettersOnly) {
  Rig rig("\"aZ1\xC3\xA4\"");
  rig.keyboard.set_caps_lock(true);
  rig.keyboard.stuff("b");
  EXPECT_EQ(rig.keyboard.inkey(), 'b');
  EXPECT_EQ(rig.keyboard.inkey_wait(), 'A');
  EXPECT_EQ(rig.keyboard.inkey_wait(), 'Z');
  EXPECT_EQ(rig.keyboard.inkey_wait(), '1');
  EXPECT_EQ(rig.keyboard.inkey_wait(), 0x84);  // a-umlaut: the BIOS raised only A..Z
}

// The poll takes {!ESC} without a present. The two waits that follow add one each, which makes 2.
TEST(Keyboard, ReadsThatWaitPresentTheScreenFirstPollsDoNot) {
  Rig rig("{!ESC} {ESC} {ESC}");
  rig.keyboard.inkey();
  EXPECT_EQ(rig.backend.presents(), 0);
  rig.keyboard.inkey_wait();
  rig.keyboard.wait_key();
  EXPECT_EQ(rig.backend.presents(), 2);
}

// The exception from the backend passes through wait_key() to the caller, while a poll at the same
// point just returns 0.
TEST(Keyboard, AWaitAfterTheScriptEndsThrowsScriptEnded) {
  Rig rig("{ENTER}");
  EXPECT_EQ(rig.keyboard.inkey_wait(), keys::enter);
  EXPECT_EQ(rig.keyboard.inkey(), 0);
  EXPECT_THROW(rig.keyboard.wait_key(), ScriptEnded);
}

}  // namespace
}  // namespace kaveld::platform
