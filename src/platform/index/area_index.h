// The compound index of a table in a work area, and the xBase index services over it.
//
// A table's index is the .CDX beside it with its base name (any letter case); it opens
// with the table, in natural order. Making a tag the controlling order compiles its key
// and FOR texts in our expression language against the table's area and works out the
// key type from the key's type and the stored key length; a tag that cannot be followed
// (text that does not compile or evaluate, a key type or collation this program cannot
// compare) is refused then, with a message for the caller. A record's key is evaluated
// only to find the record's entry after the area moved by other means (GOTO): walking and
// seeking use the stored keys.
//
// The services act on the current work area, as the xBase functions do.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/status.h"
#include "platform/expr/expression.h"
#include "platform/index/cdx_file.h"
#include "platform/index/tag_cursor.h"
#include "platform/tables/record_order.h"
#include "platform/tables/work_areas.h"

namespace kaveld::platform {

class AreaIndex final : public AttachedIndex {
 public:
  // Opens the index at `path` for `table` (which the area holds); IndexError when the file
  // cannot be read or is damaged.
  AreaIndex(Table& table, ExprContext& context, const std::string& path);
  ~AreaIndex() override;

  RecordOrder* controlling() override { return cursor_.get(); }
  TagCursor* cursor() { return cursor_.get(); }
  const CdxFile& file() const { return *file_; }
  int order() const { return order_; }  // 0: natural order; n: the n-th tag
  const CdxTag* controlling_tag() const;

  // Makes the n-th tag (0: none) or the named one the controlling order; on failure the
  // order in force stays.
  Status set_order(int n);
  Status set_order(std::string_view name);

  // The search key for `value` in the controlling tag: a prefix for text, the whole key
  // otherwise. `exact_possible` is false when no key can equal the value (a fraction
  // sought among integer keys), so only a soft seek may stand on what it reaches.
  bool search_key(const Value& value, std::string& key, bool& exact_possible,
                  std::string& problem) const;

 private:
  struct Compiled;
  bool record_key(std::uint32_t recno, std::string& key);

  Table& table_;
  ExprContext& context_;
  std::unique_ptr<CdxFile> file_;
  int order_ = 0;
  std::unique_ptr<Compiled> compiled_;
  std::unique_ptr<TagCursor> cursor_;
};

// Installs the opener that attaches each table's compound index when its table opens.
void install_index_support(WorkAreas& areas, ExprContext& context);

// INDEXEXT()
std::string indexext();

// DBSETINDEX: opens the index file `path` (found in any letter case) for the current
// area in place of the one it had, in natural order.
Status dbsetindex(ExprContext& context, const std::string& path);
// DBCLEARIND: closes the current area's index; natural order.
void dbclearind(WorkAreas& areas);
// INDEXORD(): the controlling tag's number, 0 for natural order.
int indexord(WorkAreas& areas);
// INDEXKEY(n): the key text of the n-th tag, of the controlling one for 0; "" when none.
std::string indexkey(WorkAreas& areas, int n);
// DBSETORDER: 0 natural order, n the n-th tag in creation order, or a tag by name. The
// area keeps its record.
Status dbsetorder(WorkAreas& areas, int n);
Status dbsetorder(WorkAreas& areas, std::string_view name);
// IX_TAGCOUN(): the number of tags of the current area's index (0 without one).
int ix_tagcoun(WorkAreas& areas);
// IX_TAGINFO(): name, key text and FOR text of every tag, in creation order.
struct TagInfo {
  std::string name;
  std::string key;
  std::string filter;
};
std::vector<TagInfo> ix_taginfo(WorkAreas& areas);
// IX_INDEXNA(): the index file's name (without its folder), "" without one.
std::string ix_indexna(WorkAreas& areas);
// DBSEEK: in the controlling order, the first key equal to `value` (text: the first key
// that begins with it). Found: stands there, FOUND() true. Not found: end of file, or
// with soft seek (`soft`, or Settings::softseek when not given) the next larger key.
// Without a controlling order nothing happens. A value that cannot be a key of the tag
// finds nothing; `problem` (when given) says why.
bool dbseek(WorkAreas& areas, const Value& value, std::optional<bool> soft = std::nullopt,
            std::string* problem = nullptr);

}  // namespace kaveld::platform
