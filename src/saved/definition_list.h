// The saved report definitions of a folder: the names of its ".RPC" files as the list of
// saved reports shows them, and a stamp of one file to tell whether another workstation
// has replaced or removed it since it was looked at.
//
// Listing reads the folder's entries only: no definition is opened, so a folder of
// thousands of definitions lists as fast as its entries can be read.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kaveld::saved {

// At most this many definitions are listed: the first the folder search returns.
inline constexpr std::size_t max_definitions = 200;

// The regular files of `folder` whose names end in ".RPC" in any letter case: the first
// max_definitions the folder returns, sorted in ascending order of their upper-case
// names (ties in byte order), each as the folder holds the name.
std::vector<std::string> definition_names(std::string_view folder = ".");

// What identifies one version of a file: a replacement (written beside and renamed into
// place) changes the inode, an edit in place the size or the modification time.
struct FileStamp {
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
  std::int64_t size = 0;
  std::int64_t modified_ns = 0;

  bool operator==(const FileStamp&) const = default;
};

// The stamp of `path` now (exists false when nothing by that name can be looked at).
FileStamp stamp_of(const std::string& path);

}  // namespace kaveld::saved
