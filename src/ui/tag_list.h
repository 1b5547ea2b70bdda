// The tag list of the record-tagging browser (TAGIT) and the tag test IS_IT_TAG that
// label lines and conditions call in expressions.
//
// The list has a fixed number of slots, the most records that may be tagged. Tagged
// record numbers stand at its front, newest first; the other slots are empty. Tagging
// puts a record in front (the others move down a slot); untagging takes it out (the ones
// after it move up and the last slot becomes empty).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "platform/expr/expression.h"

namespace kaveld::ui {

class TagList {
 public:
  // A list of `size` empty slots.
  explicit TagList(std::size_t size) : slots_(size) {}

  std::size_t size() const { return slots_.size(); }
  std::size_t count() const { return count_; }
  bool full() const { return count_ == slots_.size(); }
  std::span<const std::optional<std::uint32_t>> slots() const { return slots_; }

  // IS_IT_TAG: whether the record is in the list.
  bool is_it_tag(std::uint32_t recno) const;
  // Puts the record in front; false (and nothing changes) when it is tagged already or
  // the list is full.
  bool tag(std::uint32_t recno);
  // Takes the record out; false when it was not tagged.
  bool untag(std::uint32_t recno);

 private:
  std::vector<std::optional<std::uint32_t>> slots_;
  std::size_t count_ = 0;
};

// While it lives, IS_IT_TAG in expressions compiled against `context` answers from `list`
// (both must outlive it); afterwards the test installed before comes back. Scopes nest.
class ScopedTagTest {
 public:
  ScopedTagTest(platform::ExprContext& context, const TagList& list);
  ~ScopedTagTest();
  ScopedTagTest(const ScopedTagTest&) = delete;
  ScopedTagTest& operator=(const ScopedTagTest&) = delete;

 private:
  platform::ExprContext& context_;
  std::function<bool(std::uint32_t)> previous_;
};

}  // namespace kaveld::ui
