// How kaveld replaces a file it writes whole: a report file, a compound index, a saved
// definition, a text written with MEMOWRIT. One rule for all of them:
//   - a regular file, or a name nothing has yet: the new content goes to a temporary file
//     in the same folder and is renamed over the name only once it is complete and on
//     disk, so a failure at any point leaves the old file as it was. The new file takes
//     the old one's permission bits, and its owner and group where the process may set
//     them;
//   - a symbolic link: followed (through every link) to the file it leads to, which is
//     replaced the same way in its own folder; the link stays a link;
//   - a device, a named pipe or a socket: written in place, since a rename would put a
//     plain file where it was. A failure there cannot be undone. A named pipe that
//     nothing reads is refused rather than waited for;
//   - a folder is refused.
//
// Temporary files are named prefix + six random letters + suffix, and each holds a lock
// on itself for as long as its writer has it open. A writer killed before the rename
// leaves its file behind unlocked; the next replacement in that folder with the same
// prefix and suffix removes such files, so kills do not fill the disk. The file is made
// unnamed, locked and only then given its name where the file system allows, so a
// cleaner never sees a live temporary file unlocked.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/base/file_error.h"

namespace kaveld::platform {

// A failure to replace a file: the file's name, the problem, and the system's error code.
class ReplaceError : public FileError {
 public:
  ReplaceError(std::string file, std::string problem, int error)
      : FileError(std::move(file), std::move(problem)), error_(error) {}
  int error() const { return error_; }

 private:
  int error_;
};

// What a name stands for when it is to be replaced.
struct ReplaceTarget {
  enum class Kind { absent, regular, in_place };
  Kind kind = Kind::absent;
  // The file to replace: the name given, or the file its links lead to.
  std::filesystem::path path;
  // Of the existing file (regular or in place).
  mode_t mode = 0;
  uid_t owner = 0;
  gid_t group = 0;
};

// Follows the links of `name` and says what it is; throws ReplaceError (naming `name`)
// for a folder, a loop of links, or a name that cannot be looked at.
ReplaceTarget replace_target(const std::filesystem::path& name);

// How temporary files of one kind are named: prefix + six letters + suffix.
struct TemporaryNaming {
  std::string prefix;
  std::string suffix;
};
// The naming of a replacement's temporary files, from the name of the file replaced
// (after its links are followed).
using NamingFor = std::function<TemporaryNaming(const std::string& file_name)>;

// Removes the temporary files named as `naming` says in `folder` whose lock no live
// process holds. Errors are ignored: the files are only litter.
void remove_stale_temporaries(const std::filesystem::path& folder, const TemporaryNaming& naming);

// A new, empty, locked temporary file in `folder`, open for reading and writing; removed
// when the object goes unless it has been renamed away (see renamed()). Stale files of
// the same naming are removed first. `mode` is the permission bits it gets (before the
// umask unless `exact_mode`). Throws ReplaceError naming `shown`.
class LockedTemporary {
 public:
  LockedTemporary(const std::filesystem::path& folder, const TemporaryNaming& naming, mode_t mode,
                  bool exact_mode, const std::string& shown);
  ~LockedTemporary();
  LockedTemporary(const LockedTemporary&) = delete;
  LockedTemporary& operator=(const LockedTemporary&) = delete;

  int fd() const { return fd_; }
  const std::filesystem::path& path() const { return path_; }
  // The file now has another name: nothing to remove when the object goes.
  void renamed() { path_.clear(); }

 private:
  int fd_ = -1;
  std::filesystem::path path_;
};

// A file being replaced by the rule above. The writer writes through fd() (at any offset
// for a temporary file; in order for a target written in place) and then calls commit(),
// or sync(), rename() and sync_folder() when it wants to act between the steps. Until
// the rename the target is untouched; an object destroyed before it removes its
// temporary file. Failures throw ReplaceError naming the target as given.
class FileReplacement {
 public:
  // `in_place_allowed` false refuses a device or a pipe ("not a regular file") instead of
  // writing it in place, for writers that need a file they can seek in.
  FileReplacement(const std::filesystem::path& target, const NamingFor& naming,
                  bool in_place_allowed = true);
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  bool in_place() const { return in_place_; }
  int fd() const { return in_place_ ? in_place_fd_ : temporary_->fd(); }
  // The file written: the temporary file, or the target itself when written in place.
  const std::filesystem::path& written() const {
    return in_place_ ? target_.path : temporary_->path();
  }
  // The name given and the file it resolved to.
  const std::string& shown() const { return shown_; }
  const std::filesystem::path& resolved() const { return target_.path; }

  // Writes all of `bytes` at the file's position.
  void write(std::string_view bytes);
  void commit();
  void sync();
  void rename();
  void sync_folder();

 private:
  [[noreturn]] void fail(const std::string& what, int error) const;

  std::string shown_;
  ReplaceTarget target_;
  bool in_place_ = false;
  int in_place_fd_ = -1;
  std::unique_ptr<LockedTemporary> temporary_;
};

}  // namespace kaveld::platform
