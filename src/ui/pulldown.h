// PULLDN: a menu bar of up to ten titles with a drop-down list under the current one, as
// the label workbench shows its menus.
//
// A menu is one text: its title, then its items, the parts separated by ":"; its items
// end at the first empty part (99 at most). A menu with no items ("Quit") is chosen as a
// whole. The answer is menu + item / 100 rounded to two decimals (1.01 the first item of
// the first menu, 4.01 an item-less fourth menu), 0 for Escape.
//
// Layout: the titles stand on one row, gap = (77 - the titles' total length) / (menus + 1)
// apart (truncated), the first at column gap + 1; on the bar's top row, or on the row below
// it inside a framed three-row bar. A drop-down starts on the row under the titles at its
// title's column, moved left when it would reach past column 78; it is as wide as its
// longest item plus the frame and a blank, and at most 20 items deep (longer lists scroll).
// The current title's first character is highlighted. The menu saves and restores what it
// draws over: the bar's three rows and each drop-down with a cell around it.
//
// Keys in a drop-down: Up on the first item goes to the last and Down on the last to the
// first; Enter chooses; Escape answers 0; Right and Left open the next and the previous
// menu (round the ends). A letter that begins an item of the current menu moves to the
// next such item and chooses it; otherwise a letter that begins a title opens that menu.
// An item-less menu waits for one key: Enter chooses it; its own letter answers
// menu + 3 / 100 and leaves an Enter in the keyboard buffer, so that the label workbench,
// which calls the menu again with that answer, gets menu + 1 / 100 from the waiting key.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "ui/toolkit.h"

namespace kaveld::ui {

// The box settings (BOXDATA). The defaults are those the menu takes when none are given.
struct PulldownBox {
  bool bar = true;                        // a framed three-row bar behind the titles
  std::optional<std::string> bar_color;   // the bar and titles; none: the current colour
  std::optional<std::string> list_color;  // the drop-downs; none: the current colour
  std::optional<std::string> frame;       // of the bar and drop-downs; none: c_frame
  int shadow_position = shadow::none;     // of the drop-downs
  int shadow_attr = 0;                    // of the drop-downs
  int top = 0;                            // the bar's top row
};

// The most menus a bar holds; texts after them are left out.
inline constexpr std::size_t pulldown_max_menus = 10;

// PULLDN(OPTION_CNT, STRINGS [, BOXDATA [, COLUMNS]]): opens menu int(option_cnt) (at
// least 1, at most the last) on item fraction * 100 (rounded, at least 1) and returns the
// answer. `columns` gives the title columns; menus past its end are placed after the one
// before, as computed columns are. The colour setting and the screen are left as they
// were, the cursor shown. No menu: 0 at once.
double pulldn(Toolkit& toolkit, double option_cnt, std::span<const std::string> strings,
              const PulldownBox& box = {}, std::span<const int> columns = {});

}  // namespace kaveld::ui
