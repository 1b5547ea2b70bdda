/*
 * Collects the matching names of a folder as pairs of sort key and name, sorts them and hands back
 * the names alone; separately, it turns one path's file status into a comparable stamp. File
 * system errors are not passed on: an unreadable folder gives an empty list, a failed lookup a
 * stamp that does not exist. The two share no state, so a listed name may be gone by the time it
 * is stamped.
 */
#include "saved/definition_list.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

namespace kaveld::saved {

namespace {

char upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string upper(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](char c) { return upper(c); });
  return out;
}

bool is_definition_name(std::string_view name) {
  constexpr std::string_view extension = ".RPC";
  // Refuses a file called just ".RPC" and keeps the subtraction below from wrapping on shorter
  // names.
  if (name.size() <= extension.size()) return false;
  return upper(name.substr(name.size() - extension.size())) == extension;
}

}  // namespace

std::vector<std::string> definition_names(std::string_view folder) {
  std::vector<std::pair<std::string, std::string>> keyed;
  std::error_code ec;
  std::filesystem::directory_iterator it(std::filesystem::path(folder), ec);
  for (; !ec && it != std::filesystem::directory_iterator() && keyed.size() < max_definitions;
       it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (!is_definition_name(name)) continue;
    // A file removed between the folder read and this look is simply not listed.
    std::error_code type_ec;
    if (!it->is_regular_file(type_ec)) continue;
    keyed.emplace_back(upper(name), std::move(name));
  }
  // Sorting on keys made once: comparing upper-cased copies inside the sort would make
  // them again at every comparison.
  std::sort(keyed.begin(), keyed.end());
  std::vector<std::string> names;
  names.reserve(keyed.size());
  for (auto& [key, name] : keyed) names.push_back(std::move(name));
  return names;
}

FileStamp stamp_of(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return {};
  return {true, st.st_dev, st.st_ino, static_cast<std::int64_t>(st.st_size),
          static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

}  // namespace kaveld::saved
