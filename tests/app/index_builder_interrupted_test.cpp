// The index builder interrupted: the program killed at moments through a build, and a
// disk that fills up (a file size limit on the process) while the new index is written.
// Either way the table's index is the old one or the new one, each whole and readable.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/report_writer_run.h"
#include "platform/index/tag_builder.h"
#include "platform/index/writer_support.h"
#include "platform/runtime/runtime.h"
#include "platform/screen/headless_backend.h"
#include "support/test_support.h"

extern char** environ;

namespace kaveld::app {
namespace {

namespace fs = std::filesystem;
using kaveld::testing::read_file;

constexpr int records = 300'000;
// Main menu: Build Report Index; BIG.DBF; its field N; no scope; create now; SECOND.
constexpr const char* build_keys =
    "{DOWN 4}{ENTER} {ENTER} {ENTER}{F10} \"N\" \"Y\" \"SECOND\"{ENTER}";

class Interrupted : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::write_configuration(testing::ConfigurationRecord{});
    kaveld::testing::write_number_table("BIG.DBF", records);
    platform::Runtime runtime(std::make_unique<platform::HeadlessBackend>(""));
    ASSERT_TRUE(runtime.areas().use("BIG.DBF", false, "", 0, false));
    ASSERT_TRUE(platform::dbcreatein(runtime.expr(), 1, "FIRST", "N").ok());
    old_index_ = read_file("BIG.CDX");
  }

  // The index as a build left it: "old" byte for byte, or "new" with both tags whole.
  std::string state() {
    const std::string now = read_file("BIG.CDX");
    if (now == old_index_) return "old";
    EXPECT_EQ(kaveld::testing::tag_names("BIG.CDX"), (std::vector<std::string>{"FIRST", "SECOND"}));
    for (const char* tag : {"FIRST", "SECOND"}) {
      const auto type =
          std::string(tag) == "FIRST" ? platform::KeyType::numeric : platform::KeyType::character;
      EXPECT_EQ(kaveld::testing::read_tag("BIG.CDX", tag, type, records).size(),
                static_cast<std::size_t>(records))
          << tag;
    }
    return "new";
  }

  testing::InFolder folder;
  std::string old_index_;
};

TEST_F(Interrupted, AKillAtAnyMomentLeavesTheOldIndexOrTheNew) {
  kaveld::testing::write_file("keys.txt", std::string(build_keys) + " {END}{ENTER}");
  std::vector<std::string> seen;
  for (int delay_ms : {0, 5, 10, 20, 30, 45, 60, 80, 120, 200}) {
    pid_t pid = 0;
    const std::string program = KAVELD_BINARY;
    char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>("--keys"),
                    const_cast<char*>("keys.txt"),      const_cast<char*>("--dump"),
                    const_cast<char*>("/dev/null"),     nullptr};
    ASSERT_EQ(::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    SCOPED_TRACE(delay_ms);
    seen.push_back(state());
    // What a killed build leaves is only its temporary file, which the next build removes.
    for (const auto& entry : fs::directory_iterator(".")) {
      const std::string name = entry.path().filename().string();
      EXPECT_TRUE(name == "BIG.DBF" || name == "BIG.CDX" || name == "KAVELD.DBF" ||
                  name == "keys.txt" || name.starts_with("BIG.CDX.tmp-"))
          << name;
    }
    if (seen.back() == "new") break;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("."))
      if (entry.path().filename().string().starts_with("BIG.CDX.tmp-"))
        fs::remove(entry.path(), ec);
  }
  ::testing::Test::RecordProperty("states", ::testing::PrintToString(seen));
}

// The disk fills up (writes past 1 MiB fail, as on a full disk) while the new index, some
// megabytes, is written: the operator is told which file and why, and the old index stays.
TEST_F(Interrupted, AFullDiskLeavesTheOldIndexAndSaysSo) {
  kaveld::testing::write_file("keys.txt", std::string(build_keys) + " {DUMP}{ENTER} {END}{ENTER}");
  const std::string cmd =
      "bash -c 'trap \"\" XFSZ; ulimit -f 1024; exec \"$0\" --keys keys.txt "
      "--dump dump.txt' '" +
      std::string(KAVELD_BINARY) + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  EXPECT_EQ(state(), "old");
  const std::string dump = read_file("dump.txt");
  EXPECT_NE(dump.find("Index SECOND Not Built - BIG.CDX"), std::string::npos) << dump;
  EXPECT_NE(dump.find("BIG.CDX Is As It Was"), std::string::npos) << dump;
}

}  // namespace
}  // namespace kaveld::app
