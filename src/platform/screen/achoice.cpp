#include "platform/screen/achoice.h"

#include <algorithm>

#include "platform/base/text.h"
#include "platform/screen/get_picture.h"
#include "platform/screen/keys.h"

namespace kaveld::platform {

namespace {

class PickList {
 public:
  PickList(Console& console, int top, int left, int bottom, int right,
           const std::vector<std::string>& items, const std::vector<bool>& selectable,
           const AchoiceFunction& function, std::string_view procedure)
      : console_(console),
        top_(top),
        left_(left),
        height_(std::max(1, bottom - top + 1)),
        width_(std::max(1, right - left + 1)),
        items_(items),
        selectable_(selectable),
        function_(function),
        procedure_(procedure) {
    // Items "A", "B", "", "C" give a count of 2. Every index below count_ therefore names a
    // non-empty text, which next_starting_with() relies on when it reads the first character.
    while (count_ < static_cast<int>(items_.size()) &&
           !items_[static_cast<std::size_t>(count_)].empty())
      ++count_;
  }

  int run(int initial, int window_row);

 private:
  bool can_select(int i) const {
    return i >= static_cast<int>(selectable_.size()) || selectable_[static_cast<std::size_t>(i)];
  }
  // The nearest selectable item from `from` in the direction, or -1.
  int selectable_from(int from, int step) const {
    // A start outside the list, such as count_ or -1, falls straight through to -1.
    for (int i = from; i >= 0 && i < count_; i += step)
      if (can_select(i)) return i;
    return -1;
  }
  int first_selectable() const { return selectable_from(0, 1); }
  int last_selectable() const { return selectable_from(count_ - 1, -1); }
  // The selectable item at or after `at` (at or before when going back), or the nearest
  // one the other way.
  int settle(int at, int step) const {
    // With only items 0 and 4 of five selectable, settle(2, 1) gives 4 and settle(2, -1) gives 0;
    // -1 comes back only when nothing can be selected.
    int found = selectable_from(at, step);
    return found >= 0 ? found : selectable_from(at, -step);
  }
  // The next selectable item after the current one whose first character is `key`.
  int next_starting_with(int key) const;

  void move_to(int index);
  void page(int step);
  void draw();
  // The user function's answer, or -1 to go on; the list's result otherwise.
  int answer(AchoiceMode mode);

  Console& console_;
  const int top_;
  const int left_;
  const int height_;
  const int width_;
  const std::vector<std::string>& items_;
  const std::vector<bool>& selectable_;
  const AchoiceFunction& function_;
  std::string_view procedure_;
  int count_ = 0;
  int current_ = 0;
  // Index of the item in the window's top row; current_ lies from here to height_ - 1 further
  // whenever the list is drawn.
  int first_shown_ = 0;
  // Set once by run(); while false, draw() shows no highlight.
  bool any_selectable_ = false;
};

int PickList::next_starting_with(int key) const {
  if (key < keys::space || key > 255) return -1;
  const char wanted = platform::upper(static_cast<char>(key));
  for (int k = 1; k <= count_; ++k) {
    const int i = (current_ + k) % count_;
    if (can_select(i) && platform::upper(items_[static_cast<std::size_t>(i)][0]) == wanted)
      return i;
  }
  return -1;
}

// Callers pass search results straight in, so -1 leaves the list as it is. The window scrolls no
// further than needed: height 5, first_shown_ 0 and index 7 give first_shown_ 3.
void PickList::move_to(int index) {
  if (index < 0) return;
  current_ = index;
  if (current_ < first_shown_) first_shown_ = current_;
  if (current_ >= first_shown_ + height_) first_shown_ = current_ - height_ + 1;
  draw();
}

// Moves window and highlight by the same amount, so the highlight keeps its row unless an end or
// an unselectable item intervenes: 20 items, height 5, current_ 2 and first_shown_ 0 become 7 and
// 5. The list must not be empty, or the clamp to count_ - 1 would have its bounds reversed; run()
// returns early for that case.
void PickList::page(int step) {
  const int last_top = std::max(0, count_ - height_);
  const int target = std::clamp(current_ + step * height_, 0, count_ - 1);
  first_shown_ = std::clamp(first_shown_ + step * height_, 0, last_top);
  move_to(settle(target, step));
}

void PickList::draw() {
  Screen& screen = console_.screen();
  const std::uint8_t standard = console_.standard_attr();
  const std::uint8_t enhanced = console_.enhanced_attr();
  const std::uint8_t unselected = console_.colors().attr(ColorSetting::unselected);
  for (int row = 0; row < height_; ++row) {
    // Rows beyond the last item are still written, as blanks, so that nothing older shows through.
    const int i = first_shown_ + row;
    std::string text;
    std::uint8_t attr = standard;
    if (i < count_) {
      text = items_[static_cast<std::size_t>(i)].substr(0, static_cast<std::size_t>(width_));
      if (!can_select(i))
        attr = unselected;
      else if (i == current_ && any_selectable_)
        attr = enhanced;
    }
    text.resize(static_cast<std::size_t>(width_), ' ');
    screen.write(top_ + row, left_, text, attr);
  }
  // The cursor follows the highlight, to the first column of its row.
  console_.setpos(top_ + current_ - first_shown_, left_);
}

int PickList::answer(AchoiceMode mode) {
  const AchoiceAnswer said = function_(mode, current_ + 1, current_ - first_shown_);
  switch (said) {
    case AchoiceAnswer::abort:
      return 0;
    case AchoiceAnswer::select:
      return any_selectable_ ? current_ + 1 : 0;
    case AchoiceAnswer::go_to:
      // Without a match the search gives -1, which move_to() ignores, and the list goes on.
      move_to(next_starting_with(console_.keyboard().lastkey()));
      return -1;
    case AchoiceAnswer::go_on:
      break;
  }
  return -1;
}

int PickList::run(int initial, int window_row) {
  if (count_ == 0) return 0;
  Keyboard& keyboard = console_.keyboard();
  const int wanted = initial - 1;
  any_selectable_ = first_selectable() >= 0;
  if (wanted >= 0 && wanted < count_ && can_select(wanted))
    current_ = wanted;
  else
    current_ = any_selectable_ ? first_selectable() : std::clamp(wanted, 0, count_ - 1);
  // A requested row is cut to the window's last one, and an item too near the start stands higher:
  // item index 1 with row 3 ends up on row 1. By default, 20 items in 5 rows with index 17 start
  // at 15, and with index 3 at 3.
  if (window_row >= 0)
    first_shown_ = std::max(0, current_ - std::min(window_row, height_ - 1));
  else
    first_shown_ = std::min(current_, std::max(0, count_ - height_));
  draw();

  if (!any_selectable_) {
    if (!function_) return 0;
    for (;;) {
      // Here select also yields 0, as there is nothing to choose, and go_to merely waits for the
      // next key like go_on.
      const AchoiceAnswer said =
          function_(AchoiceMode::no_item, current_ + 1, current_ - first_shown_);
      if (said == AchoiceAnswer::abort || said == AchoiceAnswer::select) return 0;
      keyboard.wait_key(procedure_, {});
    }
  }

  for (;;) {
    // Keys already queued are worked off before the function hears of idle, so a function that
    // queues a key has it handled first.
    if (function_ && keyboard.nextkey() == 0) {
      const int result = answer(AchoiceMode::idle);
      if (result >= 0) return result;
    }
    const int key = keyboard.wait_key(procedure_, {});
    const int first = first_selectable();
    const int last = last_selectable();
    int result = -1;
    switch (key) {
      case keys::up:
        if (current_ == first) {
          if (function_) result = answer(AchoiceMode::top);
        } else {
          move_to(selectable_from(current_ - 1, -1));
        }
        break;
      case keys::down:
        if (current_ == last) {
          if (function_) result = answer(AchoiceMode::bottom);
        } else {
          move_to(selectable_from(current_ + 1, 1));
        }
        break;
      case keys::pgup:
        // Top is reported only from the first selectable item; from elsewhere on the first page,
        // page() clamps and moves the highlight there.
        if (current_ == first) {
          if (function_) result = answer(AchoiceMode::top);
        } else {
          page(-1);
        }
        break;
      case keys::pgdn:
        if (current_ == last) {
          if (function_) result = answer(AchoiceMode::bottom);
        } else {
          page(1);
        }
        break;
      case keys::ctrl_pgup:
        move_to(first);
        break;
      case keys::ctrl_pgdn:
        move_to(last);
        break;
      case keys::ctrl_home:
        move_to(settle(first_shown_, 1));
        break;
      case keys::ctrl_end:
        // The count limits the start for a list shorter than its window: 4 items in 10 rows start
        // from index 3.
        move_to(settle(std::min(first_shown_ + height_, count_) - 1, -1));
        break;
      default:
        // This comes before the inner switch, so with a function even Enter, Escape, Home and End
        // are left to its answer.
        if (function_) {
          result = answer(AchoiceMode::exception);
          break;
        }
        switch (key) {
          case keys::home:
            move_to(first);
            break;
          case keys::end:
            move_to(last);
            break;
          case keys::enter:
            return current_ + 1;
          case keys::escape:
          case keys::left:
          case keys::right:
            return 0;
          default:
            move_to(next_starting_with(key));
            break;
        }
        break;
    }
    // 0 ends the list as well; only -1 keeps the loop running.
    if (result >= 0) return result;
  }
}

}  // namespace

int achoice(Console& console, int top, int left, int bottom, int right,
            const std::vector<std::string>& items, const std::vector<bool>& selectable,
            const AchoiceFunction& function, int initial, int window_row,
            std::string_view procedure) {
  // The list keeps references to the items, flags and function, so it must not outlive this call.
  PickList list(console, top, left, bottom, right, items, selectable, function, procedure);
  return list.run(initial, window_row);
}

}  // namespace kaveld::platform
