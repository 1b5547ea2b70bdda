/*
 * Reads written index files back by two routes and makes the keys that tests feed in. read_tag
 * opens the file, has the tag checked and only then walks it, while perl_dump runs an external
 * program and splits its output into lines. perl_line turns a stored entry into such a line, so
 * that the two routes can be compared. The key makers go through encode_key, the counterpart of
 * the decode_key that perl_line uses.
 */
#include "platform/index/writer_support.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "platform/index/cdx_file.h"
#include "platform/index/tag_cursor.h"

namespace kaveld::testing {

using namespace platform;

bool ListKeys::next(std::string_view& key, std::uint32_t& recno) {
  if (at_ == entries_.size()) return false;
  // The key is a view into the caller's list, which must outlive this source. There is no rewind,
  // so each tag needs a source of its own.
  key = entries_[at_].first;
  recno = entries_[at_].second;
  ++at_;
  return true;
}

Entries read_tag(const std::filesystem::path& cdx, const std::string& tag, KeyType type,
                 std::optional<std::uint32_t> record_limit) {
  auto file = CdxFile::open(cdx.string(), record_limit);
  int t = file->find_tag(tag);
  if (t < 0) throw std::runtime_error(cdx.string() + ": no tag " + tag);
  file->check(file->tags()[static_cast<std::size_t>(t)], CdxTag::pad_for(type));
  TagCursor cursor(*file, t, type);
  Entries out;
  // Record number 0 marks the end of the walk, so an empty tag gives an empty list.
  for (std::uint32_t r = cursor.first(); r != 0; r = cursor.next())
    out.emplace_back(std::string(cursor.key()), r);
  return out;
}

std::vector<std::string> tag_names(const std::filesystem::path& cdx) {
  auto file = CdxFile::open(cdx.string());
  std::vector<std::string> names;
  for (const auto& t : file->tags()) names.push_back(t.name);
  return names;
}

std::vector<std::string> perl_dump(const std::filesystem::path& cdx, const std::string& tag,
                                   const std::string& type, bool* available) {
  static const char* program = "/usr/bin/index_dump";
  bool present = ::access("/usr/bin/perl", X_OK) == 0 && ::access(program, R_OK) == 0;
  if (available) *available = present;
  std::vector<std::string> lines;
  if (!present) return lines;
  // An empty tag leaves no argument behind, which asks for the tag names. Error output joins the
  // lines, so a failing run shows up as a mismatch.
  std::string cmd = std::string("/usr/bin/perl ") + program + " --type=" + type + " '" +
                    cdx.string() + "' " + tag + " 2>&1";
  FILE* pipe = ::popen(cmd.c_str(), "r");
  if (!pipe) return lines;
  std::string all;
  char buf[65536];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) all.append(buf, n);
  ::pclose(pipe);
  std::size_t at = 0;
  // A final newline adds no empty line: "A 1\nB 2\n" gives two lines.
  while (at < all.size()) {
    std::size_t end = all.find('\n', at);
    if (end == std::string::npos) end = all.size();
    lines.push_back(all.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

std::string perl_line(const Entry& entry, KeyType type) {
  std::string key;
  if (type == KeyType::character) {
    key = entry.first;
    while (!key.empty() && key.back() == ' ') key.pop_back();
  } else {
    Value v = decode_key(entry.first, type);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g",
                  type == KeyType::date ? static_cast<double>(v.day) : v.number);
    key = buf;
  }
  return key + " " + std::to_string(entry.second);
}

Entries sorted(Entries entries) {
  std::sort(entries.begin(), entries.end());
  return entries;
}

std::string text_key(const std::string& text, int length) {
  std::string key;
  encode_key(Value::of_text(text), KeyType::character, length, key);
  return key;
}

std::string number_key(double value) {
  std::string key;
  encode_key(Value::of_number(value, 12, 2), KeyType::numeric, 8, key);
  return key;
}

std::string date_key(std::int32_t day) {
  std::string key;
  encode_key(Value::of_date(day), KeyType::date, 8, key);
  return key;
}

}  // namespace kaveld::testing
