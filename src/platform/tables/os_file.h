// A table or memo file on disk. Locks are open-file-description locks (F_OFD_SETLK):
// they belong to this open, not to the process, so two opens inside one process exclude
// each other exactly as two processes do, and Linux forwards them to the lock manager of
// a network file system.
#pragma once

#include <cerrno>
#include <memory>
#include <string>

#include "platform/tables/table_file.h"

namespace kaveld::platform {

class OsFile final : public TableFile {
 public:
  enum class Access { read_only, read_write };

  // Opens an existing file; null with errno set when the operating system refuses.
  static std::unique_ptr<OsFile> open(const std::string& path, Access access);
  // Creates a new file (failing when one exists); null with errno set on failure.
  static std::unique_ptr<OsFile> create(const std::string& path);
  ~OsFile() override;
  OsFile(const OsFile&) = delete;
  OsFile& operator=(const OsFile&) = delete;

  const std::string& path() const override { return path_; }
  bool writable() const { return access_ == Access::read_write; }
  bool is_regular() const;
  // "" for a regular file; else "is a folder" or "not a regular file".
  std::string irregularity() const;
  std::uint64_t size() override;
  std::size_t read_at(std::uint64_t offset, void* buf, std::size_t n) override;
  bool reads_in_parallel() const override { return true; }
  void write_at(std::uint64_t offset, const void* buf, std::size_t n) override;
  void sync() override;
  bool try_lock(std::uint64_t offset, LockMode mode) override;
  void wait_lock(std::uint64_t offset, LockMode mode) override;
  void unlock(std::uint64_t offset) override;

 private:
  OsFile(int fd, std::string path, Access access)
      : fd_(fd), path_(std::move(path)), access_(access) {}
  int fd_;
  std::string path_;
  Access access_;
};

}  // namespace kaveld::platform
