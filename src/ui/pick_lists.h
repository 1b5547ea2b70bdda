// The boxed pick lists: a list of texts in a titled window (MCHOICE), a titled vertical
// light-bar menu (MENU_V), the file picker by wildcard (POPEX) and the field-name picker
// of the current table (MFIELDS).
//
// Each opens its windows with MAKEBOX, hides the cursor while it runs, closes its windows
// in the reverse order and shows the cursor again, so the screen is left as it was found.
// Lists longer than their window scroll inside it (the screen layer's pick list). `toolkit`
// draws on the console of the work areas' runtime where both are given.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/tables/work_areas.h"
#include "ui/toolkit.h"

namespace kaveld::ui {

// MCHOICE(ARRAY, BOXTOP, BOXLEFT, BOXBOT, BOXRIGHT [, TITLE [, ALPH_RET]]): the index
// (from 1) of the chosen element, 0 on Escape or when no slot holds a value (no window is
// opened then). The list is the slots up to the first empty one. The window, in c_popcol,
// runs from `top` to the smaller of `bottom` and (values + top + 1), the title on its top
// border at (top, left + 1). Up on the first element goes to the last and Down on the last
// to the first; a key typed as one of the elements' upper-case first letters moves to the
// next element starting with it, and with `alph_ret` chooses it at once.
int mchoice(Toolkit& toolkit, std::span<const std::optional<std::string>> array, int top, int left,
            int bottom, int right, std::string_view title = {}, bool alph_ret = false);
int mchoice(Toolkit& toolkit, std::span<const std::string> array, int top, int left, int bottom,
            int right, std::string_view title = {}, bool alph_ret = false);

// MENU_V(title, option1, option2 [, ... option15]): the number of the chosen option, 0 on
// Escape, and 0 at once with fewer than two options. Options past the fifteenth are left
// out. W = the longest option; the window, in c_popcol, takes rows 5 to 6 + options and
// columns L = (79 - W) / 2 - 1 (truncated) to L + W + 2; the title is on its top border at
// (5, L + 1), option k at (5 + k, L + 2), as a light-bar menu starting on option 1.
int menu_v(Toolkit& toolkit, std::string_view title, const std::vector<std::string>& options);

// POPEX(pattern [, title]): the chosen name among the files of the current directory
// matching the wildcard pattern (ADIR: upper case, sorted by name); "" on Escape, for an
// empty pattern or when nothing matches (no window then). With n names and h = n / 2
// rounded, the window, in c_popcol, takes rows max(2, 12 - h) to min(22, 12 + h + 1) and
// columns 30-50, "[" + the title's first 16 characters + "]" at (top, 31), and the names in
// rows top + 1 to bottom - 1, columns 31-49.
inline constexpr std::string_view popex_default_title = "Select: ";
std::string popex(Toolkit& toolkit, std::string_view pattern,
                  std::string_view title = popex_default_title);

// Where MFIELDS puts its list window; without it the window is centred on the fields.
struct ListWindow {
  int top, left, bottom, right;
};

// MFIELDS(title [, top, left, bottom, right]): the chosen field name of the current work
// area's table, "" on Escape or when no table is open there (no window then). Without a
// window: h = fields / 2 rounded, rows max(2, 12 - h) to min(22, 12 + h + 1), columns
// 30-50. A backing window (top - 1, left - 2) to (bottom + 2, right + 2) in c_back opens
// first, then the list window in c_popcol with "[" + title + "]" at (top, left + 4) when a
// title is given; the names stand in rows top + 1 to bottom - 1, columns left + 4 to
// right - 3.
std::string mfields(Toolkit& toolkit, platform::WorkAreas& areas,
                    std::optional<std::string_view> title = std::nullopt,
                    std::optional<ListWindow> window = std::nullopt);
// The same over a list of names the caller chose among the fields (the query builder's
// fields of one type); "" at once for an empty list.
std::string mfields(Toolkit& toolkit, const std::vector<std::string>& names,
                    std::optional<std::string_view> title = std::nullopt,
                    std::optional<ListWindow> window = std::nullopt);

}  // namespace kaveld::ui
