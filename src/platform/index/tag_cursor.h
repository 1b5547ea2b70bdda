// An ordered walk over one tag of a compound index: the RecordOrder a work area follows
// when the tag is its controlling order, plus the seek of the xBase SEEK command.
//
// The cursor stands on one entry of the tag, or on nothing. Running off either end leaves
// it before the first or after the last entry, from where a move back returns to the
// end it left; after position_at() found no entry for a record it stands on nothing and
// only first(), last(), seek() or position_at() place it again.
//
// Descending tags are walked from the greatest stored key to the smallest (no descending
// tag made by another tool has been examined; see the note on the format).
//
// Every move checks what it reads (see cdx_file.h): leaves linked among leaves, sibling
// links that agree both ways, keys that keep increasing. A run of moves in one direction
// longer than the file has blocks means the links loop, and raises IndexError.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/index/cdx_file.h"
#include "platform/index/key_encoding.h"
#include "platform/tables/record_order.h"

namespace kaveld::platform {

// The key a record has in the tag, in stored form (key_length bytes, with the nullable
// marker when the tag has one), for position_at(); false when the tag does not hold the
// record (its FOR condition is false).
using RecordKeyFn = std::function<bool(std::uint32_t recno, std::string& key)>;

class TagCursor : public RecordOrder {
 public:
  // `tag` is an index into file.tags(); the file must outlive the cursor.
  TagCursor(CdxFile& file, int tag, KeyType type, RecordKeyFn key_of = nullptr);

  std::uint32_t first() override;
  std::uint32_t last() override;
  std::uint32_t next() override;
  std::uint32_t prior() override;
  void position_at(std::uint32_t recno) override;
  // A fault met while looking ahead ends the list: the walk itself reports it when it
  // gets there.
  std::size_t upcoming(std::uint32_t* out, std::size_t max) override;

  // Stands on the first entry, in the tag's order, whose stored key begins with `key`
  // (`key` at most key_length bytes; all of them for an exact match) and returns true.
  // Otherwise returns false, standing on the first entry after where such a key would be
  // (what a soft seek keeps) or after the last entry.
  bool seek(std::string_view key);

  std::uint32_t recno() const;   // the entry's record number, 0 when on no entry
  std::string_view key() const;  // the entry's stored key, empty when on no entry
  const CdxTag& tag() const { return file_.tags()[static_cast<std::size_t>(tag_)]; }
  KeyType key_type() const { return type_; }

 private:
  enum class State { entry, nothing, before_first, after_last };
  enum class Direction { none, right, left };

  // Physical (stored order) positioning.
  bool to_first_stored();
  bool to_last_stored();
  bool step_right();
  bool step_left();
  // Stands on the first stored entry for which `at_or_after` holds (it must hold for a
  // suffix of the stored order); false with state after_last when there is none.
  template <typename Pred>
  bool descend(const Pred& at_or_after);
  std::shared_ptr<const CdxNode> sibling(const CdxNode& from, Direction direction);
  const std::shared_ptr<const CdxNode>& root();
  void begin_walk();
  std::uint32_t settle(bool on_entry, State otherwise);
  bool seek_from_root(std::string_view key);
  // upcoming() of a descending tag, by next() and back.
  std::size_t upcoming_by_walking(std::uint32_t* out, std::size_t max);

  CdxFile& file_;
  int tag_;
  KeyType type_;
  char pad_;
  RecordKeyFn key_of_;
  std::shared_ptr<const CdxNode> root_;
  std::shared_ptr<const CdxNode> leaf_;
  int index_ = 0;
  State state_ = State::nothing;
  Direction direction_ = Direction::none;
  std::uint32_t run_ = 0;  // leaf changes in the current direction
  // Where the last seek left the cursor, and what it found.
  bool sought_valid_ = false;
  std::string sought_;
  bool sought_found_ = false;
  State sought_state_ = State::nothing;
  const CdxNode* sought_leaf_ = nullptr;
  int sought_index_ = 0;
};

}  // namespace kaveld::platform
