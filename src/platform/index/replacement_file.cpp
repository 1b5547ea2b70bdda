#include "platform/index/replacement_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/base/file_error.h"

namespace kaveld::platform {

namespace {

constexpr std::size_t window_capacity = 1 << 20;

}  // namespace

ReplacementFile::ReplacementFile(std::filesystem::path target, ReplaceFaultHook hook)
    : target_(std::move(target)), hook_(std::move(hook)) {
  try {
    replacement_ = std::make_unique<FileReplacement>(
        target_,
        [](const std::string& name) {
          return TemporaryNaming{name + ".tmp-", ""};
        },
        false);
  } catch (const ReplaceError& e) {
    fail(e);
  }
  fd_ = replacement_->fd();
}

ReplacementFile::~ReplacementFile() = default;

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
    if (n <= 0) fail("cannot write " + temporary().filename().string(), n < 0 ? errno : ENOSPC);
    p += n;
    offset += static_cast<std::uint64_t>(n);
    size -= static_cast<std::size_t>(n);
  }
}

void ReplacementFile::commit() {
  flush_window();
  try {
    step(ReplaceStep::sync);
    replacement_->sync();
    step(ReplaceStep::rename);
    replacement_->rename();
    step(ReplaceStep::sync_folder);
    replacement_->sync_folder();
  } catch (const ReplaceError& e) {
    fail(e);
  }
}

void ReplacementFile::fail(const std::string& what, int error) const {
  throw IndexError(target_.string(), what + ": " + std::strerror(error));
}

void ReplacementFile::fail(const ReplaceError& e) const {
  throw IndexError(e.file(), e.problem());
}

}  // namespace kaveld::platform
