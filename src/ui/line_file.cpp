#include "ui/line_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>

namespace kaveld::ui {

namespace {

constexpr char cr = '\r';

}  // namespace

LineFile::~LineFile() {
  close();
}

bool LineFile::open(const std::filesystem::path& path) {
  close();
  // Without waiting: a pipe put where the file was must not hang the open.
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd_ < 0) return false;
  struct stat st {};
  if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
    const int err = S_ISREG(st.st_mode) ? errno : EINVAL;
    close();
    errno = err;
    return false;
  }
  return true;
}

void LineFile::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  for (Block& block : blocks_) block = Block{};
}

std::int64_t LineFile::size() const {
  struct stat st {};
  if (fd_ < 0 || ::fstat(fd_, &st) != 0) return 0;
  return static_cast<std::int64_t>(st.st_size);
}

const LineFile::Block& LineFile::block_at(std::int64_t pos) {
  const std::int64_t start = pos / block_size * block_size;
  for (const Block& block : blocks_)
    if (block.start == start) return block;
  Block& block = blocks_[next_victim_];
  next_victim_ = (next_victim_ + 1) % blocks_.size();
  block.start = start;
  block.bytes.resize(static_cast<std::size_t>(block_size));
  std::size_t got = 0;
  while (fd_ >= 0 && got < block.bytes.size()) {
    const ssize_t n = ::pread(fd_, block.bytes.data() + got, block.bytes.size() - got,
                              static_cast<off_t>(start + static_cast<std::int64_t>(got)));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  block.bytes.resize(got);
  return block;
}

int LineFile::byte_at(std::int64_t pos) {
  if (pos < 0) return -1;
  const Block& block = block_at(pos);
  const auto offset = static_cast<std::size_t>(pos - block.start);
  if (offset >= block.bytes.size()) return -1;
  return static_cast<unsigned char>(block.bytes[offset]);
}

LineFile::Line LineFile::read_line(std::int64_t start) {
  Line line;
  std::int64_t pos = std::max<std::int64_t>(start, 0);
  bool text_ended = false;  // a byte 0 or the limit has been met: the rest is not kept
  for (;;) {
    const Block& block = block_at(pos);
    const auto offset = static_cast<std::size_t>(pos - block.start);
    if (offset >= block.bytes.size()) {
      line.last = true;
      line.next = std::max(pos, std::max<std::int64_t>(start, 0));
      return line;
    }
    const std::string_view rest(block.bytes.data() + offset, block.bytes.size() - offset);
    const std::size_t found = rest.find(cr);
    if (!text_ended) {
      std::string_view text = rest.substr(0, found);
      if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos) {
        text = text.substr(0, nul);
        text_ended = true;
      }
      const std::size_t room = text_limit - line.text.size();
      if (text.size() >= room) {
        text = text.substr(0, room);
        text_ended = true;
      }
      line.text.append(text);
    }
    if (found != std::string_view::npos) {
      line.next = pos + static_cast<std::int64_t>(found) + 2;
      return line;
    }
    pos = block.start + static_cast<std::int64_t>(block.bytes.size());
    if (block.bytes.size() < static_cast<std::size_t>(block_size)) {
      line.last = true;
      line.next = pos;
      return line;
    }
  }
}

std::int64_t LineFile::last_cr_at_or_before(std::int64_t pos) {
  while (pos >= 0) {
    const Block& block = block_at(pos);
    const auto upto = std::min(static_cast<std::size_t>(pos - block.start) + 1, block.bytes.size());
    const std::size_t found = std::string_view(block.bytes.data(), upto).rfind(cr);
    if (found != std::string_view::npos) return block.start + static_cast<std::int64_t>(found);
    pos = block.start - 1;
  }
  return -1;
}

std::int64_t LineFile::cr_run_start(std::int64_t cr_pos) {
  std::int64_t first = cr_pos;
  while (first > 0) {
    const Block& block = block_at(first - 1);
    const char* bytes = block.bytes.data();
    std::int64_t i = first - 1 - block.start;
    if (i >= static_cast<std::int64_t>(block.bytes.size())) return first;
    while (i >= 0 && bytes[i] == cr) --i;
    if (i >= 0) return block.start + i + 1;
    first = block.start;
  }
  return first;
}

std::int64_t LineFile::line_start_before(std::int64_t pos, bool pos_starts_line) {
  // Lines start at 0 and two bytes after each carriage return that ends a line; the one
  // wanted follows the last such carriage return at or before pos - 3.
  if (pos <= 2) return 0;
  // pos - 2 ends the line before; a carriage return just before it can only be the
  // skipped byte of the line end before that, so the line between is empty.
  if (pos_starts_line && byte_at(pos - 3) == cr) return pos - 2;
  const std::int64_t last = last_cr_at_or_before(pos - 3);
  if (last < 0) return 0;
  // In a run the first carriage return ends a line, the second is skipped, and so on.
  const bool ends_line = (last - cr_run_start(last)) % 2 == 0;
  return ends_line ? last + 2 : last + 1;
}

}  // namespace kaveld::ui
