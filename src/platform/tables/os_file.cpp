/*
 * Does positioned reads, writes and byte locks on one file descriptor, which the object owns from
 * open() or create() until its destructor closes it. Offsets are passed with each call, so no file
 * position is shared between calls. The two factories report refusal by a null pointer with errno
 * set; later operations throw TableError through fail(), which adds the errno text. Locks cover
 * one byte each and are told apart by offset alone.
 */
#include "platform/tables/os_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "platform/base/file_error.h"

namespace kaveld::platform {

namespace {

[[noreturn]] void fail(const std::string& path, const char* what) {
  throw TableError(path, std::string(what) + ": " + std::strerror(errno));
}

struct flock one_byte(std::uint64_t offset, short type) {
  struct flock lock;
  // Open-file-description locks require l_pid to be 0, otherwise fcntl refuses them with EINVAL.
  std::memset(&lock, 0, sizeof lock);
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = static_cast<off_t>(offset);
  lock.l_len = 1;
  return lock;
}

// A write lock needs a descriptor open for writing; on a read-only one fcntl fails with EBADF,
// which the lock methods throw.
short lock_type(LockMode mode) {
  return mode == LockMode::write ? F_WRLCK : F_RDLCK;
}

}  // namespace

std::unique_ptr<OsFile> OsFile::open(const std::string& path, Access access) {
  // Opened without waiting, so that a named pipe given as a table is refused (it is not a
  // regular file) rather than hanging the program.
  int flags =
      (access == Access::read_write ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
  int fd = ::open(path.c_str(), flags);
  if (fd < 0) return nullptr;
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return std::unique_ptr<OsFile>(new OsFile(fd, path, access));
}

std::unique_ptr<OsFile> OsFile::create(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  return std::unique_ptr<OsFile>(new OsFile(fd, path, Access::read_write));
}

OsFile::~OsFile() {
  ::close(fd_);
}

bool OsFile::is_regular() const {
  return irregularity().empty();
}

std::string OsFile::irregularity() const {
  struct stat st;
  // A failed fstat also gives a non-empty text, so is_regular() is then false.
  if (::fstat(fd_, &st) != 0) return std::strerror(errno);
  if (S_ISREG(st.st_mode)) return {};
  return S_ISDIR(st.st_mode) ? "is a folder" : "not a regular file";
}

std::uint64_t OsFile::size() {
  struct stat st;
  if (::fstat(fd_, &st) != 0) fail(path_, "cannot find the file's size");
  return static_cast<std::uint64_t>(st.st_size);
}

// Returns fewer than n bytes only at the end of the file: 100 bytes asked at offset 450 of a
// 500-byte file give 50. Callers must check the count.
std::size_t OsFile::read_at(std::uint64_t offset, void* buf, std::size_t n) {
  auto* p = static_cast<char*>(buf);
  std::size_t done = 0;
  while (done < n) {
    ssize_t got = ::pread(fd_, p + done, n - done, static_cast<off_t>(offset + done));
    if (got < 0) {
      // A signal arrived before any byte was transferred; the same range is asked for again.
      if (errno == EINTR) continue;
      fail(path_, "read error");
    }
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  return done;
}

void OsFile::write_at(std::uint64_t offset, const void* buf, std::size_t n) {
  const auto* p = static_cast<const char*>(buf);
  std::size_t done = 0;
  while (done < n) {
    ssize_t put = ::pwrite(fd_, p + done, n - done, static_cast<off_t>(offset + done));
    if (put < 0) {
      if (errno == EINTR) continue;
      fail(path_, "write error");
    }
    done += static_cast<std::size_t>(put);
  }
}

void OsFile::sync() {
  // EINVAL means the file does not support syncing, which is tolerated.
  if (::fdatasync(fd_) != 0 && errno != EINVAL) fail(path_, "cannot flush to disk");
}

bool OsFile::try_lock(std::uint64_t offset, LockMode mode) {
  struct flock lock = one_byte(offset, lock_type(mode));
  if (::fcntl(fd_, F_OFD_SETLK, &lock) == 0) return true;
  // Either code means a conflicting lock is held elsewhere, a normal outcome rather than an error.
  if (errno == EAGAIN || errno == EACCES) return false;
  fail(path_, "cannot lock the file");
}

void OsFile::wait_lock(std::uint64_t offset, LockMode mode) {
  struct flock lock = one_byte(offset, lock_type(mode));
  while (::fcntl(fd_, F_OFD_SETLKW, &lock) != 0)
    if (errno != EINTR) fail(path_, "cannot lock the file");
}

void OsFile::unlock(std::uint64_t offset) {
  struct flock lock = one_byte(offset, F_UNLCK);
  if (::fcntl(fd_, F_OFD_SETLK, &lock) != 0) fail(path_, "cannot unlock the file");
}

}  // namespace kaveld::platform
