// Damaged tables and indexes through the program: the demo folder with one damage each,
// and every command that reads the damaged file. Each ends with status 1 and a message
// naming the file and the problem (never an abort), changes no file and leaves no
// temporary file behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace kaveld::app {
namespace {

namespace fs = std::filesystem;
using kaveld::testing::read_file;
using kaveld::testing::ScratchDir;
using kaveld::testing::write_file;

std::map<std::string, std::string> folder_bytes(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::directory_iterator(dir))
    files[e.path().filename().string()] = read_file(e.path());
  return files;
}

// The demo table's header: 9 fields.
constexpr std::size_t customer_header = 32 + 9 * 32 + 1;

struct Command {
  std::string args;
  std::vector<std::string> said;  // each in standard error
};

struct Damage {
  const char* what;
  std::function<void(const fs::path& dir)> apply;
  std::vector<Command> commands;
};

TEST(DamagedFiles, EveryCommandEndsWithTheFileAndTheProblem) {
  const std::string cut_note = "cannot be copied whole, so the index is left as it was";
  const Damage damages[] = {
      {"the table shorter than its index says",
       [](const fs::path& dir) {
         std::string t = read_file(dir / "CUSTOMER.DBF");
         write_file(dir / "CUSTOMER.DBF", t.substr(0, 1069));  // 10 whole records
       },
       {
           {"run CUSTLIST.RPC --output out.txt",
            {"kaveld run: CUSTLIST.RPC: CUSTOMER.CDX: tag STATECITY: ",
             ", past the table's last record 10\n"}},
           {"dump CUSTOMER.DBF --tag CUSTNO",
            {"kaveld dump: CUSTOMER.CDX: tag CUSTNO: ", ", past the table's last record 10\n"}},
           {"index CUSTOMER.DBF BYCREDIT CREDIT",
            {"kaveld index: CUSTOMER.CDX: tag ", ", past the table's last record 10", cut_note}},
           {"--keys keys.txt --dump screens.txt run --interactive CUSTLIST.RPC",
            {"kaveld run: CUSTLIST.RPC: CUSTOMER.CDX: tag STATECITY: "}},
       }},
      {"the table reads no records while its index has tags",
       [](const fs::path& dir) {
         std::string t = read_file(dir / "CUSTOMER.DBF");
         write_file(dir / "CUSTOMER.DBF", t.substr(0, customer_header));
       },
       {
           {"run CUSTLIST.RPC --output out.txt",
            {"kaveld run: CUSTLIST.RPC: CUSTOMER.CDX: tag STATECITY: ",
             ", but the table has no records\n"}},
           {"dump CUSTOMER.DBF --tag CUSTNO",
            {"kaveld dump: CUSTOMER.CDX: tag CUSTNO: ", ", but the table has no records\n"}},
           {"index CUSTOMER.DBF BYCREDIT CREDIT",
            {"kaveld index: CUSTOMER.CDX: tag ", ", but the table has no records", cut_note}},
       }},
      {"a tag damaged below its root",
       [](const fs::path& dir) {
         // The first leaf of CUSTINV (the root at 3584 leads to it) claims 300 keys.
         std::string x = read_file(dir / "INVOICE.CDX");
         x[2560 + 2] = static_cast<char>(300 & 0xFF);
         x[2560 + 3] = static_cast<char>(300 >> 8);
         write_file(dir / "INVOICE.CDX", x);
       },
       {
           {"run CUSTINV.RPC --output out.txt",
            {"kaveld run: CUSTINV.RPC: INVOICE.CDX: tag CUSTINV: leaf node at offset 2560 holds "
             "300 keys"}},
           {"dump INVOICE.DBF --tag CUSTINV",
            {"kaveld dump: INVOICE.CDX: tag CUSTINV: leaf node at offset 2560 holds 300 keys"}},
           {"index INVOICE.DBF BYAMOUNT AMOUNT",
            {"kaveld index: INVOICE.CDX: tag CUSTINV: leaf node at offset 2560 holds 300 keys",
             cut_note}},
           {"--keys keys.txt --dump screens.txt run --interactive CUSTINV.RPC",
            {"kaveld run: CUSTINV.RPC: INVOICE.CDX: tag CUSTINV: "}},
       }},
  };
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.what);
    for (const Command& c : d.commands) {
      SCOPED_TRACE(c.args);
      ScratchDir dir;
      for (const auto& e : fs::directory_iterator(fs::path(KAVELD_SOURCE_DIR) / "demo"))
        fs::copy_file(e.path(), dir / e.path().filename().string());
      write_file(dir / "keys.txt", "{DUMP}{TIMEOUT}");
      d.apply(dir.path());
      const auto before = folder_bytes(dir.path());
      std::string out;
      const int status = testing::run_kaveld(c.args + " 2>stderr.txt", out, dir.path());
      const std::string err = read_file(dir / "stderr.txt");
      EXPECT_EQ(status, 1) << err;
      for (const std::string& part : c.said) EXPECT_NE(err.find(part), std::string::npos) << err;
      auto after = folder_bytes(dir.path());
      after.erase("stderr.txt");
      // The interactive run shows its screens; nothing else may appear or change.
      if (after.erase("screens.txt")) {
        EXPECT_NE(read_file(dir / "screens.txt").find("FILE OPEN FAILED"), std::string::npos);
      }
      EXPECT_TRUE(after == before) << "a file appeared, went or changed";
    }
  }
}

TEST(DamagedFiles, TheScreenRoadsTellADamagedIndexAndGoOn) {
  // CUSTOMER.CDX's first tag, CUSTNO, claims 300 keys in its first leaf. Each road meets it
  // when it puts the table at the top of that order and says so under "FILE OPEN FAILED";
  // none ends the program (the script runs out at the main menu, status 3) or changes a
  // file.
  const std::string problem =
      "CUSTOMER.CDX: tag CUSTNO: leaf node at offset 2560 holds 300 keys of 2 bytes";
  struct Road {
    const char* what;
    std::string keys;
  };
  const Road roads[] = {
      {"a new design",
       "{ENTER}{ENTER}\"cust\"{ENTER}\"list\"{ENTER}{ENTER}{ENTER 5}{ENTER}\"N\"{ENTER}"},
      {"the index builder", "{DOWN 4}{ENTER}{ENTER}"},
      {"the label flow", "{DOWN 2}{ENTER}{ENTER}"},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.what);
    ScratchDir dir;
    for (const auto& e : fs::directory_iterator(fs::path(KAVELD_SOURCE_DIR) / "demo"))
      fs::copy_file(e.path(), dir / e.path().filename().string());
    std::string x = read_file(dir / "CUSTOMER.CDX");
    x[2560 + 2] = static_cast<char>(300 & 0xFF);
    x[2560 + 3] = static_cast<char>(300 >> 8);
    write_file(dir / "CUSTOMER.CDX", x);
    write_file(dir / "keys.txt", road.keys + "{DUMP}");
    const auto before = folder_bytes(dir.path());
    std::string out;
    const int status =
        testing::run_kaveld("--keys keys.txt --dump screens.txt 2>stderr.txt", out, dir.path());
    EXPECT_EQ(status, 3) << read_file(dir / "stderr.txt");
    const std::string screens = read_file(dir / "screens.txt");
    EXPECT_NE(screens.find("FILE OPEN FAILED - CUSTOMER.DBF"), std::string::npos) << screens;
    EXPECT_NE(screens.find(problem), std::string::npos) << screens;
    auto after = folder_bytes(dir.path());
    after.erase("stderr.txt");
    after.erase("screens.txt");
    EXPECT_TRUE(after == before) << "a file appeared, went or changed";
  }
}

}  // namespace
}  // namespace kaveld::app
