// The alternate file: SET ALTERNATE TO creates it, ON/OFF decides what reaches it, and
// its bytes are the console output's own, CR LF included and nothing added at the end.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "platform/output/output_error.h"
#include "platform/output/output_fixture.h"

namespace kaveld::testing {
namespace {

using platform::OutputError;

class AlternateTest : public OutputTest {};

TEST_F(AlternateTest, NamesWithoutAnExtensionGetTxt) {
  struct Case {
    const char* given;
    const char* created;
  };
  for (const Case& c : {Case{"REPORT", "REPORT.TXT"}, Case{"notes.log", "notes.log"},
                        Case{"PLAIN.", "PLAIN."}, Case{"  SPACED  ", "SPACED.TXT"}}) {
    out_.set_alternate_file(c.given);
    EXPECT_EQ(out_.alternate_file(), c.created) << c.given;
    EXPECT_TRUE(std::filesystem::exists(path(c.created))) << c.given;
  }
  std::filesystem::create_directories(path("sub.d"));
  out_.set_alternate_file("sub.d/OUT");
  EXPECT_EQ(out_.alternate_file(), "sub.d/OUT.TXT");
}

TEST_F(AlternateTest, CreatingReplacesAnEarlierFileUnlessAdditive) {
  write_file(path("REPORT.TXT"), "earlier run");
  out_.set_alternate_file("REPORT.TXT");
  EXPECT_EQ(file("REPORT.TXT"), "");
  out_.set_alternate(true);
  out_.qout("first");
  out_.set_alternate_file("REPORT.TXT", true);
  out_.qout("second");
  out_.close_alternate();
  EXPECT_EQ(file("REPORT.TXT"), "\r\nfirst\r\nsecond");
}

TEST_F(AlternateTest, OnlyOutputWhileOnReachesTheFile) {
  out_.qout("before");  // on but no file yet: nowhere
  out_.set_alternate(true);
  out_.qout("no file");
  out_.set_alternate_file("LOG");
  out_.qout("in");
  out_.set_alternate(false);
  out_.qout("paused");
  EXPECT_EQ(out_.alternate_file(), "LOG.TXT");  // off keeps it open
  out_.set_alternate(true);
  out_.qqout(" again");
  out_.devpos(3, 3);
  out_.devout("say");  // positioned output never goes to the file
  out_.set_console(false);
  out_.qqout(" quiet");  // console off: the file still gets it
  out_.set_alternate_file("");
  EXPECT_EQ(out_.alternate_file(), "");
  EXPECT_TRUE(out_.alternate());
  out_.qout("closed");
  EXPECT_EQ(file("LOG.TXT"), "\r\nin again quiet");
}

TEST_F(AlternateTest, BytesPassUnchangedAndNoEndMarkerIsAdded) {
  out_.set_alternate_file("BYTES");
  out_.set_alternate(true);
  const std::string bytes(
      "\x1A\x0C\x1B"
      "E\x80\xB3\xFF\x00z",
      9);
  out_.qqout(bytes);
  out_.close_alternate();
  EXPECT_EQ(file("BYTES.TXT"), bytes);
}

TEST_F(AlternateTest, AFileThatCannotBeCreatedIsReported) {
  EXPECT_THROW(out_.set_alternate_file("no/such/folder/X"), OutputError);
  EXPECT_EQ(out_.alternate_file(), "");
}

// A named pipe nobody reads is refused at once, not waited on.
TEST_F(AlternateTest, ANamedPipeNobodyReadsIsRefused) {
  ASSERT_EQ(::mkfifo(path("PIPE.TXT").c_str(), 0600), 0);
  try {
    out_.set_alternate_file(path("PIPE.TXT").string());
    ADD_FAILURE() << "no OutputError";
  } catch (const OutputError& e) {
    EXPECT_EQ(e.problem(), path("PIPE.TXT").string() + " is a named pipe that nothing reads");
  }
}

// FULL.TXT stands for a file on a full disk.
class FullDiskTest : public AlternateTest {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    std::filesystem::create_symlink("/dev/full", path("FULL.TXT"));
  }
};

TEST_F(FullDiskTest, AFullDiskIsReportedOnEveryWriteUntilClosed) {
  out_.set_alternate_file("FULL");
  out_.set_alternate(true);
  const std::string line(100, 'x');
  bool reported = false;
  // Enough lines to fill more than one block of the writer.
  for (int i = 0; i < 1000 && !reported; ++i) {
    try {
      out_.qout(line);
    } catch (const OutputError& e) {
      reported = true;
      EXPECT_EQ(e.target(), "FULL.TXT");
      EXPECT_EQ(e.problem(), "the disk is full");
    }
  }
  ASSERT_TRUE(reported);
  EXPECT_THROW(out_.qout("again"), OutputError);
  EXPECT_EQ(console_.screen().row_text(console_.row()).substr(0, 5), "again");
  EXPECT_NO_THROW(out_.close_alternate());
  EXPECT_NO_THROW(out_.qout("after"));
}

TEST_F(FullDiskTest, AFaultFoundOnClosingIsReported) {
  out_.set_alternate_file("FULL");
  out_.set_alternate(true);
  out_.qout("short");
  EXPECT_THROW(out_.close_alternate(), OutputError);
  EXPECT_EQ(out_.alternate_file(), "");
}

}  // namespace
}  // namespace kaveld::testing
