// Random access to the bytes of a table or memo file, and the byte-range locks that keep
// processes apart. Tables and memo readers reach their files only through this interface:
// OsFile is a real file (pread/pwrite and open-file-description locks), BytesFile holds
// the bytes in memory for the fuzz targets and for tests that inject faults.
//
// Lock regions lie far past any real file offset (see table_lock.h for their meaning), so
// they never stop a read or a write of data, and every process agrees on them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace kaveld::platform {

enum class LockMode { read, write };

class TableFile {
 public:
  virtual ~TableFile() = default;
  // The name used in messages (the path the file was opened by).
  virtual const std::string& path() const = 0;
  virtual std::uint64_t size() = 0;
  // Reads up to n bytes at offset; fewer only at the end of the file. Throws TableError
  // when the operating system reports an error.
  virtual std::size_t read_at(std::uint64_t offset, void* buf, std::size_t n) = 0;
  // Whether read_at may run on another thread while this one uses the file: true only
  // where the bytes live outside the program (a file of the operating system), so that
  // nothing a read touches changes under it.
  virtual bool reads_in_parallel() const { return false; }
  // Writes all n bytes at offset or throws TableError.
  virtual void write_at(std::uint64_t offset, const void* buf, std::size_t n) = 0;
  // Waits until written data are on the disk, so that later writes cannot overtake them.
  virtual void sync() = 0;
  // Takes a lock on one byte without waiting; false when another open holds a
  // conflicting lock on it.
  virtual bool try_lock(std::uint64_t offset, LockMode mode) = 0;
  // Takes a lock on one byte, waiting for conflicting holders to release it.
  virtual void wait_lock(std::uint64_t offset, LockMode mode) = 0;
  virtual void unlock(std::uint64_t offset) = 0;
};

}  // namespace kaveld::platform
