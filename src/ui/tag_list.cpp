/*
 * Keeps record numbers packed at the front of a fixed-length vector, count_ ending the used part,
 * and lends the lookup to an expression context for a scope's lifetime.
 */
#include "ui/tag_list.h"

#include <algorithm>
#include <utility>

namespace kaveld::ui {

bool TagList::is_it_tag(std::uint32_t recno) const {
  const auto used = slots_.begin() + static_cast<std::ptrdiff_t>(count_);
  return std::find(slots_.begin(), used, recno) != used;
}

bool TagList::tag(std::uint32_t recno) {
  if (full() || is_it_tag(recno)) return false;
  std::shift_right(slots_.begin(), slots_.end(), 1);
  slots_.front() = recno;
  ++count_;
  return true;
}

bool TagList::untag(std::uint32_t recno) {
  const auto used = slots_.begin() + static_cast<std::ptrdiff_t>(count_);
  const auto at = std::find(slots_.begin(), used, recno);
  if (at == used) return false;
  std::shift_left(at, slots_.end(), 1);
  // The shift leaves the last slot as it was: a full 9, 7, 4 without 7 reads 9, 4, 4 until this
  // reset.
  slots_.back().reset();
  --count_;
  return true;
}

ScopedTagTest::ScopedTagTest(platform::ExprContext& context, const TagList& list)
    : context_(context), previous_(std::exchange(context.is_it_tag, [&list](std::uint32_t recno) {
        // The list is captured by reference, so records tagged later are seen too.
        return list.is_it_tag(recno);
      })) {}

ScopedTagTest::~ScopedTagTest() {
  context_.is_it_tag = std::move(previous_);
}

}  // namespace kaveld::ui
