#include "platform/base/file_replacement.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <random>

namespace kaveld::platform {

namespace {

namespace fs = std::filesystem;

constexpr int random_letters = 6;
// More links than this in a row are taken for a loop, as the system itself does.
constexpr int link_limit = 40;

std::string random_letters_text() {
  static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device device;
  std::uniform_int_distribution<int> pick(0, sizeof letters - 2);
  std::string s(random_letters, 'x');
  for (auto& c : s) c = letters[pick(device)];
  return s;
}

fs::path folder_of(const fs::path& path) {
  fs::path folder = path.parent_path();
  return folder.empty() ? fs::path(".") : folder;
}

std::string problem_text(const std::string& what, int error) {
  return what + ": " + std::strerror(error);
}

// A write lock over the whole file, held by this open of it.
bool lock_whole(int fd) {
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

bool stale_name(std::string_view name, const TemporaryNaming& naming) {
  return name.size() == naming.prefix.size() + random_letters + naming.suffix.size() &&
         name.substr(0, naming.prefix.size()) == naming.prefix &&
         name.substr(name.size() - naming.suffix.size()) == naming.suffix;
}

// An unnamed file in `folder`, locked, then linked in under a fresh name; -1 when the
// file system cannot make unnamed files (the caller then names it first).
int unnamed_then_linked(const fs::path& folder, const TemporaryNaming& naming, mode_t mode,
                        fs::path& path) {
  const int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
  if (fd < 0) return -1;
  // Where the file system has no locks the file goes unlocked, and no cleaner can take it
  // for a dead writer's (it cannot lock it either).
  lock_whole(fd);
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  for (int attempt = 0; attempt < 100; ++attempt) {
    path = folder / (naming.prefix + random_letters_text() + naming.suffix);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0) return fd;
    if (errno != EEXIST) break;
  }
  ::close(fd);
  return -1;
}

}  // namespace

ReplaceTarget replace_target(const fs::path& name) {
  ReplaceTarget target;
  target.path = name;
  for (int links = 0;; ++links) {
    struct stat st {};
    if (::lstat(target.path.c_str(), &st) != 0) {
      if (errno == ENOENT) return target;
      throw ReplaceError(name.string(), problem_text("cannot be looked at", errno), errno);
    }
    if (S_ISLNK(st.st_mode)) {
      if (links == link_limit)
        throw ReplaceError(name.string(), "its symbolic links form a loop", ELOOP);
      std::error_code ec;
      const fs::path next = fs::read_symlink(target.path, ec);
      if (ec)
        throw ReplaceError(name.string(), problem_text("cannot follow its link", ec.value()),
                           ec.value());
      target.path = next.is_absolute() ? next : target.path.parent_path() / next;
      continue;
    }
    if (S_ISDIR(st.st_mode)) throw ReplaceError(name.string(), "is a folder", EISDIR);
    target.kind =
        S_ISREG(st.st_mode) ? ReplaceTarget::Kind::regular : ReplaceTarget::Kind::in_place;
    target.mode = st.st_mode & 07777;
    target.owner = st.st_uid;
    target.group = st.st_gid;
    return target;
  }
}

void remove_stale_temporaries(const fs::path& folder, const TemporaryNaming& naming) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  while (const dirent* entry = ::readdir(dir)) {
    if (!stale_name(entry->d_name, naming)) continue;
    const fs::path path = folder / entry->d_name;
    const int fd = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat opened {};
    struct stat named {};
    // The lock is the proof: a writer alive holds it. The name must still be the file
    // that was locked, not one made since under the same name.
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && lock_whole(fd) &&
        ::lstat(path.c_str(), &named) == 0 && named.st_ino == opened.st_ino &&
        named.st_dev == opened.st_dev)
      ::unlink(path.c_str());
    ::close(fd);
  }
  ::closedir(dir);
}

LockedTemporary::LockedTemporary(const fs::path& folder, const TemporaryNaming& naming, mode_t mode,
                                 bool exact_mode, const std::string& shown) {
  remove_stale_temporaries(folder, naming);
  fd_ = unnamed_then_linked(folder, naming, mode, path_);
  for (int attempt = 0; fd_ < 0 && attempt < 100; ++attempt) {
    path_ = folder / (naming.prefix + random_letters_text() + naming.suffix);
    fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd_ < 0 && errno != EEXIST) {
      const int error = errno;
      path_.clear();
      throw ReplaceError(shown, problem_text("cannot create a temporary file beside it", error),
                         error);
    }
    if (fd_ >= 0) lock_whole(fd_);
  }
  if (fd_ < 0) {
    path_.clear();
    throw ReplaceError(shown, "cannot create a temporary file beside it", EEXIST);
  }
  // open() applied the umask; an old file's bits are what its owner chose.
  if (exact_mode) ::fchmod(fd_, mode);
}

LockedTemporary::~LockedTemporary() {
  if (!path_.empty()) ::unlink(path_.c_str());
  if (fd_ >= 0) ::close(fd_);
}

FileReplacement::FileReplacement(const fs::path& target, const NamingFor& naming,
                                 bool in_place_allowed)
    : shown_(target.string()), target_(replace_target(target)) {
  switch (target_.kind) {
    case ReplaceTarget::Kind::in_place: {
      if (!in_place_allowed) throw ReplaceError(shown_, "not a regular file", EINVAL);
      in_place_ = true;
      // Opened without waiting, so that a named pipe nobody reads is refused rather than
      // hanging; the writes then wait as the reader takes the bytes.
      in_place_fd_ = ::open(target_.path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
      if (in_place_fd_ < 0) {
        const int error = errno;
        if (error == ENXIO) throw ReplaceError(shown_, "a named pipe that nothing reads", error);
        fail("cannot be opened for writing", error);
      }
      ::fcntl(in_place_fd_, F_SETFL, ::fcntl(in_place_fd_, F_GETFL) & ~O_NONBLOCK);
      return;
    }
    case ReplaceTarget::Kind::regular:
      temporary_ = std::make_unique<LockedTemporary>(folder_of(target_.path),
                                                     naming(target_.path.filename().string()),
                                                     target_.mode, true, shown_);
      // Owner first: changing it may clear the set-user and set-group bits, which the
      // mode then puts back. Refused unless the process may, which is expected.
      if (::fchown(temporary_->fd(), target_.owner, target_.group) == 0)
        ::fchmod(temporary_->fd(), target_.mode);
      return;
    case ReplaceTarget::Kind::absent:
      temporary_ = std::make_unique<LockedTemporary>(
          folder_of(target_.path), naming(target_.path.filename().string()), 0666, false, shown_);
      return;
  }
}

FileReplacement::~FileReplacement() {
  if (in_place_fd_ >= 0) ::close(in_place_fd_);
}

void FileReplacement::write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd(), bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) fail("cannot be written", n < 0 ? errno : ENOSPC);
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void FileReplacement::commit() {
  sync();
  rename();
  sync_folder();
}

void FileReplacement::sync() {
  // A device or a pipe may not sync; what it was given has gone to it all the same.
  if (::fsync(fd()) != 0 && !(in_place_ && (errno == EINVAL || errno == EROFS)))
    fail(in_place_ ? "cannot sync it" : "cannot sync " + temporary_->path().filename().string(),
         errno);
  if (in_place_) {
    const int fd = in_place_fd_;
    in_place_fd_ = -1;
    if (::close(fd) != 0 && errno != EINTR) fail("closing it failed", errno);
  }
}

void FileReplacement::rename() {
  if (in_place_) return;
  if (::rename(temporary_->path().c_str(), target_.path.c_str()) != 0)
    fail("cannot rename " + temporary_->path().filename().string() + " over it", errno);
  temporary_->renamed();
}

void FileReplacement::sync_folder() {
  if (in_place_) return;
  const int dir = ::open(folder_of(target_.path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) fail("cannot open its folder to sync it", errno);
  const int rc = ::fsync(dir);
  const int error = errno;
  ::close(dir);
  // Some file systems cannot sync a folder; the rename is then as durable as they allow.
  if (rc != 0 && error != EINVAL && error != EROFS) fail("cannot sync its folder", error);
}

void FileReplacement::fail(const std::string& what, int error) const {
  throw ReplaceError(shown_, problem_text(what, error), error);
}

}  // namespace kaveld::platform
