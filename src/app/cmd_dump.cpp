// kaveld dump TABLE [--structure | [--tag NAME] [--for CONDITION]]: a table's structure, or
// its records as CSV; with --for only the records for which CONDITION holds, evaluated as
// a report run evaluates its query (a condition that does not compile: status 2 with the
// parser's message; one that fails on a record: status 1, the rows before it written).
// TABLE is found with or without its .DBF extension, in any letter case.
//
// CSV (RFC 4180, LF line ends, quotes only around values holding a comma, a quote or a
// line end): a header row `_deleted` and the field names, then one row per record in
// the order given (natural order, or with --tag the order of that tag of the table's
// compound index, holding only the records the tag holds): `*` or empty for the deletion flag,
// character values without trailing blanks, numbers as their stored digits, dates YYYYMMDD,
// logicals T, F or empty, memo text as stored. Visual FoxPro integers and currency print in full,
// doubles as their shortest exact text (whole numbers in full, never with an exponent),
// date-times as YYYYMMDDHHMMSS. Fields of types this program does not read print empty.
//
// A table whose memo file is missing or unreadable is dumped whole with its memo fields
// empty; the warning says why, and the status is 1 so that a script notices.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>

#include "app/batch_condition.h"
#include "app/commands.h"
#include "app/tagged_table.h"
#include "platform/base/bytes.h"
#include "platform/base/date.h"
#include "platform/base/file_error.h"
#include "platform/base/text.h"
#include "platform/files/files.h"
#include "platform/tables/record_order.h"
#include "platform/tables/table.h"

namespace kaveld::app {

namespace {

using platform::FieldDesc;
using platform::Table;
using platform::Value;
using platform::ValueType;

// Record numbers 1..LASTREC().
class NaturalOrder final : public platform::RecordOrder {
 public:
  explicit NaturalOrder(const Table& table) : table_(table) {}
  std::uint32_t first() override { return at(1); }
  std::uint32_t last() override { return at(table_.record_count()); }
  std::uint32_t next() override { return at(recno_ + 1); }
  std::uint32_t prior() override { return recno_ > 1 ? at(recno_ - 1) : at(0); }
  void position_at(std::uint32_t recno) override { at(recno); }

 private:
  std::uint32_t at(std::uint32_t recno) {
    recno_ = recno >= 1 && recno <= table_.record_count() ? recno : 0;
    return recno_;
  }
  const Table& table_;
  std::uint32_t recno_ = 0;
};

void put_csv(std::string& row, std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
    row.append(text);
    return;
  }
  row.push_back('"');
  for (char c : text) {
    if (c == '"') row.push_back('"');
    row.push_back(c);
  }
  row.push_back('"');
}

void put_digits(std::string& row, int value, int width) {
  char buf[16];
  auto r = std::to_chars(buf, buf + sizeof buf, value);
  row.append(static_cast<std::size_t>(width - (r.ptr - buf)), '0');
  row.append(buf, r.ptr);
}

void put_date(std::string& row, std::int32_t day) {
  if (day == 0) return;
  platform::CivilDate c = platform::civil_date(day);
  put_digits(row, c.year, 4);
  put_digits(row, c.month, 2);
  put_digits(row, c.day, 2);
}

// Currency: the stored integer of ten-thousandths, printed exactly.
void put_currency(std::string& row, std::string_view raw) {
  auto cents = static_cast<std::int64_t>(
      platform::bytes::get_le64(reinterpret_cast<const unsigned char*>(raw.data())));
  std::uint64_t magnitude =
      cents < 0 ? 0 - static_cast<std::uint64_t>(cents) : static_cast<std::uint64_t>(cents);
  if (cents < 0) row.push_back('-');
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, magnitude / 10000);
  row.append(buf, r.ptr);
  row.push_back('.');
  put_digits(row, static_cast<int>(magnitude % 10000), 4);
}

// The shortest text that reads back as `n`: positional, so that a whole number prints all
// its digits (100000, not 1e+05); only a tiny fraction, which would print as a long run of
// zeros, takes an exponent.
void put_number(std::string& row, double n) {
  char buf[512];
  const bool positional = !std::isfinite(n) || n == std::trunc(n) || std::fabs(n) >= 1e-5;
  auto r = std::to_chars(buf, buf + sizeof buf, n,
                         positional ? std::chars_format::fixed : std::chars_format::general);
  row.append(buf, r.ptr);
}

void put_field(std::string& row, Table& table, int i, const FieldDesc& f, Value& v) {
  std::string_view raw = table.raw(i);
  // Without a memo file the memo fields are written empty (the warning told why).
  if (f.type == 'M' && table.memo_file_missing()) return;
  switch (f.type) {
    case 'C':
      put_csv(row, platform::trim_right(raw));
      return;
    case 'N':
    case 'F':
      put_csv(row, platform::trim(raw));
      return;
    case 'Y':
      put_currency(row, raw);
      return;
    default:
      break;
  }
  table.decode(i, v);
  switch (v.type) {
    case ValueType::memo:
      put_csv(row, v.text);
      return;
    case ValueType::date:
      put_date(row, v.day);
      return;
    case ValueType::datetime:
      if (v.day == 0) return;
      put_date(row, v.day);
      put_digits(row, v.millis / 3600000, 2);
      put_digits(row, v.millis / 60000 % 60, 2);
      put_digits(row, v.millis / 1000 % 60, 2);
      return;
    case ValueType::logical:
      if (raw[0] != ' ' && raw[0] != '?') row.push_back(v.logical ? 'T' : 'F');
      return;
    case ValueType::number:
      put_number(row, v.number);
      return;
    default:
      return;
  }
}

void write_structure(const Table& table, std::ostream& out) {
  for (const FieldDesc& f : table.fields())
    out << f.name << '\t' << f.type << '\t' << f.width << '\t' << int{f.decimals} << '\n';
}

void write_heading(const std::vector<FieldDesc>& fields, std::ostream& out) {
  std::string row = "_deleted";
  for (const FieldDesc& f : fields) {
    row.push_back(',');
    row.append(f.name);
  }
  row.push_back('\n');
  out << row;
}

// The CSV row of the table's current record; false when the output cannot be written.
bool write_row(Table& table, std::string& row, Value& v, std::ostream& out) {
  const auto& fields = table.fields();
  row.clear();
  if (table.deleted()) row.push_back('*');
  for (std::size_t i = 0; i < fields.size(); ++i) {
    row.push_back(',');
    put_field(row, table, static_cast<int>(i), fields[i], v);
  }
  row.push_back('\n');
  return static_cast<bool>(out << row);
}

// One CSV row per record of `order`; TableError stops the dump where it happens, and so
// does output that cannot be written (the command line reports it).
void write_records(Table& table, platform::RecordOrder& order, std::ostream& out) {
  write_heading(table.fields(), out);
  std::string row;
  Value v;
  for (std::uint32_t recno = order.first(); recno != 0; recno = order.next()) {
    table.read(recno);
    if (!write_row(table, row, v, out)) return;
  }
}

// The rows of the records for which `condition` holds, walked through the work area as a
// report run walks them, so that RECNO(), EOF() and the like answer for the record tested.
void write_matches(platform::WorkArea& area, BatchCondition& condition, std::ostream& out) {
  write_heading(area.table->fields(), out);
  std::string row;
  Value v;
  for (area.go_top(); !area.eof; area.skip())
    if (condition.holds() && !write_row(*area.table, row, v, out)) return;
}

}  // namespace

int cmd_dump(const Args& args, std::ostream& out, std::ostream& err) {
  ParsedArgs parsed;
  if (const auto status = parse_arguments(command_form("dump"), args, parsed, out, err))
    return *status;
  const std::string& tag = parsed.value("--tag");
  const bool has_condition = parsed.has("--for");
  TaggedTable tagged;
  platform::OpenResult opened;
  std::string message;
  if (!tag.empty()) {
    if (!tagged.open(parsed.operands[0], tag, message)) {
      err << "kaveld dump: " << message << '\n';
      return 1;
    }
  } else if (has_condition) {
    // The condition binds the table's fields through a work area.
    if (!tagged.open(parsed.operands[0], message)) {
      err << "kaveld dump: " << message << '\n';
      return 1;
    }
  } else {
    opened = Table::open(platform::table_file(parsed.operands[0]).string(), /*shared=*/true,
                         /*read_only=*/true);
    if (!opened.table) {
      err << "kaveld dump: " << opened.message() << '\n';
      return 1;
    }
  }
  std::unique_ptr<BatchCondition> condition;
  if (has_condition) {
    condition = BatchCondition::compile(parsed.value("--for"), tagged.context(), message);
    if (!condition) {
      err << "kaveld dump: " << message << '\n';
      return 2;
    }
  }
  Table& table = opened.table ? *opened.table : tagged.table();
  std::size_t told = 0;
  auto tell_warnings = [&] {
    for (; told < table.warnings().size(); ++told)
      err << "kaveld dump: warning: " << table.warnings()[told] << '\n';
  };
  tell_warnings();
  try {
    if (parsed.has("--structure")) {
      write_structure(table, out);
    } else if (condition) {
      write_matches(tagged.area(), *condition, out);
    } else if (!tag.empty()) {
      write_records(table, tagged.order(), out);
    } else {
      NaturalOrder order(table);
      write_records(table, order, out);
    }
  } catch (const platform::FileError& e) {
    out.flush();
    err << "kaveld dump: " << e.what() << '\n';
    return 1;
  } catch (const platform::EvalError& e) {
    out.flush();
    err << "kaveld dump: record " << tagged.area().recno << ": " << e.what() << '\n';
    return 1;
  }
  // Faults tolerated while reading the records (a damaged deletion flag).
  tell_warnings();
  // The records are all there, but not all their values.
  if (!parsed.has("--structure") && table.memo_file_missing()) return 1;
  return 0;
}

}  // namespace kaveld::app
