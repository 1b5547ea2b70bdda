#include "platform/index/replacement_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

#include "platform/base/file_error.h"

namespace kaveld::platform {

namespace {

constexpr std::size_t window_capacity = 1 << 20;

std::string random_suffix() {
  static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device device;
  std::uniform_int_distribution<int> pick(0, sizeof letters - 2);
  std::string s(6, 'x');
  for (auto& c : s) c = letters[pick(device)];
  return s;
}

}  // namespace

ReplacementFile::ReplacementFile(std::filesystem::path target, ReplaceFaultHook hook)
    : target_(std::move(target)), hook_(std::move(hook)) {
  mode_t mode = 0666;
  struct stat old {};
  bool keep_mode = ::stat(target_.c_str(), &old) == 0;
  if (keep_mode) mode = old.st_mode & 07777;
  for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
    temporary_ = target_;
    temporary_ += ".tmp-" + random_suffix();
    fd_ = ::open(temporary_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd_ < 0 && errno != EEXIST) fail("cannot create " + temporary_.filename().string(), errno);
  }
  if (fd_ < 0) fail("cannot create a temporary file beside it", EEXIST);
  // open() applied the umask; the old file's bits are what the operator chose.
  if (keep_mode) ::fchmod(fd_, mode);
}

ReplacementFile::~ReplacementFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!committed_) ::unlink(temporary_.c_str());
}

void ReplacementFile::write(std::uint64_t offset, const void* data, std::size_t size) {
  const std::uint64_t end = offset + size;
  const std::uint64_t window_end = window_start_ + window_capacity;
  const auto* bytes = static_cast<const unsigned char*>(data);
  if (offset >= window_start_ && end <= window_end) {
    std::size_t at = static_cast<std::size_t>(offset - window_start_);
    // The window grows as it fills, so a small index allocates and clears only what it
    // writes. Bytes between what the window holds and this write are a hole (zeros) the
    // writer fills later (through write_through, since the window only moves forwards).
    if (at > window_.size()) window_.resize(at);
    if (at == window_.size()) {
      window_.insert(window_.end(), bytes, bytes + size);
    } else {
      if (window_.size() < at + size) window_.resize(at + size);
      std::memcpy(window_.data() + at, bytes, size);
    }
    return;
  }
  if (end <= window_start_) {
    write_through(offset, data, size);
    return;
  }
  flush_window();
  if (offset >= window_start_ && size <= window_capacity) {
    window_start_ = offset;
    window_.assign(bytes, bytes + size);
    return;
  }
  write_through(offset, data, size);
  window_start_ = std::max(window_start_, end);
}

void ReplacementFile::flush_window() {
  if (window_.empty()) return;
  write_through(window_start_, window_.data(), window_.size());
  // The window moves past what it wrote: a later write there goes straight to the file
  // and is not overwritten by a stale copy.
  window_start_ += window_.size();
  window_.clear();
}

void ReplacementFile::write_through(std::uint64_t offset, const void* data, std::size_t size) {
  step(ReplaceStep::write);
  const auto* p = static_cast<const unsigned char*>(data);
  while (size > 0) {
    ssize_t n = ::pwrite(fd_, p, size, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) fail("cannot write " + temporary_.filename().string(), n < 0 ? errno : ENOSPC);
    p += n;
    offset += static_cast<std::uint64_t>(n);
    size -= static_cast<std::size_t>(n);
  }
}

void ReplacementFile::commit() {
  flush_window();
  step(ReplaceStep::sync);
  if (::fsync(fd_) != 0) fail("cannot sync " + temporary_.filename().string(), errno);
  step(ReplaceStep::rename);
  if (::rename(temporary_.c_str(), target_.c_str()) != 0)
    fail("cannot rename " + temporary_.filename().string() + " over it", errno);
  committed_ = true;
  step(ReplaceStep::sync_folder);
  std::filesystem::path folder = target_.parent_path();
  if (folder.empty()) folder = ".";
  int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) fail("cannot open its folder to sync it", errno);
  int rc = ::fsync(dir);
  int error = errno;
  ::close(dir);
  // Some file systems cannot sync a folder; the rename is then as durable as they allow.
  if (rc != 0 && error != EINVAL && error != EROFS) fail("cannot sync its folder", error);
}

void ReplacementFile::fail(const std::string& what, int error) const {
  throw IndexError(target_.string(), what + ": " + std::strerror(error));
}

}  // namespace kaveld::platform
