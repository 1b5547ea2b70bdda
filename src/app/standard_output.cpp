/*
 * Collects output in a fixed buffer and passes it to write(), remembering the first failure. Small
 * pieces wait in the buffer until it fills or is flushed; once an error is held, nothing more
 * reaches the descriptor. output_problem flushes first, so a failure in the last buffered bytes is
 * noticed too.
 */
#include "app/standard_output.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kaveld::app {

DescriptorOutput::DescriptorOutput(int fd) : fd_(fd) {
  setp(buffer_.data(), buffer_.data() + buffer_.size());
}

// A write may take just part of the bytes, so the loop goes on from where it stopped. An
// interrupted call is repeated, and a result of zero counts as EIO, since retrying it could loop
// forever.
bool DescriptorOutput::send(const char* bytes, std::size_t size) {
  if (error_ != 0) return false;
  while (size > 0) {
    const ssize_t n = ::write(fd_, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error_ = n < 0 ? errno : EIO;
      return false;
    }
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// The buffer is emptied even after a failure, so the unsent bytes are dropped.
bool DescriptorOutput::send_buffered() {
  const bool sent = send(pbase(), static_cast<std::size_t>(pptr() - pbase()));
  setp(buffer_.data(), buffer_.data() + buffer_.size());
  return sent;
}

DescriptorOutput::int_type DescriptorOutput::overflow(int_type c) {
  if (!send_buffered()) return traits_type::eof();
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  *pptr() = traits_type::to_char_type(c);
  pbump(1);
  return c;
}

std::streamsize DescriptorOutput::xsputn(const char* s, std::streamsize n) {
  if (error_ != 0) return 0;
  const auto room = epptr() - pptr();
  if (n <= room) {
    std::memcpy(pptr(), s, static_cast<std::size_t>(n));
    pbump(static_cast<int>(n));
    return n;
  }
  if (!send_buffered()) return 0;
  if (n < static_cast<std::streamsize>(buffer_.size())) {
    std::memcpy(pptr(), s, static_cast<std::size_t>(n));
    pbump(static_cast<int>(n));
    return n;
  }
  // A block at least as large as the buffer skips it; the earlier bytes have already gone out,
  // which keeps the order.
  return send(s, static_cast<std::size_t>(n)) ? n : 0;
}

int DescriptorOutput::sync() {
  return send_buffered() ? 0 : -1;
}

std::string output_problem(std::ostream& out) {
  out.flush();
  int error = 0;
  if (const auto* own = dynamic_cast<const DescriptorOutput*>(out.rdbuf())) error = own->error();
  if (error == 0 && out) return {};
  if (error == ENOSPC) return "the disk is full; the output is cut short";
  if (error == EPIPE) return "nothing reads the output any more";
  if (error != 0) return std::string("writing failed (") + std::strerror(error) + ")";
  return "cannot be written";
}

}  // namespace kaveld::app
