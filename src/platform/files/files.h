// Files by name, as the system's DOS-era callers expect them on a case-sensitive system.
//
// Names that callers type or that come from a directory listing are upper case ("*.RPC",
// "KAVELD.DOC"), while the files on disk may be in any letter case. Every operation here
// therefore finds an existing file (and each folder on its path) in any letter case, the
// exact spelling first; a new file is created with the name as given.
//
// Every failure is a return value carrying FERROR()'s code (the nearest DOS error code)
// and a reason that names the file. Nothing here throws for a file that is missing,
// unreadable or refused.
//
// Directory listings skip names that start with "." (hidden files, and the temporary
// files of memowrit) and list regular files only, sorted by name, so a listing is the
// same on every run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/base/status.h"

namespace kaveld::platform {

// DOS error codes as FERROR() reports them.
namespace dos_error {
constexpr int none = 0;
constexpr int file_not_found = 2;
constexpr int path_not_found = 3;
constexpr int too_many_open_files = 4;
constexpr int access_denied = 5;
constexpr int invalid_handle = 6;
constexpr int insufficient_memory = 8;
constexpr int write_protected = 19;
constexpr int seek_error = 25;
constexpr int write_fault = 29;
constexpr int read_fault = 30;
constexpr int general_failure = 31;
constexpr int sharing_violation = 32;
constexpr int lock_violation = 33;
constexpr int file_exists = 80;
}  // namespace dos_error

// The outcome of a file operation: ok, or the file and the problem with FERROR()'s code.
struct FileResult : Status {
  int error = dos_error::none;  // FERROR(); not 0 exactly when the operation failed

  FileResult() = default;
  FileResult(int code, std::string file, std::string problem)
      : Status(Status::failure(std::move(file), std::move(problem))), error(code) {}
};

// The existing file or folder that `name` denotes with its letters in any case (each part
// of the path matched in turn, the exact spelling preferred, then the first match in byte
// order); `name` itself when nothing matches.
std::filesystem::path resolve_name(std::string_view name);

// The file a name given for a table stands for: `extension` added when the file name has
// none (CUSTOMER is CUSTOMER.DBF), then resolved in any letter case as above.
std::filesystem::path table_file(std::string_view name, std::string_view extension = ".DBF");

// Whether a DOS wildcard mask ("*", "?", letters in any case) matches a file name. As DOS
// does, "NAME.*" also matches "NAME" without an extension and "*." matches names without
// one.
bool wildcard_match(std::string_view mask, std::string_view name);

// FILE(): a regular file of that name exists; a name with wildcards asks whether any
// file matches it.
bool file_exists(std::string_view name);

// ADIR(mask): the names (upper case, without their folder) of the regular files matching
// the mask's last part, in the mask's folder or the current directory.
std::vector<std::string> adir(std::string_view mask);

// CURDIR(): the current directory without its leading "/" ("" at the root, or when the
// current directory has been removed).
std::string curdir();

// Makes `path` the current directory.
FileResult change_directory(std::string_view path);

// FERASE(): removes a file (never a folder).
FileResult ferase(std::string_view name);

// MEMOREAD(): the whole file into `text`, without one final 0x1A. Files larger than
// memoread_limit are refused rather than read into memory. On failure `text` is empty.
constexpr std::uintmax_t memoread_limit = 64u << 20;
FileResult memoread(std::string_view name, std::string& text);

// MEMOWRIT(): the file becomes `text` followed by one 0x1A. The bytes go to a temporary
// file in the same folder, which is flushed to disk and then renamed over the old file,
// so a failure at any point leaves the old file as it was. A read-only file is refused.
FileResult memowrit(std::string_view name, std::string_view text);

// The low-level file operations (FOPEN, FCREATE, FREAD, FREADSTR, FWRITE, FSEEK, FCLOSE,
// FERROR) on one open file, closed when the object goes. After each operation result()
// tells how it went.
class FileHandle {
 public:
  enum class Access { read, write, read_write };
  enum class Origin { start, current, end };  // FS_SET, FS_RELATIVE, FS_END

  // FOPEN: opens an existing file. Test the result with is_open().
  static FileHandle fopen(std::string_view name, Access access = Access::read);
  // FCREATE: creates the file, or empties it when it exists, for reading and writing.
  static FileHandle fcreate(std::string_view name);

  FileHandle() = default;
  FileHandle(FileHandle&& other) noexcept;
  FileHandle& operator=(FileHandle&& other) noexcept;
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  ~FileHandle();

  bool is_open() const { return fd_ >= 0; }
  const std::string& name() const { return name_; }

  // FREAD: up to `count` bytes into `buffer`; fewer only at the end of the file or on an
  // error. Returns the number read.
  std::size_t fread(char* buffer, std::size_t count);
  // FREADSTR: up to `count` bytes, ending before the first NUL. The NUL itself is
  // consumed, so reading on goes past it.
  std::string freadstr(std::size_t count);
  // FWRITE: returns the number of bytes written; fewer means an error.
  std::size_t fwrite(std::string_view bytes);
  // FSEEK: the new position from the start of the file, or -1 (position unchanged).
  std::int64_t fseek(std::int64_t offset, Origin origin = Origin::start);
  // FCLOSE: false when the close reported an error (data may not have reached the disk).
  bool fclose();

  int ferror() const { return result_.error; }
  const FileResult& result() const { return result_; }

 private:
  void fail(int err, bool writing = false);

  int fd_ = -1;
  std::string name_;
  FileResult result_;
};

}  // namespace kaveld::platform
