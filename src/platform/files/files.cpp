/*
 * Finds, lists, reads, writes and deletes files, reporting failures as a FileResult that holds a
 * DOS error code, the name as the caller gave it and the problem in words. Names are turned into
 * paths by resolve_name, which prefers the exact spelling and then searches folder by folder
 * without regard to letter case. FileHandle owns one descriptor; its reads, writes, seeks and
 * closing clear the stored result first, so the result describes the latest operation. memoread
 * works through a FileHandle, while memowrit writes through a FileReplacement and turns its
 * exceptions into results.
 */
#include "platform/files/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "platform/base/file_replacement.h"
#include "platform/base/text.h"

namespace kaveld::platform {

namespace fs = std::filesystem;

namespace {

bool has_wildcards(std::string_view s) {
  return s.find_first_of("*?") != std::string_view::npos;
}

// The DOS error code nearest to an errno value, and the problem in words. Written out
// here rather than taken from strerror so that messages do not depend on the locale.
int dos_code(int err, bool writing) {
  switch (err) {
    case 0:
      return dos_error::none;
    case ENOENT:
      return dos_error::file_not_found;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return dos_error::path_not_found;
    case EMFILE:
    case ENFILE:
      return dos_error::too_many_open_files;
    case EACCES:
    case EPERM:
    case EISDIR:
      return dos_error::access_denied;
    case EBADF:
      return dos_error::invalid_handle;
    case ENOMEM:
    case EFBIG:
      return dos_error::insufficient_memory;
    case EROFS:
      return dos_error::write_protected;
    case EINVAL:
    case ESPIPE:
    case EOVERFLOW:
      return dos_error::seek_error;
    case ENOSPC:
    case EDQUOT:
      return dos_error::write_fault;
    case EIO:
      // The one errno value whose code depends on the direction, so callers that write must pass
      // `writing` as true.
      return writing ? dos_error::write_fault : dos_error::read_fault;
    case EBUSY:
    case ETXTBSY:
      return dos_error::sharing_violation;
    case EAGAIN:
      return dos_error::lock_violation;
    case EEXIST:
      return dos_error::file_exists;
    default:
      return dos_error::general_failure;
  }
}

std::string problem_text(int err) {
  switch (err) {
    case ENOENT:
      return "no such file";
    case ENOTDIR:
      return "a part of the path is not a folder";
    case ENAMETOOLONG:
      return "the name is too long";
    case ELOOP:
      return "too many symbolic links";
    case EMFILE:
    case ENFILE:
      return "too many open files";
    case EACCES:
    case EPERM:
      return "access denied";
    case EISDIR:
      return "is a folder";
    case EBADF:
      return "the file is not open";
    case ENOMEM:
      return "out of memory";
    case EFBIG:
      return "the file is too large";
    case EROFS:
      return "the file system is read-only";
    case EINVAL:
      return "invalid position or argument";
    case ESPIPE:
      return "cannot seek in this file";
    case EOVERFLOW:
      return "the position is out of range";
    case ENOSPC:
      return "the disk is full";
    case EDQUOT:
      return "the disk quota is exhausted";
    case EIO:
      return "input/output error";
    case EBUSY:
    case ETXTBSY:
      return "the file is in use";
    case EAGAIN:
      return "the file is locked";
    case EEXIST:
      return "the file exists";
    default:
      return std::generic_category().message(err);
  }
}

FileResult failure(std::string_view name, int err, bool writing = false) {
  return {dos_code(err, writing), std::string(name), problem_text(err)};
}

// For cases found without an errno, or where the general wording for the errno would not suit the
// operation.
FileResult refusal(std::string_view name, int code, std::string_view problem) {
  return {code, std::string(name), std::string(problem)};
}

// Looks at the entry itself without following a link, so a link whose target is gone still counts
// as present. An error while looking counts as absent.
bool present(const fs::path& p) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(p, ec));
}

// The entry of `folder` whose name equals `part` in any letter case, the first in byte
// order; empty when there is none.
fs::path find_in_folder(const fs::path& folder, const std::string& part) {
  // A folder that cannot be opened or read on ends the loop through `ec` instead of throwing.
  std::error_code ec;
  fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec);
  std::string best;
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    std::string entry = it->path().filename().string();
    // Taking the smallest name makes the choice independent of the order in which the system lists
    // the folder.
    if (same_letters(entry, part) && (best.empty() || entry < best)) best = std::move(entry);
  }
  if (best.empty()) return {};
  return folder / best;
}

}  // namespace

// With DATA/CUST.DBF on disk, "Data/Cust.dbf" becomes "DATA/CUST.DBF". If any part has no match,
// the whole name comes back as given, so a new file gets the spelling the caller typed and a
// failed open refers to that spelling.
fs::path resolve_name(std::string_view name) {
  fs::path given{std::string(name)};
  if (given.empty() || present(given)) return given;
  fs::path current = given.root_path();
  for (const fs::path& part : given.relative_path()) {
    // At each level an exact spelling wins over a match in another letter case.
    fs::path next = current / part;
    if (!present(next)) {
      std::string text = part.string();
      // A directory listing leaves out "." and "..", so searching for them could not succeed.
      if (text == "." || text == "..") return given;
      fs::path match = find_in_folder(current, text);
      if (match.empty()) return given;
      next = match;
    }
    current = std::move(next);
  }
  return current;
}

// The extension is added before resolving, so the search looks for the complete file name. It is
// appended as it stands and must bring its own dot; a name that already has an extension keeps it.
fs::path table_file(std::string_view name, std::string_view extension) {
  std::string with(name);
  if (!fs::path(with).filename().has_extension()) with += extension;
  return resolve_name(with);
}

bool wildcard_match(std::string_view mask, std::string_view name) {
  // "NAME.*" and "*." also take names without a dot, as DOS matches them.
  if (name.find('.') == std::string_view::npos) {
    // "NAME.*" is tried as "NAME" against a name without a dot. Each such call shortens the mask,
    // so the recursion ends.
    if (mask.size() >= 2 && mask.substr(mask.size() - 2) == ".*")
      return wildcard_match(mask.substr(0, mask.size() - 2), name);
    // "*." is tried as "*", which takes "README". The masks "." and ".." are left alone, since
    // they are names in themselves.
    if (!mask.empty() && mask.back() == '.' && mask != "." && mask != "..")
      return wildcard_match(mask.substr(0, mask.size() - 1), name);
  }
  // Greedy match with backtracking to the last star: linear in practice, never
  // exponential however many stars the mask has.
  std::size_t m = 0, n = 0, star = std::string_view::npos, resume = 0;
  // On a mismatch the last star takes in one more character and matching resumes behind it. For
  // "*AB" and "AAB", the second A fails against B, so the star takes the first A and "AB" then
  // matches.
  while (n < name.size()) {
    if (m < mask.size() && (mask[m] == '?' || upper(mask[m]) == upper(name[n]))) {
      ++m;
      ++n;
    } else if (m < mask.size() && mask[m] == '*') {
      star = m++;
      resume = n;
    } else if (star != std::string_view::npos) {
      m = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == '*') ++m;
  // The name is used up here, so what is left of the mask may only be stars, which match nothing
  // at all.
  return m == mask.size();
}

bool file_exists(std::string_view name) {
  // Wildcards go by adir's rules, so names starting with a dot do not count. Without wildcards a
  // link to a regular file counts, but a folder does not.
  if (has_wildcards(name)) return !adir(name).empty();
  std::error_code ec;
  return fs::is_regular_file(resolve_name(name), ec);
}

std::vector<std::string> adir(std::string_view mask) {
  std::vector<std::string> names;
  std::string_view pattern = mask;
  fs::path folder;
  // Only the part after the last slash is a pattern; what comes before is resolved as an ordinary
  // folder name.
  if (auto slash = mask.rfind('/'); slash != std::string_view::npos) {
    pattern = mask.substr(slash + 1);
    folder = resolve_name(slash == 0 ? std::string_view("/") : mask.substr(0, slash));
  }
  // A mask that is empty or ends in a slash lists nothing.
  if (pattern.empty()) return names;
  std::error_code ec;
  fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    std::string entry = it->path().filename().string();
    // Names starting with a dot are left out even when the mask would match them.
    if (entry.empty() || entry[0] == '.') continue;
    std::error_code type_ec;
    // The type check follows links, so a link to a regular file is listed; its own error code
    // keeps one unreadable entry from ending the loop.
    if (!it->is_regular_file(type_ec)) continue;
    // The upper-case name still opens the file through resolve_name. Two files that differ only in
    // letter case appear as two equal names.
    if (wildcard_match(pattern, entry)) names.push_back(upper(entry));
  }
  std::sort(names.begin(), names.end());
  return names;
}

// "/home/data" is returned as "home/data". The root folder and a failure both give an empty text.
std::string curdir() {
  std::error_code ec;
  std::string dir = fs::current_path(ec).string();
  if (ec) return {};
  std::size_t start = dir.find_first_not_of('/');
  return start == std::string::npos ? std::string() : dir.substr(start);
}

FileResult change_directory(std::string_view path) {
  if (path.empty()) return refusal(path, dos_error::path_not_found, "no folder given");
  if (::chdir(resolve_name(path).c_str()) != 0) {
    // errno is copied at once because later calls may change it. A missing folder is reported as a
    // path not found, where the general table would say file not found.
    int err = errno;
    return refusal(path, err == ENOENT ? dos_error::path_not_found : dos_code(err, false),
                   err == ENOENT ? "no such folder" : problem_text(err));
  }
  return {};
}

FileResult ferase(std::string_view name) {
  fs::path target = resolve_name(name);
  std::error_code ec;
  // Checked before unlink so that a folder gets the same answer whatever errno the system would
  // give. A link to a folder is not a folder here, so the link itself is removed.
  if (fs::is_directory(fs::symlink_status(target, ec)))
    return refusal(name, dos_error::access_denied, "is a folder");
  if (::unlink(target.c_str()) != 0) return failure(name, errno, true);
  return {};
}

FileResult memoread(std::string_view name, std::string& text) {
  text.clear();
  struct stat st {};
  // Looks before opening, so pipes and devices are refused without being opened. Folders pass this
  // test because FileHandle::fopen reports them itself.
  if (::stat(resolve_name(name).c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))
    return refusal(name, dos_error::access_denied, "not a regular file");
  FileHandle file = FileHandle::fopen(name);
  if (!file.is_open()) return file.result();
  // The position at the end of the file is its size; the second seek returns to the start for the
  // read.
  std::int64_t size = file.fseek(0, FileHandle::Origin::end);
  if (size < 0 || file.fseek(0) < 0) return file.result();
  // Tested before the resize, so an oversized file never causes the allocation.
  if (static_cast<std::uintmax_t>(size) > memoread_limit)
    return refusal(name, dos_error::insufficient_memory,
                   "is too large to read whole (" + std::to_string(size) + " bytes)");
  text.resize(static_cast<std::size_t>(size));
  std::size_t got = file.fread(text.data(), text.size());
  if (file.ferror() != 0) {
    FileResult result = file.result();
    // A read error discards the part already read, so the caller gets either the text or the
    // failure.
    text.clear();
    return result;
  }
  // A file that grew or shrank while being read: keep what was there when it was read.
  text.resize(got);
  // Takes off one end mark only, the one memowrit adds, so a text that itself ends in this byte
  // survives being written and read back.
  if (!text.empty() && text.back() == '\x1a') text.pop_back();
  return {};
}

FileResult memowrit(std::string_view name, std::string_view text) {
  try {
    FileReplacement out(resolve_name(name), [](const std::string& file) {
      return TemporaryNaming{"." + file + ".kaveld-", ""};
    });
    // A read-only file stays as it is, though its folder would let it be replaced.
    if (!out.in_place() && ::access(out.resolved().c_str(), W_OK) != 0 && errno != ENOENT)
      return failure(name, errno, true);
    // The text is followed by the end mark that memoread removes, and commit comes last, after
    // both writes.
    out.write(text);
    out.write("\x1a");
    out.commit();
  } catch (const ReplaceError& e) {
    if (e.error() == EISDIR) return refusal(name, dos_error::access_denied, "is a folder");
    // problem_text has no words for ENXIO, so the exception's own description is used.
    if (e.error() == ENXIO) return refusal(name, dos_error::access_denied, e.problem());
    return failure(name, e.error(), true);
  }
  return {};
}

// Always returns a handle, also on failure; callers check is_open() and find the reason in
// result().
FileHandle FileHandle::fopen(std::string_view name, Access access) {
  FileHandle file;
  file.name_ = std::string(name);
  int flags = O_CLOEXEC;
  switch (access) {
    case Access::read:
      flags |= O_RDONLY;
      break;
    case Access::write:
      flags |= O_WRONLY;
      break;
    case Access::read_write:
      flags |= O_RDWR;
      break;
  }
  fs::path target = resolve_name(name);
  std::error_code ec;
  // Opening a folder for reading would succeed on POSIX systems and fail only at the first read,
  // so it is turned away here.
  if (fs::is_directory(target, ec)) {
    file.fail(EISDIR);
    return file;
  }
  // Opened without waiting, so that a named pipe with nothing at its other end does not
  // hang the program; the reads and writes then wait as usual.
  file.fd_ = ::open(target.c_str(), flags | O_NONBLOCK | O_NOCTTY);
  if (file.fd_ < 0) {
    file.fail(errno);
    return file;
  }
  ::fcntl(file.fd_, F_SETFL, ::fcntl(file.fd_, F_GETFL) & ~O_NONBLOCK);
  return file;
}

// An existing file is emptied, including one whose name differs only in letter case, because the
// name is resolved first. The handle can both read and write, and the umask narrows the
// permissions of a new file.
FileHandle FileHandle::fcreate(std::string_view name) {
  FileHandle file;
  file.name_ = std::string(name);
  file.fd_ = ::open(resolve_name(name).c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (file.fd_ < 0) file.fail(errno);
  return file;
}

FileHandle::FileHandle(FileHandle&& other) noexcept
    : fd_(other.fd_), name_(std::move(other.name_)), result_(std::move(other.result_)) {
  // The descriptor has exactly one owner; without this both destructors would close it.
  other.fd_ = -1;
}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
  // Assigning a handle to itself must not close its descriptor. Otherwise the old file is closed
  // before the new one is taken over.
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    name_ = std::move(other.name_);
    result_ = std::move(other.result_);
    other.fd_ = -1;
  }
  return *this;
}

FileHandle::~FileHandle() {
  // An error from close is lost here; call fclose() first to learn of it.
  if (fd_ >= 0) ::close(fd_);
}

void FileHandle::fail(int err, bool writing) {
  // Uses name_, which is why fopen and fcreate set it before anything can fail.
  result_ = failure(name_, err, writing);
}

std::size_t FileHandle::fread(char* buffer, std::size_t count) {
  result_ = {};
  if (fd_ < 0) {
    fail(EBADF);
    return 0;
  }
  std::size_t done = 0;
  // One read may bring fewer bytes than asked, as from a pipe, so it repeats until the count is
  // reached. A short total without an error therefore means the end of the file.
  while (done < count) {
    ssize_t n = ::read(fd_, buffer + done, count - done);
    if (n < 0) {
      // A signal interrupted the call before any data was read, so it is simply repeated.
      if (errno == EINTR) continue;
      fail(errno);
      break;
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

std::string FileHandle::freadstr(std::size_t count) {
  std::string out;
  std::size_t chunk = std::min<std::size_t>(count, 4096);
  char buffer[4096];
  while (out.size() < count) {
    std::size_t want = std::min(chunk, count - out.size());
    std::size_t got = fread(buffer, want);
    std::string_view piece(buffer, got);
    // The text ends at a NUL, which is consumed but not returned. If 10 bytes were read and the
    // NUL is at index 2, the position goes back 7 bytes, to just after the NUL.
    if (auto nul = piece.find('\0'); nul != std::string_view::npos) {
      out.append(piece.substr(0, nul));
      // Step back to just after the NUL: the bytes after it are the next read's.
      auto back = static_cast<off_t>(got - nul - 1);
      if (back > 0 && ::lseek(fd_, -back, SEEK_CUR) < 0) fail(errno);
      break;
    }
    out.append(piece);
    // fread fills the request unless the file ends or an error occurs, so a short piece ends the
    // text. An error stays in the result.
    if (got < want) break;
  }
  return out;
}

std::size_t FileHandle::fwrite(std::string_view bytes) {
  result_ = {};
  if (fd_ < 0) {
    fail(EBADF, true);
    return 0;
  }
  std::size_t done = 0;
  // A write may take only part of the bytes, so the rest is offered again. After an error the
  // count returned covers what was written before it.
  while (done < bytes.size()) {
    ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      fail(errno, true);
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  return done;
}

std::int64_t FileHandle::fseek(std::int64_t offset, Origin origin) {
  result_ = {};
  if (fd_ < 0) {
    fail(EBADF);
    // -1 marks failure, since 0 is a valid position.
    return -1;
  }
  int whence = origin == Origin::start ? SEEK_SET : origin == Origin::current ? SEEK_CUR : SEEK_END;
  off_t pos = ::lseek(fd_, static_cast<off_t>(offset), whence);
  if (pos < 0) {
    fail(errno);
    return -1;
  }
  return static_cast<std::int64_t>(pos);
}

bool FileHandle::fclose() {
  result_ = {};
  if (fd_ < 0) {
    fail(EBADF);
    return false;
  }
  int rc = ::close(fd_);
  // The descriptor is given up even when close reports an error, so the destructor does not close
  // a number that may by then belong to another file. A second fclose() fails as not open.
  fd_ = -1;
  if (rc != 0) {
    fail(errno);
    return false;
  }
  return true;
}

}  // namespace kaveld::platform
