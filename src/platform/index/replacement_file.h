// A file written in full beside the one it replaces and renamed over it only when it is
// complete and on disk: a crash or kill at any moment leaves either the old file or the
// new one, never a mixture. The index layer writes every compound index this way.
//
// Steps: create a temporary name in the target's folder (so the rename stays within one
// file system), write, fsync the file, rename it over the target, fsync the folder. Until
// commit() the target is untouched; a ReplacementFile destroyed before commit() removes
// its temporary file. A kill before the rename can leave that temporary file behind
// ("<target>.tmp-XXXXXX"); it is never mistaken for an index because its name does not
// end in the index extension, and the next index written in that folder removes it.
// A target that is a symbolic link or not a regular file is treated as every file the
// program replaces is (platform/base/file_replacement.h), except that a device or a pipe
// is refused: an index must be a file it can seek in.
//
// Writes go through a window buffer, so a writer that emits blocks mostly in file order
// issues few system calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/file_replacement.h"

namespace kaveld::platform {

// The points at which writing a replacement can fail, in the order they happen.
enum class ReplaceStep { write, sync, rename, sync_folder };

// Called before each step; a test throws from it to simulate a failure (disk full, a
// crash) at that point. Null in normal use.
using ReplaceFaultHook = std::function<void(ReplaceStep step)>;

class ReplacementFile {
 public:
  // Creates the temporary file beside `target` (beside the file it links to); throws
  // IndexError naming the target when the folder refuses it. The new file takes the old
  // one's permission bits, owner and group (as far as the process may set them).
  explicit ReplacementFile(std::filesystem::path target, ReplaceFaultHook hook = nullptr);
  ~ReplacementFile();
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  // Writes `size` bytes at `offset`; throws IndexError (the target's name, the reason).
  void write(std::uint64_t offset, const void* data, std::size_t size);
  // Makes the new file the target: flush, fsync, rename, fsync the folder.
  void commit();

  const std::filesystem::path& target() const { return target_; }
  const std::filesystem::path& temporary() const { return replacement_->written(); }

 private:
  void flush_window();
  void write_through(std::uint64_t offset, const void* data, std::size_t size);
  [[noreturn]] void fail(const std::string& what, int error) const;
  [[noreturn]] void fail(const ReplaceError& e) const;
  void step(ReplaceStep s) const {
    if (hook_) hook_(s);
  }

  std::filesystem::path target_;
  ReplaceFaultHook hook_;
  std::unique_ptr<FileReplacement> replacement_;
  int fd_ = -1;
  // The window: the bytes written so far for [window_start_, window_start_ + 1 MiB).
  std::vector<unsigned char> window_;
  std::uint64_t window_start_ = 0;
};

}  // namespace kaveld::platform
