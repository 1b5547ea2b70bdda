/*
 * Turns the bytes of a memory-variable file into a list of named values, or throws TableError
 * naming the file and the problem. read_mem_file loads the whole file into memory and hands it to
 * parse_mem_file, which also takes bytes from elsewhere. Parser then walks the entries from front
 * to back with one position that read_entry moves past each header and value. A fault in one entry
 * ends the parse, so no partial list is returned.
 */
#include "platform/tables/mem_file.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "platform/base/bytes.h"
#include "platform/base/date.h"
#include "platform/base/file_error.h"
#include "platform/base/text.h"
#include "platform/files/files.h"

namespace kaveld::platform {

namespace {

constexpr std::size_t entry_header_size = 32;
constexpr std::size_t name_size = 11;
constexpr unsigned char end_mark = 0x1A;
constexpr int default_width = 10;
// Far more than any set of saved variables; a larger file is not one of ours.
constexpr std::uintmax_t mem_file_limit = 16u << 20;

// Holds a view and a reference, not copies, so the bytes and the file name must outlive it.
class Parser {
 public:
  Parser(std::string_view bytes, const std::string& file) : bytes_(bytes), file_(file) {}

  std::vector<MemVariable> run() {
    std::vector<MemVariable> out;
    if (bytes_.empty()) fail("is empty, not a memory-variable file");
    std::size_t pos = 0;
    for (int entry = 1;; ++entry) {
      // Checked before the subtraction below, which is unsigned and would wrap if pos passed the
      // end.
      if (pos >= bytes_.size())
        fail("ends without its end mark (0x1A) after entry " + std::to_string(entry - 1) +
             ": the file is cut short");
      // The mark is a single byte, so it is looked for before a full header is demanded; bytes
      // after it are ignored.
      if (static_cast<unsigned char>(bytes_[pos]) == end_mark) break;
      if (bytes_.size() - pos < entry_header_size)
        fail("entry " + std::to_string(entry) + " is cut short in its header");
      out.push_back(read_entry(entry, pos));
    }
    return out;
  }

 private:
  // Since this never returns, callers need no break or return after it.
  [[noreturn]] void fail(const std::string& problem) const { throw TableError(file_, problem); }

  const unsigned char* at(std::size_t pos) const {
    return reinterpret_cast<const unsigned char*>(bytes_.data()) + pos;
  }

  double read_double(std::size_t pos) const {
    return std::bit_cast<double>(bytes::get_le64(at(pos)));
  }

  // The NUL must lie within the 11 bytes, so a name has at most 10 characters; it is returned in
  // upper case.
  std::string read_name(int entry, std::size_t pos) const {
    std::string_view raw = bytes_.substr(pos, name_size);
    std::size_t end = raw.find('\0');
    if (end == std::string_view::npos)
      fail("entry " + std::to_string(entry) + " has a name without its terminating NUL");
    raw = raw.substr(0, end);
    bool good = !raw.empty() && !is_digit(raw[0]);
    for (char c : raw) good = good && is_name_char(c);
    if (!good) fail("entry " + std::to_string(entry) + " has no valid variable name");
    return upper(raw);
  }

  // Needs a whole header at pos, which run() has checked. On return pos is at the next entry.
  MemVariable read_entry(int entry, std::size_t& pos) {
    MemVariable var;
    var.name = read_name(entry, pos);
    const unsigned char* header = at(pos);
    unsigned char type = header[11];
    unsigned char length = header[16];
    unsigned char extra = header[17];
    std::string where = "entry " + std::to_string(entry) + " (" + var.name + ")";
    pos += entry_header_size;
    std::size_t value_size = 0;
    switch (type) {
      case 'C' | 0x80:
        // Text uses both bytes as a low and a high part of its size: length 44 and extra 1 give 44
        // + 256 = 300 bytes.
        value_size = length + 256u * extra;
        break;
      case 'N' | 0x80:
      case 'D' | 0x80:
        value_size = 8;
        break;
      case 'L' | 0x80:
        value_size = 1;
        break;
      default: {
        char hex[8];
        std::snprintf(hex, sizeof hex, "0x%02X", type);
        fail(where + " has the unknown type byte " + hex);
      }
    }
    // The header was known to fit, so pos is at most the size and the subtraction cannot wrap.
    if (bytes_.size() - pos < value_size) fail(where + " is cut short in its value");
    std::string_view value = bytes_.substr(pos, value_size);
    pos += value_size;

    switch (type & 0x7F) {
      case 'C':
        // The stored length counts the terminating NUL.
        if (!value.empty() && value.back() == '\0') value.remove_suffix(1);
        var.value = Value::of_text(value);
        break;
      case 'N': {
        double n = read_double(pos - 8);
        if (!std::isfinite(n)) fail(where + " holds a number that is not finite");
        // A width outside 1 to 32 becomes 10, and decimals not below the width become 0: length 0
        // with extra 12 gives width 10, decimals 0.
        int width = length >= 1 && length <= 32 ? length : default_width;
        int decimals = extra < width ? extra : 0;
        var.value = Value::of_number(n, width, decimals);
        break;
      }
      case 'D': {
        static const std::int32_t last_day = julian_day(9999, 12, 31);
        double d = read_double(pos - 8);
        // Zero is let through although it lies below the first valid day; other values must be
        // whole days from year 1 to 9999, which also keeps the cast below in range.
        if (!std::isfinite(d) || d != std::floor(d) || d < 0 || d > last_day ||
            (d > 0 && d < julian_day(1, 1, 1)))
          fail(where + " holds a date that is not a day number");
        var.value = Value::of_date(static_cast<std::int32_t>(d));
        break;
      }
      case 'L': {
        // The size check above guarantees this one byte.
        char c = value[0];
        if (c == 1 || c == 'T' || c == 't' || c == 'Y' || c == 'y') {
          var.value = Value::of_logical(true);
        } else if (c == 0 || c == 'F' || c == 'f' || c == 'N' || c == 'n') {
          var.value = Value::of_logical(false);
        } else {
          fail(where + " holds a logical that is neither true nor false");
        }
        break;
      }
    }
    return var;
  }

  std::string_view bytes_;
  const std::string& file_;
};

// The handle's problem; TableError adds the name.
std::string problem_of(const FileHandle& file) {
  return "cannot be read: " + file.result().problem();
}

}  // namespace

std::vector<MemVariable> parse_mem_file(std::string_view bytes, const std::string& file) {
  return Parser(bytes, file).run();
}

std::vector<MemVariable> read_mem_file(const std::string& path) {
  FileHandle file = FileHandle::fopen(path);
  if (!file.is_open()) throw TableError(path, problem_of(file));
  std::int64_t size = file.fseek(0, FileHandle::Origin::end);
  if (size < 0 || file.fseek(0) < 0) throw TableError(path, problem_of(file));
  // Tested before the buffer is allocated, so an oversized file costs no memory.
  if (static_cast<std::uintmax_t>(size) > mem_file_limit)
    throw TableError(
        path, "is too large (" + std::to_string(size) + " bytes) to be a memory-variable file");
  std::string bytes(static_cast<std::size_t>(size), '\0');
  // A short read shrinks the buffer to what arrived, so the parser never takes the zero filler for
  // file content.
  bytes.resize(file.fread(bytes.data(), bytes.size()));
  if (file.ferror() != 0) throw TableError(path, problem_of(file));
  return parse_mem_file(bytes, path);
}

}  // namespace kaveld::platform
