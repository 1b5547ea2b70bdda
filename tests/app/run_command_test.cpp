// kaveld run, through the program: a saved definition over small tables run to a file, to
// standard output and to a printer port, the same bytes as the interactive run's "Disk
// File", and the failures with their messages and exit statuses.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "definitions/definition_file.h"
#include "engine/report_definition.h"
#include "platform/index/tag_builder.h"
#include "platform/runtime/runtime.h"
#include "platform/screen/headless_backend.h"
#include "platform/tables/create_table.h"
#include "support/test_support.h"

namespace kaveld::app {
namespace {

namespace fs = std::filesystem;
using kaveld::testing::read_file;
using kaveld::testing::run_kaveld;
using kaveld::testing::ScratchDir;
using kaveld::testing::write_file;
using platform::FieldDesc;
using platform::Value;

Value text(const char* s) {
  return Value::of_text(s);
}
Value number(double n) {
  return Value::of_number(n, 0, 0);
}
// The value is marked as a memo, to go into a field of type 'M'.
Value memo(const char* s) {
  return Value::of_text(s, platform::ValueType::memo);
}

// Three customers (one with a memo that wraps) and three invoices, with their tags, and
// three definitions over them: CUSTS.RPC ("S1": number, name, credit totalled, notes),
// INVCUST.RPC ("R1": each invoice with its customer's name) and CUSTINV.RPC ("R2": each
// customer with its invoices, amounts totalled).
class RunCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Runtime runtime(std::make_unique<platform::HeadlessBackend>(""));
    // The customers are appended as C002, C001, C003, so record order differs from the order of
    // the CUSTNO tag. The three memos are an empty one, one of 12 characters and one of 39,
    // against a memo width of 20 in the definition.
    table(
        runtime, "CUST.DBF",
        {{"CUSTNO", 'C', 4}, {"NAME", 'C', 12}, {"CREDIT", 'N', 8, 2}, {"NOTES", 'M', 10}},
        {{text("C002"), text("BAKER"), number(20.25), memo("")},
         {text("C001"), text("ADAMS"), number(100.5), memo("Pays on time")},
         {text("C003"), text("CLARK"), number(5), memo("Orders by telephone and asks for a call")}},
        {{"CUSTNO", "CUSTNO"}});
    // C001 has two invoices, appended with I002 before I001, C003 has one and C002 none. CUSTINV
    // sorts on keys such as "C001I001", which brings the two into number order.
    table(runtime, "INV.DBF", {{"CUSTNO", 'C', 4}, {"INVNO", 'C', 4}, {"AMOUNT", 'N', 8, 2}},
          {{text("C001"), text("I002"), number(20.5)},
           {text("C003"), text("I003"), number(7.25)},
           {text("C001"), text("I001"), number(10)}},
          {{"CUSTNO", "CUSTNO"}, {"CUSTINV", "CUSTNO+INVNO"}});
    save("CUSTS.RPC", customers());
    save("INVCUST.RPC", invoices_with_customers());
    save("CUSTINV.RPC", customers_with_invoices());
  }

  void table(platform::Runtime& runtime, const std::string& name,
             const std::vector<FieldDesc>& fields, const std::vector<std::vector<Value>>& records,
             const std::vector<std::pair<std::string, std::string>>& tags) {
    const std::string path = (dir / name).string();
    ASSERT_TRUE(platform::create_table(path, fields).ok());
    std::string message;
    runtime.areas().select(1);
    ASSERT_TRUE(runtime.areas().use(path, false, "", 0, false, &message)) << message;
    for (const auto& record : records) runtime.areas().current().table->append(record);
    for (const auto& [tag, key] : tags)
      ASSERT_TRUE(platform::dbcreatein(runtime.expr(), 1, tag, key).ok());
    runtime.areas().close(1);
  }

  void save(const std::string& name, const engine::ReportDefinition& state) {
    const platform::Status saved = definitions::write_definition((dir / name).string(), state);
    ASSERT_TRUE(saved.ok()) << saved.message();
  }

  static engine::ReportDefinition customers() {
    engine::ReportDefinition s;
    s.db_count = 1;
    s.mtitle1 = "CUSTOMERS";
    s.mtitle2 = "WITH NOTES";
    s.memwide = 20;
    s.dbf01 = "CUST.DBF";
    s.ndx_01 = "CUSTNO";
    engine::fill_slots(s.fldnam_01, {"CUSTNO", "NAME", "CREDIT", "NOTES"});
    engine::fill_slots(s.fldesc_01, {"NO.", "NAME", "CREDIT", "NOTES"});
    engine::fill_slots(s.ftot_01, {"CREDIT"});
    engine::fill_slots(s.db01name, {"CUSTNO", "NAME", "CREDIT", "NOTES"});
    engine::fill_slots(s.db01type, {"C", "C", "N", "M"});
    engine::fill_slots(s.db01wide, {4, 12, 8, 10});
    engine::fill_slots(s.db01decm, {0, 0, 2, 0});
    return s;
  }
  static engine::ReportDefinition invoices_with_customers() {
    engine::ReportDefinition s;
    s.db_count = 2;
    s.db_kount = 3;
    s.mtitle1 = "INVOICES";
    s.dbf01 = "INV.DBF";
    s.ndx_01 = "CUSTNO";
    s.dbf02 = "CUST.DBF";
    s.ndx_02 = "CUSTNO";
    engine::fill_slots(s.fldnam_01, {"CUSTNO", "INVNO", "AMOUNT"});
    engine::fill_slots(s.fldesc_01, {"CUST", "INV", "AMOUNT"});
    engine::fill_slots(s.ftot_01, {"AMOUNT"});
    engine::fill_slots(s.db01name, {"CUSTNO", "INVNO", "AMOUNT"});
    engine::fill_slots(s.db01type, {"C", "C", "N"});
    engine::fill_slots(s.db01wide, {4, 4, 8});
    engine::fill_slots(s.db01decm, {0, 0, 2});
    engine::fill_slots(s.fldnam_02, {"NAME"});
    engine::fill_slots(s.fldesc_02, {"NAME"});
    engine::fill_slots(s.db02name, {"NAME"});
    engine::fill_slots(s.db02type, {"C"});
    engine::fill_slots(s.db02wide, {12});
    engine::fill_slots(s.db02decm, {0});
    return s;
  }
  static engine::ReportDefinition customers_with_invoices() {
    engine::ReportDefinition s;
    s.db_count = 2;
    s.mtitle1 = "CUSTOMERS";
    s.mtitle2 = "AND THEIR INVOICES";
    s.dbf01 = "CUST.DBF";
    s.ndx_01 = "CUSTNO";
    s.dbf02 = "INV.DBF";
    s.ndx_02 = "CUSTINV";
    engine::fill_slots(s.fldnam_01, {"CUSTNO", "NAME"});
    engine::fill_slots(s.fldesc_01, {"NO.", "NAME"});
    engine::fill_slots(s.db01name, {"CUSTNO", "NAME"});
    engine::fill_slots(s.db01type, {"C", "C"});
    engine::fill_slots(s.db01wide, {4, 12});
    engine::fill_slots(s.db01decm, {0, 0});
    engine::fill_slots(s.fldnam_02, {"INVNO", "AMOUNT"});
    engine::fill_slots(s.fldesc_02, {"INV", "AMOUNT"});
    engine::fill_slots(s.ftot_02, {"AMOUNT"});
    engine::fill_slots(s.db02name, {"INVNO", "AMOUNT"});
    engine::fill_slots(s.db02type, {"C", "N"});
    engine::fill_slots(s.db02wide, {4, 8});
    engine::fill_slots(s.db02decm, {0, 2});
    return s;
  }

  struct Ran {
    int status;
    std::string out;
    std::string err;
  };
  // Runs the program in the scratch folder with `args` (quoted for sh), standard error
  // caught; `variable` ("NAME=VALUE"), when given, is in its environment.
  Ran run(const std::string& args, const std::string& variable = "") {
    const auto equals = variable.find('=');
    // Only the first equals sign separates the name from the value, so a value may contain others.
    const std::string name = variable.substr(0, equals);
    // Set in the test's own process, from which the program inherits it, and removed after the run
    // so that the next one starts without it.
    if (!variable.empty()) ::setenv(name.c_str(), variable.substr(equals + 1).c_str(), 1);
    Ran r;
    // Standard error goes to a file so that the captured output holds standard output alone. The
    // file stays in the scratch folder and shows up when a test lists it.
    r.status = run_kaveld(args + " 2>stderr.txt", r.out, dir.path());
    if (!variable.empty()) ::unsetenv(name.c_str());
    r.err = read_file(dir / "stderr.txt");
    return r;
  }

  ScratchDir dir;
};

// Today as the page headers show it (MM/DD/YY).
std::string today() {
  const std::time_t now = std::time(nullptr);
  char buf[16];
  // Local time, in exactly 8 characters, the length of the placeholder it replaces.
  std::strftime(buf, sizeof buf, "%m/%d/%y", std::localtime(&now));
  return buf;
}

// The expected report of CUSTS.RPC, today's date in its header.
std::string customers_report() {
  std::string report = read_file(fs::path(KAVELD_SOURCE_DIR) / "tests/app/golden/run_custs.txt");
  // Placeholder and date are equally long, so the columns after the date stay where they are. A
  // golden file without the placeholder makes replace throw.
  report.replace(report.find("MM/DD/YY"), 8, today());
  return report;
}

// The same report goes to a named file, to standard output for "-", and to REPORT.TXT when no
// destination is given. A named file must leave standard output empty.
TEST_F(RunCommand, WritesTheReportToAFileToStandardOutputAndToReportTxt) {
  const Ran to_file = run("run CUSTS.RPC --output custs.txt");
  EXPECT_EQ(to_file.status, 0) << to_file.err;
  EXPECT_EQ(to_file.err, "");
  EXPECT_EQ(to_file.out, "");
  EXPECT_EQ(read_file(dir / "custs.txt"), customers_report());

  const Ran to_stdout = run("run CUSTS.RPC --output -");
  EXPECT_EQ(to_stdout.status, 0) << to_stdout.err;
  EXPECT_EQ(to_stdout.out, customers_report());

  const Ran plain = run("run CUSTS.RPC");
  EXPECT_EQ(plain.status, 0) << plain.err;
  EXPECT_EQ(read_file(dir / "REPORT.TXT"), customers_report());

  // Only the reports and what was there before: no temporary file is left behind.
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir.path())) names.push_back(e.path().filename());
  // A directory is listed in no particular order. The sort is by byte value, which puts the
  // lower-case names last.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"CUST.CDX", "CUST.DBF", "CUST.DBT", "CUSTINV.RPC",
                                             "CUSTS.RPC", "INV.CDX", "INV.DBF", "INVCUST.RPC",
                                             "REPORT.TXT", "custs.txt", "stderr.txt"}));
}

// The batch run writes what the "Disk File" destination of the interactive run writes.
TEST_F(RunCommand, SameBytesAsTheDiskFileDestination) {
  // The interactive run needs the configuration table; the batch run in the same folder does not
  // use a key script at all.
  write_file(dir / "KAVELD.DBF", read_file(fs::path(KAVELD_SOURCE_DIR) / "demo/KAVELD.DBF"));
  write_file(dir / "keys.txt", "{ENTER}{DOWN 2}{ENTER}{TIMEOUT}{ESC}");
  for (const char* definition : {"CUSTS.RPC", "INVCUST.RPC", "CUSTINV.RPC"}) {
    SCOPED_TRACE(definition);
    // Removed in each pass, so that the report of the definition before cannot be taken for this
    // one's.
    fs::remove(dir / "REPORT.TXT");
    const Ran screen =
        run(std::string("--keys keys.txt --dump dump.txt run --interactive ") + definition);
    EXPECT_EQ(screen.status, 0) << screen.err;
    const std::string disk_file = read_file(dir / "REPORT.TXT");
    // Makes sure that there is a complete report to compare; two empty outputs would be equal as
    // well.
    EXPECT_NE(disk_file.find("**  END OF REPORT  **"), std::string::npos);
    const Ran batch = run(std::string("run ") + definition + " --output -");
    EXPECT_EQ(batch.status, 0) << batch.err;
    EXPECT_EQ(batch.out, disk_file);
  }
}

// To a port: the normal and compressed pitch codes of "IBM/Epson & Emulators" on lines
// of their own before the first page, then the report, then a form feed.
TEST_F(RunCommand, PrinterGetsPitchCodesAndAFormFeed) {
  engine::ReportDefinition compressed = customers();
  compressed.compress = true;
  save("CUSTSCMP.RPC", compressed);
  const Ran printed = run("run CUSTS.RPC --printer LPT2", "KAVELD_LPT2=file:printed.prn");
  EXPECT_EQ(printed.status, 0) << printed.err;
  EXPECT_EQ(read_file(dir / "printed.prn"), "\r\n\x12" + customers_report() + "\f");

  const Ran small = run("run CUSTSCMP.RPC --printer lpt2", "KAVELD_LPT2=file:small.prn");
  EXPECT_EQ(small.status, 0) << small.err;
  EXPECT_EQ(read_file(dir / "small.prn"), "\r\n\x12\r\n\x0f" + customers_report() + "\f");
}

// A page length read from the file keeps its decimal part: 10.5 breaks the page when the
// line count reaches 11, as 11 does, not at 10.
TEST_F(RunCommand, APageLengthWithADecimalPartIsComparedAsItIs) {
  const std::string custs = read_file(dir / "CUSTS.RPC");
  const auto report_of = [&](const std::string& length) {
    std::string changed = custs;
    changed.replace(changed.find("~PAG56"), 6, "~PAG" + length);
    write_file(dir / "PAGES.RPC", changed);
    const Ran r = run("run PAGES.RPC --output -");
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out;
  };
  const std::string ten = report_of("10"), eleven = report_of("11");
  ASSERT_NE(ten, eleven);
  EXPECT_EQ(report_of("10.5"), eleven);
}

const std::string run_usage =
    "usage: kaveld run NAME.RPC [--output FILE | --printer PORT] [--quiet]\n"
    "       kaveld [--keys SCRIPT [--dump FILE]] run --interactive NAME.RPC\n";

// Reads a named pipe to its end on a thread: opened here, before the writer comes, so
// the writer finds a reader; the pipe's end is a hang-up after a writer has been.
class PipeReader {
 public:
  explicit PipeReader(const fs::path& pipe)
      : fd_(::open(pipe.c_str(), O_RDONLY | O_NONBLOCK)), thread_([this] { drain(); }) {}
  ~PipeReader() {
    if (thread_.joinable()) thread_.join();
    if (fd_ >= 0) ::close(fd_);
  }
  // Everything written, once the writer has closed its end.
  std::string text() {
    if (thread_.joinable()) thread_.join();
    return text_;
  }

 private:
  void drain() {
    char buf[4096];
    for (int idle = 0; fd_ >= 0 && idle < 300;) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) {
        ++idle;  // at most half a minute without a writer
        continue;
      }
      const ssize_t n = ::read(fd_, buf, sizeof buf);
      if (n > 0) {
        text_.append(buf, static_cast<std::size_t>(n));
      } else if (p.revents & POLLHUP) {
        return;
      } else {
        // Not a pipe any more (a writer replaced it): nothing will come.
        ++idle;
        ::poll(nullptr, 0, 100);
      }
    }
  }
  int fd_;
  std::string text_;
  std::thread thread_;
};

mode_t file_type(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st.st_mode & S_IFMT;
}

// What stands under the output's name is kept for what it is: a link stays a link and its
// file gets the report, a private file stays private, a pipe and a device get the report
// written into them and stay a pipe and a device.
TEST_F(RunCommand, OutputTargetsKeepWhatTheyAre) {
  fs::create_directory(dir / "reports");
  write_file(dir / "reports" / "latest.txt", "earlier report");
  ASSERT_EQ(::chmod((dir / "reports" / "latest.txt").c_str(), 0600), 0);
  fs::create_symlink("reports/latest.txt", dir / "link.txt");
  const Ran linked = run("run CUSTS.RPC --output link.txt");
  EXPECT_EQ(linked.status, 0) << linked.err;
  EXPECT_EQ(file_type(dir / "link.txt"), S_IFLNK);
  EXPECT_EQ(read_file(dir / "reports" / "latest.txt"), customers_report());
  struct stat st {};
  ASSERT_EQ(::stat((dir / "reports" / "latest.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);

  ASSERT_EQ(::mkfifo((dir / "pipe.txt").c_str(), 0600), 0);
  const Ran unread = run("run CUSTS.RPC --output pipe.txt");
  EXPECT_EQ(unread.status, 1);
  EXPECT_EQ(unread.err, "kaveld run: pipe.txt: a named pipe that nothing reads\n");
  {
    PipeReader reader(dir / "pipe.txt");
    const Ran piped = run("run CUSTS.RPC --output pipe.txt");
    EXPECT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(reader.text(), customers_report());
  }
  EXPECT_EQ(file_type(dir / "pipe.txt"), S_IFIFO);

  if (::geteuid() == 0) {  // only the superuser makes device nodes
    // The system's discarding device, under a node of this test's own.
    ASSERT_EQ(::mknod((dir / "sink").c_str(), S_IFCHR | 0666, ::makedev(1, 3)), 0);
    const Ran device = run("run CUSTS.RPC --output sink");
    EXPECT_EQ(device.status, 0) << device.err;
    EXPECT_EQ(file_type(dir / "sink"), S_IFCHR);
  }
  for (const auto& e : fs::directory_iterator(dir.path()))
    EXPECT_NE(e.path().filename().string().rfind(".kaveld-run-", 0), 0u) << e.path();
}

// A run killed with -9 leaves its hidden temporary file; the next run beside it removes
// it, since no live run holds its lock.
TEST_F(RunCommand, TemporaryFilesOfAKilledRunAreRemoved) {
  write_file(dir / ".kaveld-run-dead01.TXT", "half a report");
  const Ran r = run("run CUSTS.RPC --output custs.txt");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(fs::exists(dir / ".kaveld-run-dead01.TXT"));
}

// Output that cannot all be written is a failure, named, with status 1: standard output
// on a full disk for each batch command that writes there, and a printer port's file
// (which keeps what fitted).
TEST_F(RunCommand, OutputCutShortEndsWithStatusOne) {
  struct Case {
    const char* args;
    const char* message;
  };
  const Case cases[] = {
      {"dump CUST.DBF", "kaveld dump: standard output: the disk is full; the output is cut short"},
      {"dump CUST.DBF --structure",
       "kaveld dump: standard output: the disk is full; the output is cut short"},
      {"dump CUST.DBF --tag CUSTNO",
       "kaveld dump: standard output: the disk is full; the output is cut short"},
      {"tags INV.DBF", "kaveld tags: standard output: the disk is full; the output is cut short"},
      {"eval 1+1", "kaveld eval: standard output: the disk is full; the output is cut short"},
      {"run CUSTS.RPC --output -",
       "kaveld run: standard output: the disk is full; the output is cut short"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const Ran r = run(std::string(c.args) + " >/dev/full");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, std::string(c.message) + "\n");
  }
  const Ran port = run("run CUSTS.RPC --printer LPT2", "KAVELD_LPT2=file:/dev/full");
  EXPECT_EQ(port.status, 1);
  EXPECT_EQ(port.err,
            "kaveld run: CUSTS.RPC: LPT2 (file: /dev/full): the disk is full; the part of the job "
            "written before stays in the file\n");
}

// A named pipe given as a definition, a table or in an index's place is refused at once
// for what it is, never waited on; so is a folder in the index's place.
TEST_F(RunCommand, InputsThatAreNotFilesAreRefusedAtOnce) {
  ASSERT_EQ(::mkfifo((dir / "PIPE.RPC").c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo((dir / "PIPE.DBF").c_str(), 0600), 0);
  fs::remove(dir / "INV.CDX");
  ASSERT_EQ(::mkfifo((dir / "INV.CDX").c_str(), 0600), 0);
  fs::remove(dir / "CUST.CDX");
  fs::create_directory(dir / "CUST.CDX");
  struct Case {
    const char* args;
    const char* message;
  };
  const Case cases[] = {
      {"run PIPE.RPC", "kaveld run: PIPE.RPC: not a regular file\n"},
      {"dump PIPE.DBF", "kaveld dump: PIPE.DBF: not a regular file\n"},
      {"tags INV.DBF", "kaveld tags: INV.CDX: not a regular file\n"},
      {"tags CUST.DBF", "kaveld tags: CUST.CDX: is a folder\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const Ran r = run(c.args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, c.message);
  }
}

struct Failure {
  const char* name;
  // BROKEN.RPC is CUSTS.RPC with the text `from` replaced by `to` (when `from` is given).
  const char* from;
  const char* to;
  const char* args;
  int status;
  std::string message;
};

const Failure failures[] = {
    {"missing definition", "", "", "run NONE.RPC --output out.txt", 1,
     "kaveld run: NONE.RPC: no such file\n"},
    {"malformed definition", "~PAG56", "", "run BROKEN.RPC --output out.txt", 1,
     "kaveld run: BROKEN.RPC: not a report definition: the tag ~PAG is missing\n"},
    {"first character", "1~RDE", "X~RDE", "run BROKEN.RPC --output out.txt", 1,
     "kaveld run: BROKEN.RPC: not a report definition: its first character, \"X\", is not "
     "\"1\", \"2\" or \"3\"\n"},
    {"table that cannot be opened", "CUST.DBF", "GONE.DBF", "run BROKEN.RPC --output out.txt", 1,
     "kaveld run: BROKEN.RPC: GONE.DBF: no such file\n"},
    {"tag that is not there", "ND1CUSTNO", "ND1NAME", "run BROKEN.RPC --output out.txt", 1,
     "kaveld run: BROKEN.RPC: CUST.CDX: no tag named NAME\n"},
    {"query that fails", "~QUY", "~QUYNOSUCH > 1", "run BROKEN.RPC --output out.txt", 1,
     "kaveld run: BROKEN.RPC: error in expression NOSUCH > 1: \"NOSUCH\" is not a field or a "
     "memory variable\n"},
    {"output folder missing", "", "", "run CUSTS.RPC --output nowhere/out.txt", 1,
     "kaveld run: nowhere/out.txt: cannot create a temporary file beside it: No such file or "
     "directory\n"},
    {"port not set up", "", "", "run CUSTS.RPC --printer COM1", 1,
     "kaveld run: CUSTS.RPC: COM1: no printer is set up for this port\n"},
    {"no definition", "", "", "run --output out.txt", 2,
     "kaveld run: no definition given\n" + run_usage},
    {"two destinations", "", "", "run CUSTS.RPC --output a --printer LPT1", 2,
     "kaveld run: --output and --printer cannot be given together\n" + run_usage},
    {"unknown option", "", "", "run CUSTS.RPC --pages 2", 2,
     "kaveld run: unknown option '--pages'\n" + run_usage},
};

// Each failure says what went wrong, ends with a non-zero status and leaves the output
// file as it was.
TEST_F(RunCommand, FailuresNameTheFileAndTheProblem) {
  for (const Failure& f : failures) {
    SCOPED_TRACE(f.name);
    // Written anew for each case, so that a changed file is blamed on the right one.
    write_file(dir / "out.txt", "earlier report");
    if (*f.from) {
      // Starts from the intact definition each time, so the damage of one case does not carry over
      // to the next.
      std::string broken = read_file(dir / "CUSTS.RPC");
      const auto at = broken.find(f.from);
      ASSERT_NE(at, std::string::npos);
      write_file(dir / "BROKEN.RPC", broken.replace(at, std::strlen(f.from), f.to));
    }
    // Points the per-user configuration folder at the scratch folder, so that the settings of
    // whoever runs the tests stay out of the result.
    const Ran r = run(f.args, "XDG_CONFIG_HOME=" + dir.path().string());
    EXPECT_EQ(r.status, f.status);
    EXPECT_EQ(r.err, f.message);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(read_file(dir / "out.txt"), "earlier report");
  }
}

TEST_F(RunCommand, InteractiveRunRefusesWhatItCannotUse) {
  write_file(dir / "keys.txt", "{ENTER}");
  const Ran no_configuration = run("--keys keys.txt --dump dump.txt run --interactive CUSTS.RPC");
  EXPECT_EQ(no_configuration.status, 1);
  EXPECT_NE(no_configuration.err.find("KAVELD.DBF"), std::string::npos) << no_configuration.err;

  write_file(dir / "KAVELD.DBF", read_file(fs::path(KAVELD_SOURCE_DIR) / "demo/KAVELD.DBF"));
  write_file(dir / "BAD.RPC", "2~RDE");
  write_file(dir / "keys.txt", "{TIMEOUT}");
  const Ran bad = run("--keys keys.txt --dump dump.txt run --interactive BAD.RPC");
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(bad.err, "kaveld run: BAD.RPC: not a report definition: the tag ~RT1 is missing\n");

  engine::ReportDefinition gone = customers();
  gone.dbf01 = "GONE.DBF";
  save("GONE.RPC", gone);
  write_file(dir / "keys.txt", "{DUMP}{TIMEOUT}");
  const Ran missing = run("--keys keys.txt --dump dump.txt run --interactive GONE.RPC");
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "kaveld run: GONE.RPC: GONE.DBF: no such file\n");
  EXPECT_NE(read_file(dir / "dump.txt").find("FILE OPEN FAILED - GONE.DBF"), std::string::npos);
}

}  // namespace
}  // namespace kaveld::app
