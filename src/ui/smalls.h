// SMALLS: the small record picker. The records of a table scroll in a window, each shown
// as the value of an expression; the operator moves a bar over them, or types the start
// of a key to jump there, and the chosen record is left current.
//
// Screen: width = the length of the value for the starting record + 1, at least the
// title's length + 2 (at most 74, so the window fits the screen); L = (79 - width) / 2.
// The window, in the current colour, takes rows 6-17 and columns L - 1 to L + width + 3,
// the title at (6, L); ten records stand in rows 7-16 from column L + 1, each as the first
// `width` characters of its value, the rest of the rows empty past the end of the table.
// The bar over the current record spans columns L + 1 to L + 1 + width in the enhanced
// attribute.
//
// Keys: Up and Down one record, PgUp and PgDn ten, never past the first or the last record
// of the range, the rows scrolling at the window's edges; Home the first record (on the top
// row), End the last (on the bottom row, the nine before it above); Enter ends, first
// putting the text of the `kbd` expression's value for the chosen record into the keyboard
// buffer when `kbd` is given; Escape ends. LASTKEY() tells the caller which.
//
// Incremental search, when the controlling index has a character key: a letter or digit is
// added in upper case to the search text, which is sought with soft seek. No key begins
// with it: the record stays, the search text starts afresh. A key does: that record comes
// to the top row (the nine after it below), and the search text is kept for the next
// letter; but a record before the range's first (or after its last) gives the first (or
// the last) of the range, and the search text starts afresh. Other keys than the moves
// start it afresh too.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "platform/runtime/runtime.h"
#include "ui/toolkit.h"

namespace kaveld::ui {

// The table shown (S_ALIAS): none, the current work area; a text "%table%index", that
// table opened shared and read-only in a free work area for the call (the index, when
// named, being a tag of its compound index or else an index file whose first tag then
// leads); any other text an alias; a number a work area.
using SmallsSource = std::variant<std::monostate, std::string, int>;

// A bound of the range (S_FIRST, S_LAST): none, the first (last) record in index order; a
// key text, sought with soft seek (character keys only; the last bound takes the record
// before where a text that is not found would stand); a record number.
using SmallsBound = std::variant<std::monostate, std::string, std::uint32_t>;

struct SmallsOptions {
  std::string title;    // STITLE
  SmallsSource source;  // S_ALIAS
  std::string kbd;      // S_KBD: an expression text; empty: nothing is queued
  SmallsBound first;    // S_FIRST
  SmallsBound last;     // S_LAST
  // The value of kbd typed as it stands; otherwise queued as KEYBOARD queues a text, a
  // ";" in it as Enter.
  bool kbd_as_typed = false;
};

// SMALLS(SSTRING [, STITLE [, S_ALIAS [, S_KBD [, S_FIRST [, S_LAST]]]]]). The list starts
// on the record current on entry (the range's first when that is at the end of the table
// or outside the range, or when a first bound is given). Returns at once when the source
// names an alias or a work area without a table; a table that cannot be opened, or an
// expression that does not compile, is reported in a message box. At the end the window
// is closed, the cursor shown, a table opened for the call closed and the work area
// selected before selected again. `toolkit` draws on `runtime`'s console.
void smalls(platform::Runtime& runtime, Toolkit& toolkit, std::string_view sstring,
            const SmallsOptions& options = {});

}  // namespace kaveld::ui
