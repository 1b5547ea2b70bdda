// A table or memo file held in memory: the fuzz targets open tables from their input
// bytes with it, and tests use it to inject faults (a failing write, a short file).
// Locks always succeed: a BytesFile is never shared between opens.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/base/file_error.h"
#include "platform/tables/table_file.h"

namespace kaveld::platform {

class BytesFile final : public TableFile {
 public:
  BytesFile(std::string path, std::string bytes)
      : path_(std::move(path)), bytes_(std::move(bytes)) {}

  const std::string& path() const override { return path_; }
  const std::string& bytes() const { return bytes_; }
  // After this many more successful writes every write throws (a full disk); < 0: never.
  void fail_writes_after(int writes) { writes_left_ = writes; }

  std::uint64_t size() override { return bytes_.size(); }
  std::size_t read_at(std::uint64_t offset, void* buf, std::size_t n) override {
    if (offset >= bytes_.size()) return 0;
    std::size_t got = std::min<std::uint64_t>(n, bytes_.size() - offset);
    std::memcpy(buf, bytes_.data() + offset, got);
    return got;
  }
  void write_at(std::uint64_t offset, const void* buf, std::size_t n) override {
    if (writes_left_ == 0) throw TableError(path_, "write error: no space left on device");
    if (writes_left_ > 0) --writes_left_;
    if (bytes_.size() < offset + n) bytes_.resize(offset + n, '\0');
    std::memcpy(bytes_.data() + offset, buf, n);
  }
  void sync() override {}
  bool try_lock(std::uint64_t, LockMode) override { return true; }
  void wait_lock(std::uint64_t, LockMode) override {}
  void unlock(std::uint64_t) override {}

 private:
  std::string path_;
  std::string bytes_;
  int writes_left_ = -1;
};

}  // namespace kaveld::platform
