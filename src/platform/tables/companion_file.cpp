#include "platform/tables/companion_file.h"

#include <dirent.h>
#include <sys/stat.h>

#include "platform/base/text.h"

namespace kaveld::platform {

namespace {

// Any kind of entry counts: a folder or a pipe under the name is reported by the reader
// as what it is, not taken for a missing file.
bool is_file(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

}  // namespace

std::optional<std::string> find_companion_file(const std::string& table_path,
                                               std::string_view extension) {
  std::size_t slash = table_path.rfind('/');
  // `dir` keeps its slash, so joining is plain concatenation and a bare file name stays relative:
  // "data/T.DBF" with ".cdx" gives "data/", "T" and "T.cdx".
  std::string dir = slash == std::string::npos ? std::string() : table_path.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? table_path : table_path.substr(slash + 1);
  std::size_t dot = name.rfind('.');
  std::string base = dot == std::string::npos ? name : name.substr(0, dot);
  std::string wanted = base;
  wanted.append(extension);

  if (is_file(dir + wanted)) return dir + wanted;
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  // A directory that cannot be opened gives the same answer as one without a match.
  if (!d) return std::nullopt;
  std::optional<std::string> found;
  while (dirent* e = ::readdir(d)) {
    // Several spellings of one name: take the first in byte order, the same every time.
    if (same_letters(e->d_name, wanted) && is_file(dir + e->d_name) &&
        (!found || dir + e->d_name < *found))
      found = dir + e->d_name;
  }
  ::closedir(d);
  return found;
}

std::string companion_path(const std::string& table_path, std::string_view extension) {
  std::string ext(extension);
  std::size_t slash = table_path.rfind('/');
  std::size_t dot = table_path.rfind('.');
  bool has_ext = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  std::string base = has_ext ? table_path.substr(0, dot) : table_path;
  bool upper_case = !has_ext || is_upper(table_path.back());
  for (char& c : ext) c = upper_case ? upper(c) : lower(c);
  return base + ext;
}

}  // namespace kaveld::platform
