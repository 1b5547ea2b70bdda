// The headless backend: which reads get which script entries, {TIMEOUT} and {DUMP}, the
// end of the script, and the dump format.
#include "platform/screen/headless_backend.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "platform/screen/keys.h"
#include "platform/screen/screen.h"
#include "support/test_support.h"

namespace kaveld::platform {
namespace {

// A read as the test writes it: "p" poll, "w" wait forever, "t2.5" timed.
int read(HeadlessBackend& backend, const std::string& how) {
  if (how == "p") return backend.read_key(KeyWait::poll, 0);
  if (how == "w") return backend.read_key(KeyWait::forever, 0);
  return backend.read_key(KeyWait::timed, std::stod(how.substr(1)));
}

struct DeliveryCase {
  const char* script;
  std::vector<std::string> reads;
  std::vector<int> keys;  // what each read gets
};

void PrintTo(const DeliveryCase& c, std::ostream* os) {
  *os << c.script;
}

class Delivery : public ::testing::TestWithParam<DeliveryCase> {};

TEST_P(Delivery, GivesEachReadItsKey) {
  HeadlessBackend backend(GetParam().script);
  std::vector<int> got;
  for (const auto& how : GetParam().reads) got.push_back(read(backend, how));
  EXPECT_EQ(got, GetParam().keys) << GetParam().script;
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, Delivery,
    ::testing::Values(
        // Keys without "!" reach only reads that wait; polls before them see nothing.
        DeliveryCase{"\"ab\"", {"p", "p", "w", "p", "t1"}, {0, 0, 'a', 0, 'b'}},
        // A "!" key reaches the next read of any kind.
        DeliveryCase{"{!ESC} {!SPACE} {ENTER}", {"p", "w", "p", "w"}, {27, 32, 0, 13}},
        // "!" inside quotes is the character itself, delivered to waits only.
        DeliveryCase{"\"!\"", {"p", "w"}, {0, '!'}},
        // A poll sees no key while the next entry is a {TIMEOUT}; a timed wait takes it.
        DeliveryCase{"{TIMEOUT} {!ESC}", {"p", "t3", "p"}, {0, 0, 27}},
        // A wait without a time limit outlasts a {TIMEOUT} and takes the key after it.
        DeliveryCase{"{TIMEOUT 2} \"x\"", {"w"}, {'x'}},
        // Repeats are taken one read at a time.
        DeliveryCase{
            "{DOWN 3} {!UP 2}", {"w", "p", "w", "w", "p", "p", "p"}, {24, 0, 24, 24, 5, 5, 0}},
        // After the end a poll sees no key.
        DeliveryCase{"{!F10}", {"p", "p"}, {-9, 0}}));

TEST(HeadlessBackend, TimeoutsMoveTheVirtualClockByTheWaitsTime) {
  HeadlessBackend backend("{TIMEOUT} \"k\" {TIMEOUT} {ENTER}");
  EXPECT_EQ(backend.now(), 0);
  EXPECT_EQ(backend.read_key(KeyWait::timed, 2.5), 0);
  EXPECT_EQ(backend.now(), 2.5);
  EXPECT_EQ(backend.read_key(KeyWait::timed, 9), 'k');
  EXPECT_EQ(backend.now(), 2.5);
  EXPECT_EQ(backend.read_key(KeyWait::forever, 0), keys::enter);
  EXPECT_EQ(backend.now(), 62.5);  // the untimed wait outlasted a minute
  backend.pause(0.25);             // animations cost no real time, only clock time
  EXPECT_EQ(backend.now(), 62.75);
  EXPECT_FALSE(backend.animates());
}

TEST(HeadlessBackend, RepeatedTimeoutsEndOneTimedWaitEachOrAllAtAnUntimedWait) {
  HeadlessBackend backend("{TIMEOUT 3} \"a\" {TIMEOUT 1000000} \"b\"");
  EXPECT_EQ(backend.read_key(KeyWait::timed, 1), 0);
  EXPECT_EQ(backend.read_key(KeyWait::timed, 1), 0);
  EXPECT_EQ(backend.read_key(KeyWait::forever, 0), 'a');
  EXPECT_EQ(backend.now(), 62);
  EXPECT_EQ(backend.read_key(KeyWait::timed, 1), 0);
  EXPECT_EQ(backend.read_key(KeyWait::forever, 0), 'b');
  EXPECT_EQ(backend.now(), 63 + 60.0 * 999999);
}

TEST(HeadlessBackend, AWaitAfterTheEndDumpsTheScreenAndThrows) {
  std::ostringstream dump;
  HeadlessBackend backend("{ENTER}", dump);
  Screen screen;
  screen.write(0, 0, "hello", 0x07);
  backend.present(screen);
  EXPECT_EQ(backend.read_key(KeyWait::forever, 0), keys::enter);
  EXPECT_TRUE(backend.finished());
  EXPECT_EQ(backend.read_key(KeyWait::poll, 0), 0);
  EXPECT_EQ(backend.dumps(), 0);
  EXPECT_THROW(backend.read_key(KeyWait::timed, 5), ScriptEnded);
  EXPECT_EQ(backend.dumps(), 1);
  EXPECT_EQ(dump.str(), screen_dump(screen, 1));
}

TEST(HeadlessBackend, DumpsAreWrittenByTheReadThatTakesTheNextEntry) {
  std::ostringstream dump;
  HeadlessBackend backend("{DUMP} \"a\" {DUMP} {DUMP} {!ESC} {DUMP}", dump);
  Screen screen;
  backend.present(screen);
  screen.write(0, 0, "1", 0x07);
  EXPECT_EQ(backend.read_key(KeyWait::poll, 0), 0);  // a poll takes nothing: no dump
  EXPECT_EQ(backend.dumps(), 0);
  EXPECT_EQ(backend.read_key(KeyWait::forever, 0), 'a');
  EXPECT_EQ(backend.dumps(), 1);
  screen.write(0, 0, "2", 0x07);  // drawn after the last present: the dump still shows it
  EXPECT_EQ(backend.read_key(KeyWait::poll, 0), keys::escape);
  EXPECT_EQ(backend.dumps(), 3);
  screen.write(0, 0, "3", 0x07);
  // The script's last {DUMP} stands for the final dump: the screen is not written twice.
  EXPECT_THROW(backend.read_key(KeyWait::forever, 0), ScriptEnded);
  EXPECT_EQ(backend.dumps(), 4);
  const std::string text = dump.str();
  EXPECT_EQ(text.find("--- screen 1 ---\n1"), 0u);
  EXPECT_NE(text.find("--- screen 2 ---\n2"), std::string::npos);
  EXPECT_NE(text.find("--- screen 3 ---\n2"), std::string::npos);
  EXPECT_NE(text.find("--- screen 4 ---\n3"), std::string::npos);
  EXPECT_EQ(text.find("--- screen 5 ---"), std::string::npos);
}

TEST(HeadlessBackend, TheDumpFormatIsExact) {
  Screen screen;
  screen.write(0, 0, "\xC9\xCD\xBB", 0x1F);
  screen.write(1, 0,
               "\xBA\x01\xBA"
               "abc  ",
               0x07);
  screen.write(24, 77, "end", 0x07);
  screen.put(2, 0, 0x00, 0x07);
  screen.put(2, 1, 0x7F, 0x07);
  screen.put(2, 2, 0xFF, 0x07);
  const std::string dump = screen_dump(screen, 7);
  std::istringstream lines(dump);
  std::string line;
  std::vector<std::string> all;
  while (std::getline(lines, line)) all.push_back(line);
  ASSERT_EQ(all.size(), 26u);
  EXPECT_EQ(all[0], "--- screen 7 ---");
  EXPECT_EQ(all[1], "\u2554\u2550\u2557" + std::string(77, ' '));
  EXPECT_EQ(all[2], "\u2551\u263A\u2551abc" + std::string(74, ' '));
  EXPECT_EQ(all[3], " \u2302\u00A0" + std::string(77, ' '));
  EXPECT_EQ(all[25], std::string(77, ' ') + "end");
  EXPECT_EQ(all[10], std::string(80, ' '));
  EXPECT_EQ(dump.back(), '\n');
}

TEST(HeadlessBackend, WritesTheDumpFileFromTheStartAndFlushesEachScreen) {
  kaveld::testing::ScratchDir dir;
  kaveld::testing::write_file(dir / "out.txt", "old contents\n");
  HeadlessBackend backend("{DUMP} {ENTER}", dir / "out.txt");
  EXPECT_EQ(kaveld::testing::read_file(dir / "out.txt"), "");
  Screen screen;
  backend.present(screen);
  backend.read_key(KeyWait::forever, 0);
  EXPECT_EQ(kaveld::testing::read_file(dir / "out.txt"), screen_dump(screen, 1));
}

TEST(HeadlessBackend, ADumpFileThatCannotBeWrittenIsNamed) {
  kaveld::testing::ScratchDir dir;
  try {
    HeadlessBackend backend("", dir / "no" / "such" / "dump.txt");
    FAIL();
  } catch (const FileError& e) {
    EXPECT_EQ(std::string(e.what()), (dir / "no" / "such" / "dump.txt").string() +
                                         ": cannot write the screen dump: No such file or "
                                         "directory");
  }
}

TEST(HeadlessBackend, AMalformedScriptIsRefusedByTheConstructor) {
  EXPECT_THROW(HeadlessBackend("{NOPE}"), KeyScriptError);
}

TEST(HeadlessBackend, TonesAreRecorded) {
  HeadlessBackend backend("");
  backend.tone(111, 1);
  ASSERT_EQ(backend.tones().size(), 1u);
  EXPECT_EQ(backend.tones()[0], std::make_pair(111.0, 1.0));
}

}  // namespace
}  // namespace kaveld::platform
