// Appending records: values stored as their fields hold them, the header kept right,
// concurrent appenders (fork) each keeping their records, and the crash rule: whatever
// write fails, the table still opens and holds either the old records or the new one whole.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/base/date.h"
#include "platform/base/file_error.h"
#include "platform/tables/bytes_file.h"
#include "platform/tables/create_table.h"
#include "platform/tables/dbf_table.h"
#include "platform/tables/table.h"
#include "platform/tables/table_builder.h"
#include "support/test_support.h"

namespace kaveld::platform {
namespace {

using kaveld::testing::read_file;
using kaveld::testing::ScratchDir;

// Appends records through Table and DbfTable, then checks both what the open table reports and the
// bytes it leaves behind. The helpers build fields and values, and new_table puts an empty table
// in a scratch folder, which tests open with a shared flag and a read-only flag, in that order.
// Several tests compare whole files, since a table could answer correctly from memory while its
// file is wrong. The failing-write test uses in-memory BytesFile objects instead, so it can choose
// the write that fails and reopen what was left.
FieldDesc field(const char* name, char type, int width, int decimals = 0) {
  FieldDesc f;
  f.name = name;
  f.type = type;
  f.width = static_cast<std::uint16_t>(width);
  f.decimals = static_cast<std::uint8_t>(decimals);
  return f;
}

Value text(const std::string& s) {
  return Value::of_text(s);
}
Value memo(const std::string& s) {
  return Value::of_text(s, ValueType::memo);
}
// The 10 and 2 belong to the value, not to the target field: 7 given this way is still stored as "
// 7" in a field N(3).
Value number(double n) {
  return Value::of_number(n, 10, 2);
}

std::string new_table(const ScratchDir& dir, const std::vector<FieldDesc>& fields) {
  std::string path = (dir / "T.DBF").string();
  // EXPECT, not ASSERT, because gtest's ASSERT macros need a function returning void.
  Status made = create_table(path, fields);
  EXPECT_TRUE(made.ok()) << made.message();
  return path;
}

std::uint32_t header_count(const std::string& bytes) {
  // The step through unsigned char keeps a byte of 0x80 or more from being sign-extended and
  // spoiling the higher bytes of the sum.
  auto u = [&](int i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])); };
  // Lowest byte first: 04 00 00 00 gives 4. The string must hold at least 8 bytes.
  return u(4) | u(5) << 8 | u(6) << 16 | u(7) << 24;
}

TEST(TableAppend, StoresEachTypeAsItsFieldHoldsIt) {
  ScratchDir dir;
  std::string path =
      new_table(dir, {field("NAME", 'C', 6), field("AMT", 'N', 7, 2), field("QTY", 'N', 3),
                      field("DAY", 'D', 8), field("OK", 'L', 1), field("NOTE", 'M', 10)});
  OpenResult r = Table::open(path, true, false);
  ASSERT_TRUE(r.table) << r.message();
  Table& t = *r.table;
  struct Case {
    std::vector<Value> values;
    std::string record;  // after the deletion flag, memo pointer included
  };
  // Widths 6+7+3+8+1+10 make 35 characters. Row one rounds 12.345 to 12.35 and points to memo
  // block 1. Row two cuts the text to 6 characters and leaves date 0 and the empty memo blank. In
  // row three 123456.00 needs 9 places of 7 and 1000 needs 4 of 3, so both fields fill with
  // asterisks, ten in all. Values left off the end become blanks.
  const Case cases[] = {
      {{text("Smith"), number(12.345), number(7), Value::of_date(julian_day(2024, 2, 29)),
        Value::of_logical(true), memo("two\r\nlines")},
       "Smith   12.35  720240229T         1"},
      {{text("much too long"), number(-0.5), number(-12), Value::of_date(0),
        Value::of_logical(false), memo("")},
       "much t  -0.50-12        F          "},
      {{text(""), number(123456), number(1000)}, "      **********                   "},
      {{}, std::string(35, ' ')},
  };
  std::uint32_t expected = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    EXPECT_EQ(t.append(c.values), ++expected);
    EXPECT_EQ(t.record_count(), expected);
    EXPECT_EQ(t.record(), " " + c.record) << "the new record is current";
  }
  std::string bytes = read_file(path);
  EXPECT_EQ(header_count(bytes), 4u);
  // Header, six descriptors, terminator, four records of 36 bytes (flag plus 35) and one end byte:
  // 370 in all, so each append must overwrite the previous end byte instead of adding another.
  EXPECT_EQ(bytes.size(), 32u + 6 * 32 + 1 + 4 * 36 + 1);
  EXPECT_EQ(bytes.back(), '\x1A');
  // The last append left record 4 current, so record 1 has to be read again before its memo can be
  // decoded.
  ASSERT_TRUE(t.read(1));
  Value v;
  t.decode(5, v);
  EXPECT_EQ(v.text, "two\r\nlines");
}

TEST(TableAppend, RefusedValues) {
  ScratchDir dir;
  std::string path = new_table(dir, {field("NAME", 'C', 6), field("AMT", 'N', 7, 2)});
  std::string before = read_file(path);
  OpenResult r = Table::open(path, true, false);
  ASSERT_TRUE(r.table);
  struct Case {
    std::vector<Value> values;
    std::string message;
  };
  // Too few values are accepted as blanks, but too many are refused. In the second row the first
  // value is good, so a refusal must come before anything of the record is written. The text "12"
  // is not converted to a number.
  const Case cases[] = {
      {{number(1)}, path + ": field NAME needs text"},
      {{text("x"), text("12")}, path + ": field AMT needs a number"},
      {{text("x"), number(1), number(2)}, path + ": 3 values for 2 fields"},
  };
  for (const Case& c : cases) {
    try {
      r.table->append(c.values);
      ADD_FAILURE() << "appended " << c.message;
    } catch (const std::invalid_argument& e) {
      EXPECT_EQ(e.what(), c.message);
    }
  }
  // The whole file is compared, so even a changed update date or record count in the header would
  // fail here.
  EXPECT_EQ(read_file(path), before);
}

TEST(TableAppend, ReadOnlyTableRefuses) {
  ScratchDir dir;
  std::string path = new_table(dir, {field("NAME", 'C', 6)});
  std::string before = read_file(path);
  OpenResult r = Table::open(path, true, true);
  ASSERT_TRUE(r.table);
  try {
    r.table->append({text("x")});
    ADD_FAILURE() << "appended to a read-only table";
  } catch (const TableError& e) {
    // The exception carries the path and the problem separately, so each is checked on its own.
    EXPECT_EQ(e.file(), path);
    EXPECT_EQ(e.problem(), "the table is open read-only; records cannot be appended");
  }
  EXPECT_EQ(read_file(path), before);
}

TEST(TableAppend, TableWithTypesThisProgramDoesNotWrite) {
  ScratchDir dir;
  std::string path = (dir / "G.DBF").string();
  kaveld::testing::write_file(path, kaveld::testing::table_bytes({{"PIC", 'G', 10}}, {}, 0x30));
  OpenResult r = Table::open(path, true, false);
  ASSERT_TRUE(r.table) << r.message();
  // Even an append without values is refused, so the refusal depends on the table and not on what
  // is stored. Opening the same table works.
  EXPECT_THROW(r.table->append({}), TableError);
  EXPECT_EQ(r.table->record_count(), 0u);
}

// A shared reader that opened before an append reaches the new record.
TEST(TableAppend, SharedReaderSeesLaterRecords) {
  ScratchDir dir;
  std::string path = new_table(dir, {field("NAME", 'C', 4)});
  OpenResult reader = Table::open(path, true, true);
  OpenResult writer = Table::open(path, true, false);
  ASSERT_TRUE(reader.table && writer.table);
  // This read fails while the file is still empty. The same object must find record 1 later
  // without being reopened, so the count seen at open cannot be final.
  EXPECT_FALSE(reader.table->read(1));
  writer.table->append({text("new")});
  EXPECT_TRUE(reader.table->read(1));
  EXPECT_EQ(reader.table->record(), " new ");
  EXPECT_EQ(reader.table->record_count(), 1u);
}

TEST(TableAppend, ConcurrentAppendersKeepEveryRecord) {
  ScratchDir dir;
  std::string path =
      new_table(dir, {field("WHO", 'N', 2), field("SEQ", 'N', 3), field("NOTE", 'M', 10)});
  constexpr int processes = 4;
  constexpr int each = 25;
  std::vector<pid_t> children;
  for (int who = 0; who < processes; ++who) {
    pid_t pid = ::fork();
    if (pid == 0) {
      // Exit codes tell the failures apart: 2 when the table did not open, 3 when an exception was
      // thrown, 0 when all appends returned.
      int status = 0;
      try {
        // Each child opens the table after the fork, so no open file or table state is inherited
        // from the parent or shared between children.
        OpenResult r = Table::open(path, true, false);
        // _exit runs no destructors or exit handlers, so a child neither touches the parent's
        // ScratchDir nor goes on to run the remaining tests.
        if (!r.table) ::_exit(2);
        for (int seq = 0; seq < each; ++seq)
          r.table->append({Value::of_number(who, 2, 0), Value::of_number(seq, 3, 0),
                           memo("memo " + std::to_string(who) + "/" + std::to_string(seq))});
      } catch (...) {
        status = 3;
      }
      ::_exit(status);
    }
    children.push_back(pid);
  }
  // All children must have ended before the table is opened below, otherwise the counts could
  // still be changing.
  for (pid_t pid : children) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    // WEXITSTATUS means something only after a normal exit, hence WIFEXITED first; a child killed
    // by a signal fails here too.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  OpenResult r = Table::open(path, true, true);
  ASSERT_TRUE(r.table);
  EXPECT_EQ(r.table->record_count(), static_cast<std::uint32_t>(processes * each));
  EXPECT_TRUE(r.table->warnings().empty());
  std::set<std::string> seen;
  Value who, seq, note;
  for (std::uint32_t recno = 1; r.table->read(recno); ++recno) {
    r.table->decode(0, who);
    r.table->decode(1, seq);
    r.table->decode(2, note);
    std::string key = std::to_string(static_cast<int>(who.number)) + "/" +
                      std::to_string(static_cast<int>(seq.number));
    // The memo text repeats the numbers in its own record, so a pointer to a block written by
    // another process shows up as a mismatch.
    EXPECT_EQ(note.text, "memo " + key);
    EXPECT_TRUE(seen.insert(key).second) << key << " twice";
  }
  EXPECT_EQ(seen.size(), static_cast<std::size_t>(processes * each));
  std::string bytes = read_file(path);
  // A record is 1+2+3+10 = 16 bytes, so 100 records give 32+96+1+1600+1 = 1730 bytes. A gap or a
  // second end byte would change the size.
  EXPECT_EQ(bytes.size(), 32u + 3 * 32 + 1 + processes * each * 16 + 1);
  EXPECT_EQ(bytes.back(), '\x1A');
}

// A crash after the record reached the disk but before the header counted it: the table
// opens with its old records, and the next append takes the uncounted record's place.
TEST(TableAppend, CrashBeforeTheHeaderUpdate) {
  ScratchDir dir;
  std::string path = new_table(dir, {field("NAME", 'C', 4)});
  {
    // The inner block closes the table before its bytes are taken as the starting point for the
    // three crash states.
    OpenResult r = Table::open(path, true, false);
    r.table->append({text("one")});
    r.table->append({text("two")});
  }
  std::string bytes = read_file(path);
  bytes[4] = 1;  // the header as it was before the second append finished
  struct Case {
    const char* crash;
    std::string file;
  };
  // A record is 5 bytes and the end byte one more. Cutting 3 bytes therefore leaves " tw" of " two
  // " behind the counted record.
  const Case cases[] = {
      {"after the record and its end byte", bytes},
      {"after the record, before its end byte", bytes.substr(0, bytes.size() - 1)},
      {"inside the record", bytes.substr(0, bytes.size() - 3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.crash);
    kaveld::testing::write_file(path, c.file);
    OpenResult r = Table::open(path, true, false);
    ASSERT_TRUE(r.table) << r.message();
    EXPECT_EQ(r.table->record_count(), 1u);
    ASSERT_TRUE(r.table->read(1));
    EXPECT_EQ(r.table->record(), " one ");
    EXPECT_EQ(r.table->append({text("new")}), 2u);
    // Dropping 6 bytes removes " two " and its end byte. The new record must stand exactly there,
    // with nothing of the uncounted one left.
    std::string want = bytes.substr(0, bytes.size() - 6) + " new \x1A";
    want[4] = 2;
    want.replace(1, 3, read_file(path).substr(1, 3));  // today's date
    EXPECT_EQ(read_file(path), want);
  }
}

// Every write of an append failing in turn (a full disk): the files left behind open,
// with the old records or with the new record whole, never a count without its record.
TEST(TableAppend, AFailingWriteLeavesAReadableTable) {
  std::vector<std::uint32_t> blocks;
  const std::string dbf = kaveld::testing::table_bytes(
      {{"NAME", 'C', 4}, {"NOTE", 'M', 10}}, {" old " + kaveld::testing::memo_pointer(0)}, 0x83);
  const std::string dbt = kaveld::testing::dbt3_bytes({}, blocks);
  for (int in_memo = 0; in_memo < 2; ++in_memo) {
    // The append may need fewer writes than the limit allows and then succeeds, so the checks
    // below follow `failed` instead of expecting a failure each time.
    for (int writes = 0; writes < 3; ++writes) {
      SCOPED_TRACE((in_memo ? "memo write " : "table write ") + std::to_string(writes));
      auto table_file = std::make_unique<BytesFile>("T.DBF", dbf);
      auto memo_file = std::make_unique<BytesFile>("T.DBT", dbt);
      // Ownership moves into the table below. These raw pointers stay valid because `t` lives
      // until the end of this pass.
      BytesFile* table_bytes = table_file.get();
      BytesFile* memo_bytes = memo_file.get();
      (in_memo ? memo_bytes : table_bytes)->fail_writes_after(writes);
      DbfTable t(std::move(table_file), nullptr, true, false);
      t.attach_memo(std::move(memo_file), MemoKind::dbase3);
      bool failed = false;
      try {
        t.append({text("new"), memo("memo text")});
      } catch (const TableError&) {
        failed = true;
      }
      // The bytes are copied into new BytesFile objects with no failure set, as if the table were
      // opened afresh after the crash.
      DbfTable again(std::make_unique<BytesFile>("T.DBF", table_bytes->bytes()), nullptr, true,
                     false);
      again.attach_memo(std::make_unique<BytesFile>("T.DBT", memo_bytes->bytes()),
                        MemoKind::dbase3);
      Value v;
      if (failed) {
        EXPECT_EQ(again.record_count(), 1u);
      } else {
        ASSERT_EQ(again.record_count(), 2u);
        ASSERT_TRUE(again.read(2));
        again.decode(1, v);
        EXPECT_EQ(v.text, "memo text");
      }
      // The table takes the next append whatever happened before.
      std::uint32_t recno = again.append({text("next"), memo("next memo")});
      ASSERT_TRUE(again.read(recno));
      again.decode(1, v);
      EXPECT_EQ(v.text, "next memo");
      // One old record plus this append makes 2; if the first append got through as well, 3.
      EXPECT_EQ(again.record_count(), failed ? 2u : 3u);
    }
  }
}

TEST(StructuralIndexFlag, OnlyOnAnExclusiveReadWriteTable) {
  ScratchDir dir;
  std::string path = new_table(dir, {field("NAME", 'C', 4)});
  {
    OpenResult r = Table::open(path, false, false);
    ASSERT_TRUE(r.table);
    EXPECT_FALSE(r.table->structural_index_flag());
    r.table->set_structural_index_flag(true);
    EXPECT_TRUE(r.table->structural_index_flag());
  }
  EXPECT_EQ(read_file(path)[28], '\x01');
  // Each pass lacks one of the two conditions: first shared but writable, then exclusive but
  // read-only. Reading the flag works in both, changing it in neither.
  for (bool shared : {true, false}) {
    OpenResult r = Table::open(path, shared, shared ? false : true);
    ASSERT_TRUE(r.table);
    EXPECT_TRUE(r.table->structural_index_flag());
    EXPECT_THROW(r.table->set_structural_index_flag(false), TableError);
  }
  {
    OpenResult r = Table::open(path, false, false);
    r.table->set_structural_index_flag(false);
  }
  EXPECT_EQ(read_file(path)[28], '\x00');
}

}  // namespace
}  // namespace kaveld::platform
