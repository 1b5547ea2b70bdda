/*
 * Validates a field list, lays out an empty table in memory and puts it on disk as one complete
 * file, with a memo file beside it when a field has type M. blddbf parses description text into
 * FieldDesc values and hands them to create_table, which checks every field before any file is
 * touched. The header builder relies on those checks, since it narrows widths and lengths without
 * testing them. Failures travel up as a Status carrying the path, which blddbf reduces to false.
 */
#include "platform/tables/create_table.h"

#include <fcntl.h>
#include <stdio.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "platform/base/bytes.h"
#include "platform/base/text.h"
#include "platform/files/files.h"
#include "platform/tables/companion_file.h"
#include "platform/tables/dbf_format.h"
#include "platform/tables/dbf_number.h"
#include "platform/tables/memo_file.h"
#include "platform/tables/work_areas.h"

namespace kaveld::platform {

namespace {

Status failure(const std::string& path, std::string problem) {
  return Status::failure(path, std::move(problem));
}

bool valid_name(const std::string& name) {
  if (name.empty() || name.size() > dbf::max_name_length) return false;
  if (!is_letter(name[0])) return false;
  for (char c : name)
    if (!is_name_char(c)) return false;
  return true;
}

// Empty when the field is one this writer stores, else what is wrong with it.
std::string field_problem(const FieldDesc& f) {
  const std::string which = "field " + f.name;
  if (!valid_name(f.name))
    return "the field name \"" + f.name +
           "\" is not 1 to 10 letters, digits or _ starting with a letter";
  // Shared check for the types whose width is not free: an empty result means the field passes,
  // like the result of field_problem itself.
  auto fixed = [&](int width) {
    return f.width == width && f.decimals == 0
               ? std::string()
               : which + " of type " + f.type + " must be " + std::to_string(width) +
                     " wide without decimals";
  };
  switch (f.type) {
    case 'C':
      if (f.width < 1 || f.width > 254 || f.decimals != 0)
        return which + " of type C must be 1 to 254 wide without decimals";
      return {};
    case 'N':
    case 'F':
      if (f.width < 1 || f.width > 20)
        return which + " of type " + f.type + " must be 1 to 20 wide";
      // Decimals need room for the point and one digit before it: width 5 takes 3 decimals (3 + 2
      // = 5) but not 4. Without decimals the whole width is open to digits.
      if (f.decimals > 15 || (f.decimals > 0 && f.decimals + 2 > f.width))
        return which + " has " + std::to_string(f.decimals) +
               " decimals, too many for its width of " + std::to_string(f.width);
      return {};
    case 'D':
      return fixed(8);
    case 'L':
      return fixed(1);
    case 'M':
      return fixed(10);
    default:
      return which + " has type " + std::string(1, f.type) + "; only C N F D L M can be created";
  }
}

std::string header_bytes(const std::vector<FieldDesc>& fields, bool memo) {
  // The header length counts the terminator but not the end-of-file byte: three fields give 32 +
  // 96 + 1 = 129, and the string is 130 bytes. The zero fill already supplies the record count of
  // 0, the reserved bytes and the NUL padding of the names.
  const std::size_t header_length = dbf::header_size + dbf::descriptor_size * fields.size() + 1;
  std::string bytes(header_length + 1, '\0');
  auto* h = reinterpret_cast<unsigned char*>(bytes.data());
  h[dbf::off_version] = memo ? dbf::version_dbase3_memo : dbf::version_dbase3;
  time_t now = ::time(nullptr);
  struct tm today;
  ::localtime_r(&now, &today);
  h[dbf::off_update] = static_cast<unsigned char>(today.tm_year);  // years since 1900
  h[dbf::off_update + 1] = static_cast<unsigned char>(today.tm_mon + 1);
  h[dbf::off_update + 2] = static_cast<unsigned char>(today.tm_mday);
  // Offset 0 of a record is the deletion flag, so fields start at 1. Widths 12, 30 and 220 give
  // displacements 1, 13 and 43, and the final offset, 263, is the record length.
  std::uint32_t offset = 1;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const FieldDesc& f = fields[i];
    unsigned char* d = h + dbf::header_size + dbf::descriptor_size * i;
    std::memcpy(d + dbf::fd_name, f.name.data(), f.name.size());
    d[dbf::fd_type] = static_cast<unsigned char>(f.type);
    bytes::put_le32(d + dbf::fd_displacement, offset);
    d[dbf::fd_width] = static_cast<unsigned char>(f.width);
    d[dbf::fd_decimals] = f.decimals;
    offset += f.width;
  }
  // Both values fit 16 bits because create_table has limited them: 255 fields make a header of
  // 8193 bytes, and the record length is at most 65535.
  bytes::put_le16(h + dbf::off_header_length, static_cast<std::uint16_t>(header_length));
  bytes::put_le16(h + dbf::off_record_length, static_cast<std::uint16_t>(offset));
  h[header_length - 1] = dbf::terminator;
  h[header_length] = dbf::end_of_file;
  return bytes;
}

// Returns 0 or an errno value. A write may store only part of the data, so the loop resumes after
// the bytes that went in; the flush comes last, and its failure counts as a failed write.
int write_all(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return put < 0 ? errno : ENOSPC;
    done += static_cast<std::size_t>(put);
  }
  return ::fsync(fd) == 0 ? 0 : errno;
}

// Errors taken to mean that the file system or kernel lacks the operation, so another way is worth
// trying. EEXIST is not among them and ends the attempts.
bool unsupported(int error) {
  return error == EPERM || error == ENOTSUP || error == EOPNOTSUPP || error == ENOSYS ||
         error == EINVAL;
}

// Writes `bytes` as the new file `path`: under a temporary name first, flushed, then
// given its name without replacing a file that has it. File systems that can neither
// link nor rename without replacing get the file written in place, created exclusively.
Status write_new_file(const std::string& path, const std::string& bytes) {
  // The process id separates programs and the counter separates calls within one, threads
  // included, so concurrent creations in a folder use different temporary names.
  static std::atomic<unsigned> serial{0};
  std::size_t slash = path.rfind('/');
  std::string dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  std::string temp =
      dir + ".kaveld-new-" + std::to_string(::getpid()) + "-" + std::to_string(serial++);
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return failure(path, std::string("cannot be created: ") + std::strerror(errno));
  int error = write_all(fd, bytes);
  ::close(fd);
  // link fails with EEXIST when the name is taken, so the test and the naming are one step. On
  // success both names lead to the same file until the temporary one is removed below.
  if (error == 0 && ::link(temp.c_str(), path.c_str()) != 0) {
    error = errno;
    if (unsupported(error))
      error = ::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0
                  ? 0
                  : errno;
    if (unsupported(error)) {
      fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      error = fd < 0 ? errno : write_all(fd, bytes);
      if (fd >= 0) {
        ::close(fd);
        // Only reached when the exclusive open succeeded, so the partial file removed is the one
        // made here and not somebody else's.
        if (error != 0) ::unlink(path.c_str());
      }
    }
  }
  ::unlink(temp.c_str());
  if (error == EEXIST) return failure(path, "a file of that name exists");
  if (error != 0) return failure(path, std::string("cannot be created: ") + std::strerror(error));
  return {};
}

// Empty parts are kept, and the result has at least one part: "A,,3" gives "A", "" and "3".
std::vector<std::string> split(const std::string& s, char sep) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    std::size_t at = s.find(sep, start);
    parts.push_back(s.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) return parts;
    start = at + 1;
  }
}

// The number value of a part of a description, as a whole count (out of range: -1, so
// that the field is refused).
int count_of(const std::string& part) {
  // The fraction is dropped, so 12.7 counts as 12. A NaN fails both comparisons and also gives -1.
  double v = std::trunc(parse_number(part));
  return v >= 0 && v <= 65535 ? static_cast<int>(v) : -1;
}

// A dot counts only in the last path component: "data.d/t" has no extension.
bool has_extension(const std::string& name) {
  std::size_t slash = name.rfind('/');
  std::size_t dot = name.rfind('.');
  return dot != std::string::npos && (slash == std::string::npos || dot > slash);
}

}  // namespace

Status create_table(const std::string& path, const std::vector<FieldDesc>& fields) {
  if (fields.empty()) return failure(path, "a table needs at least one field");
  if (fields.size() > 255) return failure(path, "a table holds at most 255 fields");
  bool memo = false;
  std::size_t record_length = 1;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    std::string problem = field_problem(fields[i]);
    if (!problem.empty()) return failure(path, problem);
    // Names are compared in upper case because that is how they are stored: "Des" and "DES" would
    // become the same field.
    for (std::size_t j = 0; j < i; ++j)
      if (upper(fields[j].name) == upper(fields[i].name))
        return failure(path, "the field name " + fields[i].name + " appears twice");
    memo = memo || fields[i].type == 'M';
    record_length += fields[i].width;
  }
  if (record_length > 65535) return failure(path, "the record would be longer than 65535 bytes");

  std::vector<FieldDesc> stored = fields;
  for (FieldDesc& f : stored) f.name = upper(f.name);
  std::string memo_path;
  if (memo) {
    memo_path = companion_path(path, ".dbt");
    Status r = write_new_file(memo_path, MemoFile::empty_file(MemoKind::dbase3));
    if (!r) return r;
  }
  Status r = write_new_file(path, header_bytes(stored, memo));
  // The memo file was created just above, never an existing one, so removing it when the table
  // fails leaves nothing behind.
  if (!r && memo) ::unlink(memo_path.c_str());
  return r;
}

bool blddbf(WorkAreas& areas, const std::string& dbfname, const std::string& in_string) {
  return blddbf(areas, dbfname, split(in_string, ':'));
}

bool blddbf(WorkAreas& areas, const std::string& dbfname,
            const std::vector<std::string>& descriptions) {
  if (areas.current().used()) return false;
  if (dbfname.empty() || file_exists(dbfname) || file_exists(dbfname + ".dbf")) return false;
  std::vector<FieldDesc> fields;
  for (const std::string& description : descriptions) {
    if (trim(description, blank_or_tab).empty()) break;
    std::vector<std::string> parts = split(description, ',');
    // Padding to four parts lets the type, width and decimals be indexed even when the description
    // stops early.
    parts.resize(std::max<std::size_t>(parts.size(), 4));
    FieldDesc f;
    // Long names are cut to ten characters, so two that differ only after the tenth collide, and
    // create_table then refuses the whole table.
    f.name = upper(trim(parts[0], blank_or_tab)).substr(0, dbf::max_name_length);
    std::string type = upper(trim(parts[1], blank_or_tab));
    if (f.name.empty() || type.size() != 1 ||
        std::string("CNDLM").find(type[0]) == std::string::npos)
      continue;
    f.type = type[0];
    int width = count_of(parts[2]);
    int decimals = count_of(parts[3]);
    switch (f.type) {
      // Fixed sizes replace whatever the description gave, so an unusable width on an L, D or M
      // field does no harm.
      case 'L':
        width = 1, decimals = 0;
        break;
      case 'D':
        width = 8, decimals = 0;
        break;
      case 'M':
        width = 10, decimals = 0;
        break;
      case 'C':
        decimals = 0;
        break;
      default:
        break;
    }
    // An unusable number ends the whole build, unlike a bad name or type, which skips one
    // description. The limits also protect the narrowing below: 256 decimals would wrap to 0.
    // Tighter limits, such as 254 for C, are left to create_table.
    if (width < 0 || width > 65535 || decimals < 0 || decimals > 255) return false;
    f.width = static_cast<std::uint16_t>(width);
    f.decimals = static_cast<std::uint8_t>(decimals);
    fields.push_back(f);
  }
  if (fields.empty()) return false;
  const std::string path = has_extension(dbfname) ? dbfname : dbfname + ".dbf";
  return create_table(path, fields).ok() && file_exists(path);
}

}  // namespace kaveld::platform
