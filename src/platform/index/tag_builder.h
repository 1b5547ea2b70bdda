// Creating and deleting the tags of a table's own compound index, the .CDX with the
// table's base name beside it (found in any letter case; a new one takes the case of the
// table's name: CUSTOMER.DBF gets CUSTOMER.CDX, orders.dbf gets orders.cdx).
//
// dbcreatein (DBCREATEIN, with the creation options of IX_SETOPTI in TagOptions) builds a
// tag from a key text and an optional FOR text; ix_killtag (IX_KILLTAG) deletes one. The
// table must be open exclusively for reading and writing in the given work area. Key and
// FOR texts compile against that area; the key is evaluated for every record in natural
// order, deleted records included, and only records for which the FOR text is true are
// entered. Tags made here are ascending and not unique.
//
// Both write a whole new index beside the old one and rename it over it (see
// replacement_file.h): the other tags are copied key for key from the old file, a tag of
// the same name is replaced (and becomes the last in creation order, as deleting and
// creating it would make it), and a failure at any point leaves the old index as it was.
// After the rename the table's header gets the structural-index flag, and the area's
// index is opened again from the new file (in natural order; tag numbers may have moved).
// Deleting the last tag removes the file and clears the flag.
//
// A tag of the old file is copied only when its key text compiles here: the key's type
// decides the pad byte its stored keys leave out. Otherwise, or when the old file is
// damaged, nothing changes and the result says why. A tag is copied only whole: one
// whose tree and leaves disagree, or that names records past the table's last, stops the
// change (the operator can make that tag again under its name, which replaces it).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "platform/base/status.h"
#include "platform/expr/expression.h"
#include "platform/index/key_sorter.h"
#include "platform/index/replacement_file.h"

namespace kaveld::platform {

enum class TagStatus {
  ok,
  no_table,       // nothing open in the work area
  not_exclusive,  // the table is shared or read-only
  bad_name,       // not 1..10 letters, digits or "_" starting with a letter
  bad_key,        // the key text does not compile, fails, or cannot be a key
  bad_for,        // the FOR text does not compile, fails, or is not logical
  no_such_tag,    // ix_killtag: the index has no tag of that name
  failed,         // a file could not be read or written (message names it)
};

// Ok with what was made, or a failure whose file is the index file, the table, or the
// text at fault ("index key \"NAME+\"", "FOR condition ...") and its problem.
struct TagResult : Status {
  TagStatus status = TagStatus::ok;
  std::string index_path;
  std::string tag_name;    // upper case
  std::uint64_t keys = 0;  // keys in the new tag
};

// The creation options of the next tag (what IX_SETOPTI sets): a tag in the table's own
// compound index, with or without a condition.
struct TagOptions {
  std::string for_text;  // empty: every record
  std::size_t sort_budget = default_sort_budget;
  // Told how far the reading of the records has come (records read, of all), every
  // progress_step records and once at the end, so that a dialogue can show a long build
  // moving. Called between records: it must not move the work area.
  std::function<void(std::uint32_t done, std::uint32_t total)> progress;
  std::uint32_t progress_step = 1u << 14;
  // Tests only: called before each write, sync and rename of the new index file.
  ReplaceFaultHook fault_hook;
};

// The compound index of the table at `table_path`: the existing file of that base name
// with the extension .CDX in any letter case, else the name such a file gets.
std::filesystem::path index_path_for(const std::filesystem::path& table_path);

// Tag names are 1 to 10 letters, digits and "_", starting with a letter; upper-cased.
// Blanks around the name are dropped. False (and `out` untouched) for any other name.
bool normal_tag_name(std::string_view name, std::string& out);

TagResult dbcreatein(ExprContext& context, int area, std::string_view tag_name,
                     std::string_view key_text, const TagOptions& options = {});

TagResult ix_killtag(ExprContext& context, int area, std::string_view tag_name,
                     const ReplaceFaultHook& fault_hook = nullptr);

}  // namespace kaveld::platform
