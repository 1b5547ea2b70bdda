// Helpers of the index-writing tests: reading a written tag back with the project's own
// reader and with the independent reader of libdbd-xbase-perl (its index_dump program),
// and key streams from lists.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/index/cdx_writer.h"
#include "platform/index/key_encoding.h"

namespace kaveld::testing {

using Entry = std::pair<std::string, std::uint32_t>;  // stored key, record number
using Entries = std::vector<Entry>;

// A tag's keys from a list already in stored order.
class ListKeys : public platform::KeySource {
 public:
  explicit ListKeys(const Entries& entries) : entries_(entries) {}
  bool next(std::string_view& key, std::uint32_t& recno) override;

 private:
  const Entries& entries_;
  std::size_t at_ = 0;
};

// The tag's entries walked with the project's reader, after its full structural check
// (separators, sibling links, depth, free-space counts, masks and widths).
Entries read_tag(const std::filesystem::path& cdx, const std::string& tag, platform::KeyType type,
                 std::optional<std::uint32_t> record_limit = std::nullopt);
// The tags' names in creation order, as the project's reader lists them.
std::vector<std::string> tag_names(const std::filesystem::path& cdx);

// The independent reader: index_dump's lines ("KEY RECNO") for the tag, or the tag names
// with no tag. `type` is index_dump's: "char" or "num" (dates come out as day numbers).
// Empty and `available` false when the program is not installed.
std::vector<std::string> perl_dump(const std::filesystem::path& cdx, const std::string& tag,
                                   const std::string& type, bool* available = nullptr);
// What index_dump shows for a stored entry: character keys without trailing blanks,
// numeric and date keys as the number (dates: the day number).
std::string perl_line(const Entry& entry, platform::KeyType type);

// Entries sorted as a tag stores them: key bytes unsigned, then record number.
Entries sorted(Entries entries);

std::string text_key(const std::string& text, int length);
std::string number_key(double value);
std::string date_key(std::int32_t day);

}  // namespace kaveld::testing
