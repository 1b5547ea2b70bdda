#include "platform/index/tag_cursor.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/base/file_error.h"
#include "platform/index/cdx_format.h"

namespace kaveld::platform {

namespace {

// No tree over 2^32 records is deeper than this, whatever its key length.
constexpr std::uint32_t max_depth = 64;

// The first eight bytes at p as a number that orders as the bytes do.
std::uint64_t load_ordered(const char* p) {
  std::uint64_t v;
  std::memcpy(&v, p, 8);
  if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap64(v);
  return v;
}

// The text a seek looks for, compared with a stored key over the text's length as
// compare_bytes does, its first eight bytes with one load of the key (node keys can be
// read eight bytes at a time: see CdxNode::key_slack).
class SoughtText {
 public:
  explicit SoughtText(std::string_view text) : text_(text) {
    const std::size_t head = std::min<std::size_t>(text.size(), 8);
    char bytes[8] = {};
    std::memcpy(bytes, text.data(), head);
    mask_ = head == 0 ? 0 : ~std::uint64_t{0} << (8 * (8 - head));
    head_ = load_ordered(bytes) & mask_;
  }
  int compare(const char* key) const {
    const std::uint64_t k = load_ordered(key) & mask_;
    if (k != head_) return k < head_ ? -1 : 1;
    return text_.size() <= 8 ? 0 : compare_bytes(key + 8, text_.data() + 8, text_.size() - 8);
  }

 private:
  std::string_view text_;
  std::uint64_t head_ = 0;
  std::uint64_t mask_ = 0;
};

}  // namespace

TagCursor::TagCursor(CdxFile& file, int tag, KeyType type, RecordKeyFn key_of)
    : file_(file),
      tag_(tag),
      type_(type),
      pad_(CdxTag::pad_for(type)),
      key_of_(std::move(key_of)) {}

// Every descent starts at the root: the cursor keeps it rather than look it up each time.
const std::shared_ptr<const CdxNode>& TagCursor::root() {
  if (!root_) root_ = file_.node(tag(), tag().root, pad_);
  return root_;
}

std::uint32_t TagCursor::recno() const {
  return state_ == State::entry ? leaf_->recno(index_) : 0;
}

std::string_view TagCursor::key() const {
  return state_ == State::entry ? leaf_->key(index_) : std::string_view();
}

void TagCursor::begin_walk() {
  direction_ = Direction::none;
  run_ = 0;
}

std::uint32_t TagCursor::settle(bool on_entry, State otherwise) {
  if (on_entry) {
    state_ = State::entry;
    return recno();
  }
  state_ = otherwise;
  leaf_.reset();
  return 0;
}

std::shared_ptr<const CdxNode> TagCursor::sibling(const CdxNode& from, Direction direction) {
  std::uint32_t link = direction == Direction::right ? from.right : from.left;
  if (link == cdx::no_link) return nullptr;
  if (direction_ != direction) {
    direction_ = direction;
    run_ = 0;
  }
  const CdxTag& t = tag();
  // A walk passes here at every leaf: the messages are made only for a fault.
  const auto at = [&] {
    return "tag " + t.name + ": leaf at offset " + std::to_string(from.offset);
  };
  if (++run_ > file_.block_count()) file_.fail(at() + ": node links loop");
  if (!file_.link_fits(link))
    file_.check_link(link,
                     at() + (direction == Direction::right ? ", right sibling" : ", left sibling"));
  auto n = file_.node(t, link, pad_);
  if (!n->leaf) file_.fail(at() + " links to an interior node as its sibling");
  std::uint32_t back = direction == Direction::right ? n->left : n->right;
  if (back != from.offset)
    file_.fail(at() + " and its sibling at offset " + std::to_string(link) +
               " disagree on their links");
  return n;
}

// Moves to the nearest entry of the next non-empty leaf in `direction`, checking that the
// keys keep their order across the step.
bool TagCursor::step_right() {
  if (index_ + 1 < leaf_->count()) {
    ++index_;
    return true;
  }
  auto current = leaf_;
  bool has_previous = index_ >= 0 && index_ < current->count();
  for (auto from = current;;) {
    auto n = sibling(*from, Direction::right);
    if (!n) return false;
    if (n->count() == 0) {
      from = n;
      continue;
    }
    if (has_previous && !tag().descending &&
        compare_entry(current->key(index_), current->recno(index_), n->key(0), n->recno(0)) >= 0)
      file_.fail("tag " + tag().name + ": keys out of order between the leaves at offsets " +
                 std::to_string(current->offset) + " and " + std::to_string(n->offset));
    leaf_ = n;
    index_ = 0;
    return true;
  }
}

bool TagCursor::step_left() {
  if (index_ > 0) {
    --index_;
    return true;
  }
  auto current = leaf_;
  bool has_previous = index_ >= 0 && index_ < current->count();
  for (auto from = current;;) {
    auto n = sibling(*from, Direction::left);
    if (!n) return false;
    if (n->count() == 0) {
      from = n;
      continue;
    }
    int last = n->count() - 1;
    if (has_previous && !tag().descending &&
        compare_entry(n->key(last), n->recno(last), current->key(index_), current->recno(index_)) >=
            0)
      file_.fail("tag " + tag().name + ": keys out of order between the leaves at offsets " +
                 std::to_string(n->offset) + " and " + std::to_string(current->offset));
    leaf_ = n;
    index_ = last;
    return true;
  }
}

template <typename Pred>
bool TagCursor::descend(const Pred& at_or_after) {
  begin_walk();
  const CdxTag& t = tag();
  std::uint32_t offset = t.root;
  // The cursor holds the root; a node below it is held while it is searched, and its
  // parent while the separator that led to it is compared.
  std::shared_ptr<const CdxNode> held, parent;
  std::string_view separator;
  std::uint32_t separator_recno = 0;
  for (std::uint32_t depth = 0;; ++depth) {
    if (depth >= max_depth || depth >= file_.block_count())
      file_.fail("tag " + t.name + ": node links loop (the tree has no bottom)");
    if (depth > 0) held = file_.node(t, offset, pad_);
    const CdxNode& n = depth == 0 ? *root() : *held;
    int count = n.count();
    if (depth > 0 && count > 0 && !t.descending) {
      int last = count - 1;
      if (compare_entry(n.key(last), n.recno(last), separator, separator_recno) > 0)
        file_.fail("tag " + t.name + ": node at offset " + std::to_string(offset) +
                   " holds keys beyond the entry that leads to it");
    }
    // The search below visits a handful of entries, each depending on the one before:
    // asking for the node's memory at once overlaps the waits.
    const char* data = n.entries.data();
    std::size_t bytes = std::min<std::size_t>(n.entries.size(), 4096);
    for (std::size_t at = 0; at < bytes; at += 64) __builtin_prefetch(data + at);
    int lo = 0, hi = count;
    while (lo < hi) {
      int mid = lo + (hi - lo) / 2;
      if (at_or_after(n.key(mid), n.recno(mid)))
        hi = mid;
      else
        lo = mid + 1;
    }
    if (n.leaf) {
      leaf_ = depth == 0 ? root() : std::move(held);
      if (lo < count) {
        index_ = lo;
        return true;
      }
      // Only a later leaf can hold the entry (the separator above was not this leaf's
      // last key, or this leaf is empty).
      index_ = count - 1;
      while (step_right())
        if (at_or_after(leaf_->key(index_), leaf_->recno(index_))) return true;
      return false;
    }
    if (lo == count) return false;
    separator = n.key(lo);
    separator_recno = n.recno(lo);
    offset = n.child(lo);
    if (depth > 0) parent = std::move(held);
  }
}

bool TagCursor::to_first_stored() {
  return descend([](std::string_view, std::uint32_t) { return true; });
}

bool TagCursor::to_last_stored() {
  begin_walk();
  const CdxTag& t = tag();
  std::uint32_t offset = t.root;
  for (std::uint32_t depth = 0;; ++depth) {
    if (depth >= max_depth || depth >= file_.block_count())
      file_.fail("tag " + t.name + ": node links loop (the tree has no bottom)");
    auto n = depth == 0 ? root() : file_.node(t, offset, pad_);
    if (n->leaf) {
      leaf_ = n;
      index_ = n->count() - 1;
      return n->count() > 0 || step_left();
    }
    offset = n->child(n->count() - 1);
  }
}

std::uint32_t TagCursor::first() {
  bool ok = tag().descending ? to_last_stored() : to_first_stored();
  return settle(ok, State::after_last);
}

std::uint32_t TagCursor::last() {
  bool ok = tag().descending ? to_first_stored() : to_last_stored();
  return settle(ok, State::before_first);
}

std::size_t TagCursor::upcoming(std::uint32_t* out, std::size_t max) {
  if (state_ != State::entry) return 0;
  if (tag().descending) return upcoming_by_walking(out, max);
  // Along the leaves to the right, taking their record numbers; the checks a walk makes
  // between leaves wait for the walk.
  std::shared_ptr<const CdxNode> leaf = leaf_;
  int i = index_ + 1;
  std::size_t n = 0;
  std::uint32_t hops = 0;
  try {
    while (n < max) {
      if (i < leaf->count()) {
        out[n++] = leaf->recno(i++);
        continue;
      }
      if (leaf->right == cdx::no_link || ++hops > file_.block_count()) break;
      if (!file_.link_fits(leaf->right))
        file_.check_link(leaf->right, "tag " + tag().name + ": a leaf's right sibling");
      std::shared_ptr<const CdxNode> right = file_.node(tag(), leaf->right, pad_);
      if (!right->leaf) break;
      leaf = std::move(right);
      i = 0;
    }
  } catch (const FileError&) {
  }
  return n;
}

std::size_t TagCursor::upcoming_by_walking(std::uint32_t* out, std::size_t max) {
  std::shared_ptr<const CdxNode> leaf = leaf_;
  const int index = index_;
  const Direction direction = direction_;
  const std::uint32_t run = run_;
  std::size_t n = 0;
  try {
    for (; n < max; ++n) {
      const std::uint32_t r = next();
      if (r == 0) break;
      out[n] = r;
    }
  } catch (const FileError&) {
  }
  leaf_ = std::move(leaf);
  index_ = index;
  state_ = State::entry;
  direction_ = direction;
  run_ = run;
  return n;
}

std::uint32_t TagCursor::next() {
  switch (state_) {
    case State::entry:
      return settle(tag().descending ? step_left() : step_right(), State::after_last);
    case State::before_first:
      return first();
    case State::after_last:
    case State::nothing:
      break;
  }
  return 0;
}

std::uint32_t TagCursor::prior() {
  switch (state_) {
    case State::entry:
      return settle(tag().descending ? step_right() : step_left(), State::before_first);
    case State::after_last:
      return last();
    case State::before_first:
    case State::nothing:
      break;
  }
  return 0;
}

bool TagCursor::seek(std::string_view key) {
  // A relation seeks the same key for each of a key's records in turn: while the cursor
  // stands where the last seek of that key left it, the answer is the same.
  if (sought_valid_ && key == sought_ && state_ == sought_state_ && leaf_.get() == sought_leaf_ &&
      index_ == sought_index_)
    return sought_found_;
  sought_valid_ = false;
  const bool found = seek_from_root(key);
  sought_.assign(key);
  sought_found_ = found;
  sought_state_ = state_;
  sought_leaf_ = leaf_.get();
  sought_index_ = index_;
  sought_valid_ = true;
  return found;
}

bool TagCursor::seek_from_root(std::string_view key) {
  const std::size_t length = static_cast<std::size_t>(tag().key_length);
  // A search text longer than the keys finds nothing; it sorts after the keys that begin
  // with its first key_length bytes.
  const bool too_long = key.size() > length;
  const SoughtText target(key.substr(0, length));
  auto after = [&](std::string_view k, std::uint32_t) { return target.compare(k.data()) > 0; };
  auto at_or_after = [&](std::string_view k, std::uint32_t) {
    return target.compare(k.data()) >= 0;
  };
  bool ok;
  if (!tag().descending) {
    ok = too_long ? descend(after) : descend(at_or_after);
  } else {
    // The first match in descending order is the last one stored; a miss stands on the
    // greatest smaller key.
    ok = descend(after) ? step_left() : to_last_stored();
  }
  settle(ok, State::after_last);
  return ok && !too_long && target.compare(leaf_->key(index_).data()) == 0;
}

void TagCursor::position_at(std::uint32_t recno) {
  std::string wanted;
  if (!key_of_ || !key_of_(recno, wanted)) {
    settle(false, State::nothing);
    return;
  }
  wanted.resize(static_cast<std::size_t>(tag().key_length), pad_);
  bool ok = descend(
      [&](std::string_view k, std::uint32_t r) { return compare_entry(k, r, wanted, recno) >= 0; });
  settle(ok && leaf_->recno(index_) == recno && leaf_->key(index_) == wanted, State::nothing);
}

}  // namespace kaveld::platform
