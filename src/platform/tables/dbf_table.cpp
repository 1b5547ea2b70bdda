#include "platform/tables/dbf_table.h"

#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "platform/base/bytes.h"
#include "platform/base/date.h"
#include "platform/base/file_error.h"
#include "platform/base/text.h"
#include "platform/tables/dbf_format.h"
#include "platform/tables/dbf_number.h"
#include "platform/tables/table_lock.h"

namespace kaveld::platform {

namespace {

// Display widths of the Visual FoxPro binary numbers, which store none of their own:
// an integer shows sign and ten digits; currency its 4 decimals and the 15 integer digits
// of its range with a sign; a double 20 positions with the field's decimals.
constexpr int integer_width = 11;
constexpr int currency_width = 21;
constexpr int currency_decimals = 4;
constexpr int double_width = 20;

// Bytes of records read per system call; a table smaller than that gets a chunk of its
// own size, but not below the floor, so that it may still grow while open.
constexpr std::size_t chunk_bytes = 128 * 1024;
constexpr std::size_t small_chunk_bytes = 16 * 1024;

// The latest Julian day a date-time field can name (9999-12-31).
constexpr std::int32_t last_day = 5373484;

// Takes the high four bits and then the low four, so 203 becomes 0xCB; bits above the low eight
// are ignored.
std::string hex_byte(unsigned v) {
  const char* digits = "0123456789ABCDEF";
  return std::string("0x") + digits[(v >> 4) & 15] + digits[v & 15];
}

bool accepted_version(std::uint8_t v) {
  switch (v) {
    case dbf::version_dbase3:
    case dbf::version_dbase4:
    case dbf::version_dbase5:
    case dbf::version_dbase3_memo:
    case dbf::version_dbase4_memo:
    case dbf::version_foxpro_memo:
    case dbf::version_foxbase:
    case dbf::version_vfp:
    case dbf::version_vfp_autoinc:
    case dbf::version_vfp_varchar:
      return true;
    default:
      return false;
  }
}

// YYYYMMDD; blanks, zeros or NULs (and anything that is not a date) give 0. Every date
// field of every record comes through, so the digits are checked eight at once and the
// day number taken from day_number inline rather than through julian_day's checks.
std::int32_t decode_date(const char* p) {
  // All eight bytes digits: each byte minus '0' is below 10 (checked eight at once).
  std::uint64_t x;
  std::memcpy(&x, p, 8);
  x -= 0x3030303030303030ull;
  if (((x | (x + 0x7676767676767676ull)) & 0x8080808080808080ull) != 0) return 0;
  unsigned char v[8];
  std::memcpy(v, &x, 8);
  const int year = v[0] * 1000 + v[1] * 100 + v[2] * 10 + v[3];
  const int month = v[4] * 10 + v[5];
  const int day = v[6] * 10 + v[7];
  if (year == 0 || month == 0 || month > 12 || day == 0 || day > month_length(month, true))
    return 0;
  if (month == 2 && day == 29 && !is_leap_year(year)) return 0;
  return day_number(year, month, day);
}

// Copies n bytes; short fields (most character fields of most tables) with two fixed-size
// overlapping copies instead of a call.
inline void copy_field(char* to, const char* from, std::size_t n) {
  // For n = 10 the first copy moves bytes 0 to 7 and the second bytes 2 to 9; the overlap writes
  // the same bytes twice. The lower bound keeps the second copy from starting before the field,
  // the upper one keeps the two from leaving a gap.
  if (n >= 8 && n <= 16) {
    std::memcpy(to, from, 8);
    std::memcpy(to + n - 8, from + n - 8, 8);
  } else if (n >= 4 && n < 8) {
    std::memcpy(to, from, 4);
    std::memcpy(to + n - 4, from + n - 4, 4);
  } else {
    std::memcpy(to, from, n);
  }
}

// T t Y y are true; a table, since the values of a logical field follow no pattern a
// branch could learn.
constexpr struct TrueLetters {
  bool is_true[256] = {};
  constexpr TrueLetters() {
    for (unsigned char c : {'T', 't', 'Y', 'y'}) is_true[c] = true;
  }
} true_letters;

bool logical_true(char c) {
  // The index must go through unsigned char, or a byte above 0x7F could become a negative index.
  return true_letters.is_true[static_cast<unsigned char>(c)];
}

}  // namespace

DbfTable::DbfTable(std::unique_ptr<TableFile> file, std::unique_ptr<TableFile> lock_file,
                   bool shared, bool read_only)
    : file_(std::move(file)),
      lock_file_(std::move(lock_file)),
      shared_(shared),
      read_only_(read_only) {
  read_header();
  field_count_ = fields_.size();
  // Both buffers stay readable a little past their last record for the number reader.
  blank_.assign(record_length_ + number_slack, ' ');
  current_ = blank_.data();
  const std::size_t table_bytes = std::uint64_t{count_} * record_length_;
  const std::size_t wanted = std::clamp(table_bytes, small_chunk_bytes, chunk_bytes);
  std::size_t per_chunk = std::max<std::size_t>(1, wanted / record_length_);
  chunk_.resize(per_chunk * record_length_ + number_slack);
  cache_ = RecordCache(header_length_, record_length_);
  ahead_ = RecordAhead(header_length_, record_length_);
}

// Warnings collect problems the table can still be used with; those that make it unreadable are
// thrown as TableError.
void DbfTable::warn(const std::string& problem) {
  warnings_.push_back(path() + ": " + problem);
}

void DbfTable::read_header() {
  const std::uint64_t size = file_->size();
  unsigned char h[dbf::header_size];
  if (file_->read_at(0, h, sizeof h) < sizeof h)
    throw TableError(
        path(), "the file is too short for a table header (" + std::to_string(size) + " bytes)");
  version_ = h[dbf::off_version];
  if (version_ == dbf::version_dbase7)
    throw TableError(path(), "dBASE 7 tables (version byte 0x8C) are not supported");
  if (version_ == 0x43 || version_ == 0x63 || version_ == 0xCB)
    throw TableError(
        path(), "dBASE IV SQL tables (version byte " + hex_byte(version_) + ") are not supported");
  if (!accepted_version(version_))
    throw TableError(path(), "not a dBASE table (unknown version byte " + hex_byte(version_) + ")");
  header_length_ = bytes::get_le16(h + dbf::off_header_length);
  record_length_ = bytes::get_le16(h + dbf::off_record_length);
  table_flags_ = h[dbf::off_flags];
  const std::uint32_t header_count = bytes::get_le32(h + dbf::off_count);

  // A table without fields (some map tools write them) has a 33-byte header and records
  // of their deletion flag alone.
  if (header_length_ < dbf::header_size + 1)
    throw TableError(path(), "the header length of " + std::to_string(header_length_) +
                                 " bytes cannot hold the field descriptors' terminator");
  if (header_length_ > size)
    throw TableError(path(), "the header length of " + std::to_string(header_length_) +
                                 " bytes is larger than the file (" + std::to_string(size) +
                                 " bytes)");
  if (record_length_ < 1)
    throw TableError(path(), "the record length of 0 leaves no room for the deletion flag");
  std::vector<unsigned char> head(header_length_);
  if (file_->read_at(0, head.data(), head.size()) < head.size())
    throw TableError(path(), "the header is cut short");
  // dBASE 7 reuses version byte 0x04 but puts a language driver name where the first
  // field's type letter would be (a header too short for that letter has no fields).
  if (version_ == dbf::version_dbase4 && head.size() > dbf::header_size + dbf::fd_type &&
      !is_letter(static_cast<char>(head[dbf::header_size + dbf::fd_type])))
    throw TableError(path(),
                     "dBASE 7 tables (version byte 0x04 with 48-byte field "
                     "descriptors) are not supported");
  read_descriptors(head.data(), head.size());

  std::uint64_t whole = (size - header_length_) / record_length_;
  // Records of one byte: the end-of-file byte after them is as long as a record. The
  // header decides when it counts that byte as a record (a damaged deletion flag).
  if (record_length_ == 1 && whole != header_count && whole > 0) {
    unsigned char last = 0;
    if (file_->read_at(size - 1, &last, 1) == 1 && last == dbf::end_of_file) --whole;
  }
  if (header_count > whole) {
    warn("the header counts " + std::to_string(header_count) + " records but the file holds " +
         std::to_string(whole) + "; reading " + std::to_string(whole));
    count_ = static_cast<std::uint32_t>(whole);
  } else {
    count_ = header_count;
    if (whole > header_count)
      warn("the file holds " + std::to_string(whole - header_count) + " records past the " +
           std::to_string(header_count) +
           " the header counts (an unfinished append); they are not read");
  }
}

void DbfTable::read_descriptors(const unsigned char* head, std::size_t length) {
  std::size_t pos = dbf::header_size;
  for (;;) {
    if (pos >= length || (pos + dbf::descriptor_size > length && head[pos] != dbf::terminator &&
                          head[pos] != dbf::converted_terminator))
      throw TableError(path(), "the field descriptors have no terminator (0x0D) within the " +
                                   std::to_string(length) + "-byte header");
    if (head[pos] == dbf::terminator) break;
    if (head[pos] == dbf::converted_terminator) {
      warn("the field descriptors end with 0x0A instead of 0x0D (a line-ending conversion?)");
      break;
    }
    const unsigned char* d = head + pos;
    FieldDesc f;
    // Some writers fill all eleven name bytes and leave out the terminating NUL.
    std::size_t name_length = 0;
    while (name_length < dbf::name_bytes && d[name_length] != 0) ++name_length;
    f.name.assign(reinterpret_cast<const char*>(d), name_length);
    while (!f.name.empty() && f.name.back() == ' ') f.name.pop_back();
    f.name = upper(f.name);
    f.type = static_cast<char>(d[dbf::fd_type]);
    f.width = d[dbf::fd_width];
    f.decimals = d[dbf::fd_decimals];
    f.flags = d[dbf::fd_flags];
    if (f.type == 'C') {
      // The long-character extension: the decimals byte is the width's high byte.
      f.width = static_cast<std::uint16_t>(f.width + 256 * f.decimals);
      f.decimals = 0;
    }
    std::string which = "field " + std::to_string(fields_.size() + 1);
    if (f.name.empty()) throw TableError(path(), which + " has no name");
    if (f.width == 0) throw TableError(path(), "field " + f.name + " has width 0");
    fields_.push_back(f);
    pos += dbf::descriptor_size;
  }

  std::uint32_t offset = 1;
  for (FieldDesc& f : fields_) {
    f.offset = offset;
    offset += f.width;
    Kind kind = kind_of(f);
    check_width(f, kind);
    std::int16_t decimals = static_cast<std::int16_t>(f.decimals);
    if (kind == Kind::currency) decimals = currency_decimals;
    if (kind == Kind::integer) decimals = 0;
    if (kind == Kind::memo_text || kind == Kind::memo_binary) ++memo_fields_;
    slots_.push_back({f.offset, f.width, decimals, kind, {}});
    number_readers_.emplace_back(f.width, static_cast<std::size_t>(std::max<int>(decimals, 0)));
  }
  if (offset != record_length_)
    throw TableError(path(), "the record length of " + std::to_string(record_length_) +
                                 " bytes does not match its fields (1 + widths = " +
                                 std::to_string(offset) + ")");
  for (std::size_t i = 0; i < fields_.size(); ++i)
    for (std::size_t j = 0; j < i; ++j)
      if (fields_[i].name == fields_[j].name) {
        warn("the field name " + fields_[i].name + " appears twice (fields " +
             std::to_string(j + 1) + " and " + std::to_string(i + 1) +
             "); the name finds the first");
        break;
      }
}

DbfTable::Kind DbfTable::kind_of(const FieldDesc& f) const {
  switch (f.type) {
    case 'C':
      return Kind::character;
    case 'N':
    case 'F':
      return Kind::number;
    case 'D':
      return Kind::date;
    case 'L':
      return Kind::logical;
    case 'M':
      // The width tells the two memo forms apart: 4 bytes hold a binary block number, any other
      // width is taken as digits, which check_width then requires to be 10 wide.
      return f.width == 4 ? Kind::memo_binary : Kind::memo_text;
    case 'I':
      return Kind::integer;
    // In dBASE tables B is a binary memo, which this layer does not interpret.
    case 'B':
      return dbf::is_visual_foxpro(version_) ? Kind::double_number : Kind::other;
    case 'Y':
      return Kind::currency;
    case 'T':
      return Kind::datetime;
    case '0':
      return Kind::null_flags;
    default:
      return Kind::other;
  }
}

// Holds the kinds of fixed size to that size, since their decoders read that many bytes whatever
// the field's width says. Character and number fields may have any width, and a binary memo is
// already known to be 4 wide from kind_of.
void DbfTable::check_width(const FieldDesc& f, Kind kind) const {
  int expected = 0;
  switch (kind) {
    case Kind::date:
    case Kind::double_number:
    case Kind::currency:
    case Kind::datetime:
      expected = 8;
      break;
    case Kind::logical:
      expected = 1;
      break;
    case Kind::integer:
      expected = 4;
      break;
    case Kind::memo_text:
      expected = 10;
      break;
    default:
      return;
  }
  if (f.width != expected)
    throw TableError(path(), "field " + f.name + " of type " + std::string(1, f.type) +
                                 " has width " + std::to_string(f.width) + " instead of " +
                                 std::to_string(expected) +
                                 (kind == Kind::memo_text ? " (or 4)" : ""));
}

// A memo file that cannot be opened as one does not stop the table: the problem is kept as a
// warning and thrown again when a memo with content is read or written. The path is taken before
// the file is moved away.
void DbfTable::attach_memo(std::unique_ptr<TableFile> memo, MemoKind kind) {
  memo_path_ = memo->path();
  try {
    memo_ = std::make_unique<MemoFile>(std::move(memo), kind);
  } catch (const TableError& e) {
    memo_missing(e.file(), e.problem());
  }
}

void DbfTable::memo_missing(const std::string& memo_path, const std::string& problem) {
  memo_path_ = memo_path;
  memo_problem_ = problem;
  warnings_.push_back(memo_path + ": " + problem + "; memo fields cannot be read");
}

int DbfTable::field_index(std::string_view name) const {
  // The whole name first; then a longer name cut to a full-length field name, as a name
  // typed past the ten characters a field holds finds that field.
  auto same_start = [&](const std::string& have) {
    for (std::size_t k = 0; k < have.size(); ++k)
      if (have[k] != upper(name[k])) return false;
    return true;
  };
  for (std::size_t i = 0; i < fields_.size(); ++i)
    if (fields_[i].name.size() == name.size() && same_start(fields_[i].name))
      return static_cast<int>(i);
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    const std::string& have = fields_[i].name;
    if (have.size() >= dbf::max_name_length && have.size() < name.size() && same_start(have))
      return static_cast<int>(i);
  }
  return -1;
}

bool DbfTable::structural_index_flag() const {
  return (table_flags_ & dbf::flag_structural_index) != 0;
}

void DbfTable::set_structural_index_flag(bool on) {
  if (shared_ || read_only_)
    throw TableError(path(),
                     "the structural index flag can be changed only when the table is "
                     "open exclusively for writing");
  unsigned char flags = 0;
  // The byte is read again from the file so that its other bits are written back as they stand
  // there; the copy in memory changes after the write has gone through.
  if (file_->read_at(dbf::off_flags, &flags, 1) != 1)
    throw TableError(path(), "the header is cut short");
  flags = on ? (flags | dbf::flag_structural_index) : (flags & ~dbf::flag_structural_index);
  file_->write_at(dbf::off_flags, &flags, 1);
  table_flags_ = flags;
}

// Takes the smaller of the header's count and the records the file really holds: a count of 120
// with 118 whole records gives 118. The known count can grow here but not shrink. The result says
// whether recno exists now; a header that cannot be read gives false.
bool DbfTable::refresh_count(std::uint32_t recno) {
  // Shared tables grow while open: another program may have appended since.
  unsigned char count[4];
  if (file_->read_at(dbf::off_count, count, 4) != 4) return false;
  std::uint64_t size = file_->size();
  std::uint64_t whole = size > header_length_ ? (size - header_length_) / record_length_ : 0;
  std::uint32_t now =
      static_cast<std::uint32_t>(std::min<std::uint64_t>(bytes::get_le32(count), whole));
  if (now > count_) {
    count_ = now;
    cache_.clear();  // sized for the table as it was, and its last block may have grown
    ahead_.clear();
  }
  return recno <= count_;
}

bool DbfTable::read(std::uint32_t recno) {
  // In order: the chunk a walk streams through, then the blocks that jumps have read; a
  // step onto the neighbour of the last record read or of the chunk's edge streams a new
  // chunk, and any other record is a jump. The chunk holds only records that exist (its
  // first is 1 or more, its last counted).
  if (recno - chunk_first_ >= chunk_records_) [[unlikely]]
    return read_outside(recno);
  current_ = chunk_.data() + std::size_t{recno - chunk_first_} * record_length_;
  last_read_ = recno;
  const unsigned char flag = static_cast<unsigned char>(current_[0]);
  if (flag != dbf::live_flag && flag != dbf::deleted_flag) [[unlikely]]
    check_flag(recno);
  return true;
}

std::size_t DbfTable::ahead_capacity() const {
  // A table the record cache holds whole reads each block once anyway.
  const std::uint64_t bytes = std::uint64_t{count_} * record_length_;
  // A capacity of 0 tells the caller that planning a batch is not worthwhile for this table.
  return bytes > RecordCache::cache_budget ? ahead_.capacity() : 0;
}

// Builds the batch's plan in the buffer that ahead_ lends: the given record first, then up to n -
// 1 that the order says come next. Nothing is read if there is no first record or no room.
void DbfTable::read_ahead(RecordOrder& order, std::uint32_t first, std::size_t n) {
  n = std::min(n, ahead_.capacity());
  if (n == 0 || first == 0) return;
  std::uint32_t* plan = ahead_.plan();
  plan[0] = first;
  const std::size_t planned = 1 + order.upcoming(plan + 1, n - 1);
  if (planned == 1) return;  // an order that cannot look ahead: the cache serves it
  // While the batch lasts every read goes past it first: a record the chunk also held
  // would otherwise leave the batch behind the walk.
  chunk_records_ = 0;
  ahead_.fill(*file_, planned, count_);
}

bool DbfTable::read_outside(std::uint32_t recno) {
  // Anything but the step past the chunk's end is a jump, which leaves the walk.
  if (reader_ && recno != chunk_first_ + chunk_records_) reader_->stop();
  return read_elsewhere(recno);
}

void DbfTable::check_flag(std::uint32_t recno) {
  const unsigned char flag = static_cast<unsigned char>(current_[0]);
  if (flag == dbf::live_flag || flag == dbf::deleted_flag || warned_flag_) return;
  // One warning per table is enough; without this mark a badly damaged file could add one for each
  // record read.
  warned_flag_ = true;
  warn("record " + std::to_string(recno) + " has a damaged deletion flag (" + hex_byte(flag) +
       "); such records are read as not deleted");
}

// Tries the sources from cheapest to dearest: the batch, the chunk, the cache, and then the file,
// as a new chunk for a step or as a cache block for a jump. Returns false for a record that does
// not exist, and throws if a counted record can no longer be read.
bool DbfTable::read_elsewhere(std::uint32_t recno) {
  // Until a record is in place the blank one is current: a failed read leaves no pointer
  // into a buffer that is being refilled or given back.
  current_ = blank_.data();
  if (recno == 0 || recno > count_) {
    // Record 0 never exists. A number past the count is looked up again in the file only for a
    // shared table, where others may append.
    if (recno == 0 || !shared_ || !refresh_count(recno)) return false;
  }
  if (const char* ahead = ahead_.find(recno)) {
    current_ = ahead;
  } else if (recno - chunk_first_ < chunk_records_) {
    current_ = chunk_.data() + std::size_t{recno - chunk_first_} * record_length_;
  } else if (const char* cached = cache_.find(recno)) {
    current_ = cached;
  } else if (const int step = walk_step(recno)) {
    load_chunk(recno, step < 0);
    current_ = chunk_.data() + std::size_t{recno - chunk_first_} * record_length_;
  } else {
    const char* loaded = cache_.load(*file_, recno, count_);
    if (!loaded) {
      // Forgetting the last record keeps the next read from being taken for a step away from one
      // that failed.
      last_read_ = 0;
      missing(recno);
    }
    current_ = loaded;
  }
  last_read_ = recno;
  const unsigned char flag = static_cast<unsigned char>(current_[0]);
  if (flag != dbf::live_flag && flag != dbf::deleted_flag) [[unlikely]]
    check_flag(recno);
  return true;
}

// Gives 1 for a step forward, -1 for a step back and 0 for a jump. After record 40, 41 gives 1, 39
// gives -1 and 45 gives 0, unless 45 borders the chunk. The chunk's edges count too because reads
// served by other buffers move last_read_ away from it.
int DbfTable::walk_step(std::uint32_t recno) const {
  if (last_read_ != 0 && recno == last_read_ + 1) return 1;
  if (last_read_ != 0 && recno + 1 == last_read_) return -1;
  if (chunk_records_ > 0 && recno == chunk_first_ + chunk_records_) return 1;
  if (chunk_records_ > 0 && recno + 1 == chunk_first_) return -1;
  return 0;
}

void DbfTable::missing(std::uint32_t recno) const {
  throw TableError(path(), "record " + std::to_string(recno) +
                               " is missing: the file became shorter while it was open");
}

std::uint32_t DbfTable::chunk_capacity() const {
  return static_cast<std::uint32_t>((chunk_.size() - number_slack) / record_length_);
}

void DbfTable::load_chunk(std::uint32_t recno, bool backward) {
  // Walking backwards, the chunk ends at the record; otherwise it starts there.
  const std::uint32_t capacity = chunk_capacity();
  std::uint32_t first = recno;
  // With room for 1310 records, going back to 5000 loads 3691 to 5000, so the following steps back
  // are already in memory. Near the start, record 200 loads from 1 on and the chunk runs past the
  // record.
  if (backward) first = recno >= capacity ? recno - capacity + 1 : 1;
  std::uint32_t n = std::min(capacity, count_ - first + 1);
  std::uint64_t at = header_length_ + std::uint64_t{first - 1} * record_length_;
  const std::size_t bytes = std::size_t{n} * record_length_;
  // Has to be worked out before chunk_records_ is cleared, as it compares with the old chunk's
  // end. A backward step or a jump sets the streak to 0.
  const bool onward = !backward && chunk_records_ > 0 && first == chunk_first_ + chunk_records_;
  streak_ = onward ? streak_ + 1 : 0;
  // The buffer is about to be overwritten. If the read throws, the empty chunk keeps read from
  // handing out its half-filled contents.
  chunk_records_ = 0;
  std::size_t got;
  // The reader's chunk serves only when it is this very one: a record count that changed
  // since the reader started gives another length or lies past its end.
  if (reader_ && reader_->next_is(at, bytes)) {
    got = reader_->take(chunk_);
    if (reader_->exhausted()) reader_->stop();  // nothing left for its thread to do
  } else {
    if (reader_) reader_->stop();
    got = file_->read_at(at, chunk_.data(), bytes);
  }
  // A short read counts only its whole records. If the wanted one is not among them the file has
  // shrunk, and the chunk stays empty.
  std::uint32_t whole = static_cast<std::uint32_t>(got / record_length_);
  if (first + whole <= recno) {
    last_read_ = 0;
    missing(recno);
  }
  chunk_first_ = first;
  chunk_records_ = whole;
  // Two chunks in a row make a walk worth reading ahead of; a chunk read short means the
  // file shrank, which the next read finds out for itself.
  if (streak_ >= 2 && whole == n && !(reader_ && reader_->running())) read_next_chunk();
}

void DbfTable::read_next_chunk() {
  const std::uint32_t next = chunk_first_ + chunk_records_;
  // next is 0 if the addition wrapped past the largest record number. Nothing is started when the
  // chunk already ends at the last record, or when the file cannot serve two reads at a time.
  if (next == 0 || next > count_ || !file_->reads_in_parallel()) return;
  if (!reader_) reader_ = std::make_unique<ChunkReader>(*file_, chunk_.size());
  // The three values are the offset of the next chunk, the size of a full chunk, and the offset
  // just past the last counted record, where reading ahead has to end.
  reader_->start(header_length_ + std::uint64_t{next - 1} * record_length_,
                 std::size_t{chunk_capacity()} * record_length_,
                 header_length_ + std::uint64_t{count_} * record_length_);
}

// Tells a caller where a field's bytes lie in the record and whether they can be used directly as
// text or as a number; the other kinds give none and need decode. A field number out of range
// throws, a negative one included, as the cast makes it huge.
FieldBytes DbfTable::field_bytes(int field) const {
  const Slot& s = slots_.at(static_cast<std::size_t>(field));
  FieldBytes::Form form = s.kind == Kind::character ? FieldBytes::Form::text
                          : s.kind == Kind::number  ? FieldBytes::Form::number
                                                    : FieldBytes::Form::none;
  return {form, s.offset, s.width, s.decimals};
}

std::string_view DbfTable::raw(int field) const {
  const Slot& s = slots_.at(static_cast<std::size_t>(field));
  // The view points into the current record's buffer and copies nothing, so it must not be kept
  // across another read or an append.
  return {current_ + s.offset, s.width};
}

std::uint32_t DbfTable::memo_block(int field, const Slot& slot) const {
  const char* p = current_ + slot.offset;
  if (slot.kind == Kind::memo_binary)
    return bytes::get_le32(reinterpret_cast<const unsigned char*>(p));
  std::uint64_t block = 0;
  bool digits = false;
  for (std::size_t i = 0; i < slot.width; ++i) {
    char c = p[i];
    if (c == ' ' || c == '\0') {
      if (digits) break;
      continue;
    }
    if (!is_digit(c) || block > 0xFFFFFFFFu / 10)
      throw TableError(path(), "memo field " + fields_[field].name + " holds no block number");
    block = block * 10 + static_cast<std::uint64_t>(c - '0');
    digits = true;
  }
  if (block > 0xFFFFFFFFu)
    throw TableError(path(), "memo field " + fields_[field].name + " holds no block number");
  return static_cast<std::uint32_t>(block);
}

void DbfTable::read_memo(int field, const Slot& slot, std::string& out) {
  std::uint32_t block = memo_block(field, slot);
  // An empty memo needs no memo file, so records without memo text can be read even when that file
  // is missing.
  if (block == 0) {
    out.clear();
    return;
  }
  if (!memo_) throw TableError(memo_path_, memo_problem_);
  memo_->read(block, out);
}

void DbfTable::decode(int field, Value& out) {
  // The types of most tables are read here; the others in decode_other, which keeps this
  // function small for the scan's inner loop.
  if (static_cast<std::size_t>(field) >= field_count_) bad_field(field);
  const Slot& s = slots_[static_cast<std::size_t>(field)];
  const char* p = current_ + s.offset;
  switch (s.kind) {
    case Kind::character:
      out.type = ValueType::character;
      // The same field into the same value: the common case is a plain copy.
      if (out.text.size() == s.width)
        copy_field(out.text.data(), p, s.width);
      else
        out.text.assign(p, s.width);
      return;
    case Kind::number:
      out.type = ValueType::number;
      out.number = number_readers_[static_cast<std::size_t>(field)].read(p);
      out.width = static_cast<std::int16_t>(s.width);
      out.decimals = s.decimals;
      return;
    case Kind::date:
      out.type = ValueType::date;
      out.day = decode_date(p);
      return;
    case Kind::logical:
      out.type = ValueType::logical;
      out.logical = logical_true(p[0]);
      return;
    default:
      // Reads the memo, binary number and date-time kinds; a kind it does not interpret becomes
      // nil.
      decode_other(field, s, out);
      return;
  }
}

void DbfTable::bad_field(int field) const {
  throw std::out_of_range(path() + ": no field " + std::to_string(field));
}

void DbfTable::decode_other(int field, const Slot& s, Value& out) {
  const auto* u = reinterpret_cast<const unsigned char*>(current_ + s.offset);
  switch (s.kind) {
    case Kind::memo_text:
    case Kind::memo_binary:
      read_memo(field, s, out.text);
      out.type = ValueType::memo;
      return;
    case Kind::integer:
      out.type = ValueType::number;
      // The cast to a signed type restores negative numbers: 0xFFFFFFFF becomes -1.
      out.number = static_cast<std::int32_t>(bytes::get_le32(u));
      out.width = integer_width;
      out.decimals = 0;
      return;
    case Kind::double_number: {
      std::uint64_t bits = bytes::get_le64(u);
      double d;
      std::memcpy(&d, &bits, sizeof d);
      out.type = ValueType::number;
      out.number = d;
      out.width = double_width;
      out.decimals = s.decimals;
      return;
    }
    case Kind::currency:
      out.type = ValueType::number;
      // Stored as a whole number of ten-thousandths, so 12345 becomes 1.2345. The sign has to be
      // restored before the division.
      out.number = static_cast<double>(static_cast<std::int64_t>(bytes::get_le64(u))) / 10000.0;
      out.width = currency_width;
      out.decimals = currency_decimals;
      return;
    case Kind::datetime: {
      std::int32_t day = static_cast<std::int32_t>(bytes::get_le32(u));
      std::int32_t millis = static_cast<std::int32_t>(bytes::get_le32(u + 4));
      // A day holds 86400000 milliseconds, so the last valid value is 86399999. If either half is
      // out of range both become 0, which leaves no date with a wrong time or the reverse.
      bool valid = day > 0 && day <= last_day && millis >= 0 && millis < 86400000;
      out.type = ValueType::datetime;
      out.day = valid ? day : 0;
      out.millis = valid ? millis : 0;
      return;
    }
    default:
      out.type = ValueType::nil;
      out.text.clear();
      return;
  }
}

// Called for every field before append takes the lock or writes anything, so a refused value
// leaves both files as they were. encode relies on these checks and does not repeat them.
void DbfTable::check_value(int field, const Value& v) const {
  const FieldDesc& f = fields_[static_cast<std::size_t>(field)];
  const Slot& s = slots_[static_cast<std::size_t>(field)];
  // Comes before the test for nil: a field of an uninterpreted type blocks appending even when no
  // value is given for it.
  if (s.kind == Kind::other)
    throw TableError(path(), "records cannot be appended: field " + f.name + " has type " +
                                 std::string(1, f.type) + ", which this program does not write");
  if (v.type == ValueType::nil || s.kind == Kind::null_flags) return;
  const char* wanted = nullptr;
  switch (s.kind) {
    case Kind::character:
    case Kind::memo_text:
    case Kind::memo_binary:
      if (!v.is_text()) wanted = "text";
      break;
    case Kind::number:
    case Kind::double_number:
      if (v.type != ValueType::number) wanted = "a number";
      break;
    case Kind::integer:
      if (v.type != ValueType::number ||
          !(std::round(v.number) >= -2147483648.0 && std::round(v.number) <= 2147483647.0))
        wanted = "a whole number that fits 32 bits";
      break;
    case Kind::currency:
      // Scaled by 10000 the limit is 9.2e18, just under the largest 64-bit integer of about
      // 9.22e18, so the cast in encode cannot overflow. NaN fails here too.
      if (v.type != ValueType::number || !(std::fabs(v.number) < 9.2e14))
        wanted = "a currency amount in range";
      break;
    case Kind::date:
    case Kind::datetime:
      if (v.type != ValueType::date && v.type != ValueType::datetime) wanted = "a date";
      break;
    case Kind::logical:
      if (v.type != ValueType::logical) wanted = "a logical value";
      break;
    case Kind::null_flags:
    case Kind::other:
      break;
  }
  if (wanted) throw std::invalid_argument(path() + ": field " + f.name + " needs " + wanted);
}

// Expects out to be filled with spaces already. For a nil value the text kinds can then simply
// return and leave the field blank, while the binary kinds must write zeros, as spaces would read
// back as a number.
void DbfTable::encode(int field, const Value& v, char* out) {
  const Slot& s = slots_[static_cast<std::size_t>(field)];
  auto* u = reinterpret_cast<unsigned char*>(out);
  const bool nil = v.type == ValueType::nil;
  switch (s.kind) {
    case Kind::character:
      // Shorter text keeps the spaces behind it as padding; longer text is cut at the field's
      // width.
      if (!nil) std::memcpy(out, v.text.data(), std::min<std::size_t>(v.text.size(), s.width));
      return;
    case Kind::number:
      // A number that does not fit fills the field with asterisks, so no digits are dropped
      // unnoticed.
      if (!nil && !format_number(v.number, s.width, s.decimals, out))
        std::memset(out, '*', s.width);
      return;
    case Kind::date:
      if (!nil && v.day != 0) {
        CivilDate c = civil_date(v.day);
        char text[16];
        std::snprintf(text, sizeof text, "%04d%02d%02d", c.year, c.month, c.day);
        // Formatted aside first because snprintf adds a NUL, which would land on the byte after
        // the field.
        std::memcpy(out, text, 8);
      }
      return;
    case Kind::logical:
      if (!nil) out[0] = v.logical ? 'T' : 'F';
      return;
    case Kind::memo_text:
    case Kind::memo_binary: {
      std::uint32_t block = 0;
      if (!nil && !v.text.empty()) {
        if (!memo_) throw TableError(memo_path_, memo_problem_);
        // The memo text is written now and its block number goes into the record. If the append
        // fails later, the block stays in the memo file with no record pointing to it.
        block = memo_->append(v.text);
      }
      if (s.kind == Kind::memo_binary) {
        bytes::put_le32(u, block);
      } else if (block != 0) {
        std::string digits = std::to_string(block);
        // Right-aligned: block 57 in a field of 10 becomes eight spaces and 57. The largest 32-bit
        // number has ten digits, which just fit.
        std::memcpy(out + s.width - digits.size(), digits.data(), digits.size());
      }
      return;
    }
    case Kind::integer:
      bytes::put_le32(
          u, nil ? 0 : static_cast<std::uint32_t>(static_cast<std::int32_t>(std::round(v.number))));
      return;
    case Kind::double_number: {
      std::uint64_t bits = 0;
      if (!nil) std::memcpy(&bits, &v.number, sizeof bits);
      bytes::put_le64(u, bits);
      return;
    }
    case Kind::currency:
      bytes::put_le64(u, nil ? 0
                             : static_cast<std::uint64_t>(
                                   static_cast<std::int64_t>(std::round(v.number * 10000.0))));
      return;
    case Kind::datetime:
      bytes::put_le32(u, nil ? 0 : static_cast<std::uint32_t>(v.day));
      // A plain date has no time of day, so it is stored as midnight.
      bytes::put_le32(
          u + 4, !nil && v.type == ValueType::datetime ? static_cast<std::uint32_t>(v.millis) : 0);
      return;
    case Kind::null_flags:
    case Kind::other:
      std::memset(out, 0, s.width);
      return;
  }
}

// Adds one record at the end, makes it current and returns its number. Values go to the fields in
// order; fields without one are left blank, and more values than fields are refused.
std::uint32_t DbfTable::append(const std::vector<Value>& values) {
  if (read_only_)
    throw TableError(path(), "the table is open read-only; records cannot be appended");
  if (values.size() > fields_.size())
    throw std::invalid_argument(path() + ": " + std::to_string(values.size()) + " values for " +
                                std::to_string(fields_.size()) + " fields");
  static const Value blank;
  for (std::size_t i = 0; i < fields_.size(); ++i)
    check_value(static_cast<int>(i), i < values.size() ? values[i] : blank);

  TableFile& locks = lock_file();
  // The lock has to be held before the header is read: two programs that read the same count would
  // otherwise write their records to the same place.
  locks.wait_lock(append_lock_offset, LockMode::write);
  struct Unlock {
    TableFile& f;
    // Releases the lock on every way out, the exceptions below included.
    ~Unlock() { f.unlock(append_lock_offset); }
  } unlock{locks};

  // Another program may have appended since this one read the header.
  unsigned char h[dbf::header_size];
  if (file_->read_at(0, h, sizeof h) != sizeof h)
    throw TableError(path(), "the header is cut short");
  // Offsets and widths were worked out when the table was opened; with another layout the record
  // would be written to the wrong place.
  if (bytes::get_le16(h + dbf::off_header_length) != header_length_ ||
      bytes::get_le16(h + dbf::off_record_length) != record_length_)
    throw TableError(path(), "the header changed while the table was open");
  const std::uint32_t count = bytes::get_le32(h + dbf::off_count);
  const std::uint64_t size = file_->size();
  const std::uint64_t whole = (size - header_length_) / record_length_;
  if (count > whole)
    throw TableError(path(), "the header counts " + std::to_string(count) +
                                 " records but the file holds " + std::to_string(whole) +
                                 "; not appending to a damaged table");
  // One more would wrap the 32-bit count to 0.
  if (count == 0xFFFFFFFFu) throw TableError(path(), "the table is full");

  // One byte longer than a record to hold the end-of-file mark. The spaces are the blanks encode
  // expects, and the one at byte 0 marks the record as not deleted.
  std::string record(record_length_ + 1, ' ');
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    encode(static_cast<int>(i), i < values.size() ? values[i] : blank,
           record.data() + slots_[i].offset);
  }
  record[record_length_] = static_cast<char>(dbf::end_of_file);
  // Memo text reaches the disk before the record that refers to it, so a crash cannot leave a
  // counted record pointing to text that was never stored.
  if (memo_) memo_->file().sync();

  // The record and its end byte first, on the disk before the header counts them: a crash
  // in between leaves a record no reader sees, never a count without a record.
  file_->write_at(header_length_ + std::uint64_t{count} * record_length_, record.data(),
                  record.size());
  file_->sync();
  unsigned char update[7];
  time_t now = ::time(nullptr);
  struct tm today;
  ::localtime_r(&now, &today);
  update[0] = static_cast<unsigned char>(today.tm_year);  // years since 1900
  update[1] = static_cast<unsigned char>(today.tm_mon + 1);
  update[2] = static_cast<unsigned char>(today.tm_mday);
  bytes::put_le32(update + 3, count + 1);
  // The date's three bytes and the count's four lie next to each other in the header, so one write
  // updates both.
  file_->write_at(dbf::off_update, update, sizeof update);

  count_ = count + 1;
  // The buffers were filled for the table as it was. Emptying them makes the read below fetch the
  // new record from the file.
  chunk_records_ = 0;
  cache_.clear();
  ahead_.clear();
  read(count_);
  return count_;
}

}  // namespace kaveld::platform
