// The pick list ACHOICE: items in a window, a highlight bar that moves over the
// selectable ones, scrolling, paging and first-letter search, and an optional user
// function that sees the list's state and decides how it goes on.
//
// The list ends at the first empty item. Items are drawn in the standard colour, cut or
// padded to the window's width, the highlight in the enhanced colour, items that cannot
// be selected in the unselected (fifth) pair; the highlight skips them. There is no wrap
// at either end of the list; a user function makes one by queueing Ctrl+PgDn when told
// of the top and Ctrl+PgUp when told of the bottom.
//
// Keys without a user function: Up and Down one item; Home and End, Ctrl+PgUp and
// Ctrl+PgDn the first and last item; Ctrl+Home and Ctrl+End the first and last item in
// the window; PgUp and PgDn a page; Enter selects; Escape, Left and Right end without a
// choice; a character moves to the next item starting with it (letters compared in upper
// case; the search wraps). With a user function the list itself handles only Up, Down,
// Ctrl+Home, Ctrl+End, PgUp, PgDn, Ctrl+PgUp and Ctrl+PgDn; every other key is passed
// to the function as an exception, to be read with LASTKEY().
//
// The user function is called with the mode, the current element (from 1) and the
// highlight's row in the window (from 0): idle whenever no key waits (before the list
// waits for one), top or bottom when a move past the first or last selectable item was
// tried (Up or PgUp, Down or PgDn), exception for a key it does not handle, and no_item
// when no item can be selected; then the list waits for a key (hot keys run) and asks
// again. Its answer: abort (the list returns 0), select (returns the current element),
// go on, or go to the next item starting with LASTKEY(). Without a user function a
// list with nothing selectable returns 0 at once.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/screen/console.h"

namespace kaveld::platform {

enum class AchoiceMode { idle = 0, top = 1, bottom = 2, exception = 3, no_item = 4 };
enum class AchoiceAnswer { abort = 0, select = 1, go_on = 2, go_to = 3 };

using AchoiceFunction = std::function<AchoiceAnswer(AchoiceMode mode, int element, int row)>;

// ACHOICE(top, left, bottom, right, items, selectable, userFunction, initial, windowRow):
// the chosen element (from 1), 0 when the list ended without a choice or is empty.
// `selectable` runs parallel to the items (items past its end can be selected); `initial`
// is the element highlighted first (an unselectable or missing one gives the first
// selectable element); `window_row` puts it on that row of the window (from 0); by
// default it stands as near the top as it can without leaving rows blank at the bottom.
int achoice(Console& console, int top, int left, int bottom, int right,
            const std::vector<std::string>& items, const std::vector<bool>& selectable = {},
            const AchoiceFunction& function = {}, int initial = 1, int window_row = -1,
            std::string_view procedure = "ACHOICE");

}  // namespace kaveld::platform
