// The table behind Table::open: a .DBF file read through a TableFile, with its memo file.
// Layout and the fields it distrusts: dbf_format.h; locks: table_lock.h; memo files:
// memo_file.h.
//
// Records are read in chunks of many records per read, so a scan costs few system calls
// and its memory is one chunk whatever the table's size; a long walk in natural order on
// a file of the operating system has the chunks ahead of it read on another thread
// meanwhile (chunk_reader.h), into a few more. Records reached by a jump (a
// seek, GOTO, an index order) come from a bounded cache of small blocks (record_cache.h),
// so that seeking the same records again costs no read.
//
// Faults, and whether they stop or are skipped (said through warnings()):
//   stop (TableError at open, OpenStatus::bad_file): a header or descriptors shorter than
//     their length, no descriptor terminator, a record length that disagrees with the
//     widths, a zero or impossible width, a version this layer does not read;
//   skip and warn: a record count larger than the file holds (the whole records there are
//     read), a 0x0A terminator, duplicate field names (the first is found by name), a
//     damaged deletion flag (read as a live record), a missing or unreadable memo file
//     (the table opens; a memo field that names a block raises TableError on decode);
//   stop (TableError on decode): a memo block outside the memo file, a memo field that
//     holds no block number, a record lost because the file shrank while open.
// Field values that are malformed but harmless (a date that is not a date, a number
// filled with '*') decode as empty values.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/tables/chunk_reader.h"
#include "platform/tables/dbf_number.h"
#include "platform/tables/memo_file.h"
#include "platform/tables/record_ahead.h"
#include "platform/tables/record_cache.h"
#include "platform/tables/table.h"
#include "platform/tables/table_file.h"

namespace kaveld::platform {

class DbfTable final : public Table {
 public:
  // Reads the header and descriptors of `file`; throws TableError when it is not a table
  // this layer reads. `lock_file`, when given, is where this open holds its locks (an
  // exclusive read-only open); otherwise `file` holds them. The caller has taken the use
  // lock already (Table::open does).
  DbfTable(std::unique_ptr<TableFile> file, std::unique_ptr<TableFile> lock_file, bool shared,
           bool read_only);

  bool has_memo_fields() const { return memo_fields_ > 0; }
  // Attaches the memo file; a header fault makes the memo fields unreadable (warning).
  void attach_memo(std::unique_ptr<TableFile> memo, MemoKind kind);
  // Records why there is no memo file, for the warning and for memo fields that need it.
  void memo_missing(const std::string& memo_path, const std::string& problem);

  const std::string& path() const override { return file_->path(); }
  std::uint8_t version() const override { return version_; }
  const std::vector<FieldDesc>& fields() const override { return fields_; }
  int field_index(std::string_view name) const override;
  std::uint32_t record_count() const override { return count_; }
  bool shared() const override { return shared_; }
  bool read_only() const override { return read_only_; }
  const std::vector<std::string>& warnings() const override { return warnings_; }
  bool memo_file_missing() const override { return memo_fields_ > 0 && !memo_; }
  bool structural_index_flag() const override;
  void set_structural_index_flag(bool on) override;

  bool read(std::uint32_t recno) override;
  std::string_view record() const override {
    return {current_, static_cast<std::size_t>(record_length_)};
  }
  bool deleted() const override { return current_[0] == '*'; }
  void decode(int field, Value& out) override;
  std::string_view raw(int field) const override;
  FieldBytes field_bytes(int field) const override;
  const char* const* record_address() const override { return &current_; }
  std::uint32_t append(const std::vector<Value>& values) override;
  std::size_t ahead_capacity() const override;
  bool ahead_holds(std::uint32_t recno) const override { return ahead_.holds(recno); }
  void read_ahead(RecordOrder& order, std::uint32_t first, std::size_t n) override;

 private:
  enum class Kind : std::uint8_t {
    character,
    number,
    date,
    logical,
    memo_text,    // block number as ASCII digits
    memo_binary,  // block number as uint32 LE (Visual FoxPro)
    integer,
    double_number,
    currency,
    datetime,
    null_flags,
    other,
  };
  // Sixteen bytes, so that finding a field's slot is a shift.
  struct Slot {
    std::uint32_t offset;
    std::uint16_t width;
    std::int16_t decimals;
    Kind kind;
    std::uint8_t unused[7];
  };

  void read_header();
  void read_descriptors(const unsigned char* head, std::size_t length);
  Kind kind_of(const FieldDesc& f) const;
  void check_width(const FieldDesc& f, Kind kind) const;
  void warn(const std::string& problem);
  // 1 or -1 when reading `recno` steps on from the last record read or the chunk's edge
  // (forwards or backwards), 0 for a jump.
  int walk_step(std::uint32_t recno) const;
  void load_chunk(std::uint32_t recno, bool backward);
  std::uint32_t chunk_capacity() const;
  // Starts the reader at the chunk after this one, when the file allows it.
  void read_next_chunk();
  // read() of a record outside the chunk: ends the reader on a jump, then read_elsewhere
  // (apart, so that read() itself needs no frame).
  [[gnu::noinline]] bool read_outside(std::uint32_t recno);
  // read() of a record outside the chunk, or past the records counted.
  [[gnu::noinline]] bool read_elsewhere(std::uint32_t recno);
  // Warns, once, of a deletion flag that is neither live nor deleted.
  [[gnu::noinline, gnu::cold]] void check_flag(std::uint32_t recno);
  [[noreturn]] void missing(std::uint32_t recno) const;
  bool refresh_count(std::uint32_t recno);
  [[noreturn, gnu::noinline]] void bad_field(int field) const;
  [[gnu::noinline]] void decode_other(int field, const Slot& slot, Value& out);
  std::uint32_t memo_block(int field, const Slot& slot) const;
  void read_memo(int field, const Slot& slot, std::string& out);
  void check_value(int field, const Value& value) const;
  void encode(int field, const Value& value, char* out);
  TableFile& lock_file() { return lock_file_ ? *lock_file_ : *file_; }

  std::unique_ptr<TableFile> file_;
  std::unique_ptr<TableFile> lock_file_;
  std::unique_ptr<MemoFile> memo_;
  std::string memo_path_;
  std::string memo_problem_;
  bool shared_;
  bool read_only_;

  std::uint8_t version_ = 0;
  std::uint8_t table_flags_ = 0;
  std::uint32_t header_length_ = 0;
  std::uint32_t record_length_ = 0;
  std::uint32_t count_ = 0;
  std::vector<FieldDesc> fields_;
  std::vector<Slot> slots_;
  // Each field's number reader, its shape worked out once (used for N and F fields).
  std::vector<FieldNumberReader> number_readers_;
  std::size_t field_count_ = 0;
  int memo_fields_ = 0;
  std::vector<std::string> warnings_;
  bool warned_flag_ = false;

  std::vector<char> chunk_;
  std::uint32_t chunk_first_ = 0;  // record number of the chunk's first record
  std::uint32_t chunk_records_ = 0;
  RecordCache cache_{0, 1};
  RecordAhead ahead_{0, 1};
  std::uint32_t last_read_ = 0;  // the record read last, 0 after none or a failed read
  std::string blank_;
  const char* current_ = nullptr;
  // Chunks loaded in a row, each from where the one before ended: a walk in natural order.
  std::uint32_t streak_ = 0;
  // Made for the first long walk; last, so that it ends before anything it reads into.
  std::unique_ptr<ChunkReader> reader_;
};

}  // namespace kaveld::platform
