// An open .DBF table: header, field descriptors, one current record, its memo file.
//
// The table reads records into buffers of a bounded size that it owns, one record
// current at a time; values are decoded from that record on request (or read from its
// bytes, see FieldBytes), so memory stays bounded whatever the table's size.
// Faults in the file raise TableError (file name and problem); a refused open is a
// normal outcome and comes back in OpenResult.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/status.h"
#include "platform/base/value.h"
#include "platform/tables/record_order.h"

namespace kaveld::platform {

struct FieldDesc {
  std::string name;  // upper case, as stored (10 characters at most, 11 from some writers)
  char type = 'C';   // C N F D L M, and I B Y T (and any other letter, read as empty)
  std::uint16_t width = 0;
  std::uint8_t decimals = 0;
  std::uint32_t offset = 0;  // from the start of the record (byte 0 is the deletion flag)
  std::uint8_t flags = 0;    // Visual FoxPro field flags
};

// How a field's value can be read straight from the bytes of the current record, as a
// compiled expression reads the common field types without decode():
//   text:   the value is the field's bytes (C fields);
//   number: the value is parse_field_number (dbf_number.h) of the bytes, shown with the
//           field's width and decimals (N and F fields);
//   none:   only decode() gives the value.
struct FieldBytes {
  enum class Form : std::uint8_t { none, text, number };
  Form form = Form::none;
  std::uint32_t offset = 0;  // from the start of the record
  std::uint16_t width = 0;
  std::int16_t decimals = 0;
};

enum class OpenStatus {
  ok,
  not_found,  // no such file
  locked,     // held by another process in a mode that excludes ours (NETERR)
  denied,     // the operating system refused access
  bad_file,   // not a table we can read (message says why)
};

class Table;

// The table opened, or the failure: its kind, and the file and the problem.
struct OpenResult : Status {
  std::unique_ptr<Table> table;
  OpenStatus status = OpenStatus::ok;
};

class Table {
 public:
  virtual ~Table() = default;

  // Opens the table file and its memo file. Shared: any number of shared opens, no
  // exclusive one; exclusive: no other open at all; both across processes.
  static OpenResult open(const std::string& path, bool shared, bool read_only);

  virtual const std::string& path() const = 0;
  virtual std::uint8_t version() const = 0;
  virtual const std::vector<FieldDesc>& fields() const = 0;
  // The field's index by name (case-insensitive), or -1. A name longer than a field's
  // full-length name (10 or 11 characters) finds that field by its first characters.
  virtual int field_index(std::string_view name) const = 0;
  virtual std::uint32_t record_count() const = 0;  // LASTREC()
  virtual bool shared() const = 0;
  virtual bool read_only() const = 0;
  // What the reader tolerated in the file (a record count larger than the file holds, a
  // converted header terminator, a missing memo file, ...), one line each naming the file.
  virtual const std::vector<std::string>& warnings() const = 0;
  // The table has memo fields but no memo file to read them from (missing or unreadable,
  // said in warnings()): decoding a memo field that names a block raises TableError.
  virtual bool memo_file_missing() const = 0;
  // Header byte 28, bit 0x01: the table has a structural compound index.
  virtual bool structural_index_flag() const = 0;
  // Sets or clears that bit in the file; only on a table opened exclusively read-write
  // (TableError otherwise). The index layer calls it when it creates or drops the index.
  virtual void set_structural_index_flag(bool on) = 0;

  // Loads record `recno` (1-based) into the record buffer; false when there is no such
  // record (the buffer then holds a blank record, as at end of file).
  virtual bool read(std::uint32_t recno) = 0;
  // The current record's bytes, deletion flag first; valid until the next read.
  virtual std::string_view record() const = 0;
  virtual bool deleted() const = 0;
  // Decodes a field of the current record into `out`, reusing its text buffer.
  virtual void decode(int field, Value& out) = 0;
  // The field's raw bytes in the current record.
  virtual std::string_view raw(int field) const = 0;
  // How the field's value lies in the record's bytes. std::out_of_range for no field.
  virtual FieldBytes field_bytes(int field) const = 0;
  // Where the table keeps the address of the current record's bytes (those record()
  // shows, readable number_slack bytes past their end): the same place while the table is
  // open, holding after every read() the address of the record it loaded.
  virtual const char* const* record_address() const = 0;

  // Appends one record built from `values` (one per field in field order, fewer leave the
  // rest blank; nil is a blank field) under the table's append lock, stores memo texts in
  // the memo file, and returns the new record's number; the record is then current.
  // TableError for a read-only table, a table with field types this layer cannot write,
  // or a damaged one; std::invalid_argument for a value that does not suit its field.
  virtual std::uint32_t append(const std::vector<Value>& values) = 0;

  // Reading ahead of a walk in index order (see record_ahead.h). How many records a
  // batch takes, 0 when the table reads none ahead (one its record cache holds whole);
  // whether read() of `recno` is served by the batch now; and a new batch: `first`, the
  // record the walk stands on, and the records `order` has after it, n in all.
  virtual std::size_t ahead_capacity() const { return 0; }
  virtual bool ahead_holds(std::uint32_t) const { return false; }
  virtual void read_ahead(RecordOrder&, std::uint32_t, std::size_t) {}
};

}  // namespace kaveld::platform
