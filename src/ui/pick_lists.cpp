/*
 * Pops up boxed lists over the current screen and reports the entry picked. Each public function
 * collects its entries, sizes a window to them, runs the pick list or light-bar menu inside it and
 * closes the window before returning. The mchoice overloads end in choose, whose key handler adds
 * wrapping and first-letter jumps, while both mfields overloads end in pick_name. Entries are
 * numbered from 1: mchoice and menu_v return that number, popex and mfields return the entry's
 * text, or an empty string when nothing was picked.
 */
#include "ui/pick_lists.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/base/text.h"
#include "platform/files/files.h"
#include "platform/screen/achoice.h"
#include "platform/screen/keys.h"
#include "platform/screen/menu.h"
#include "ui/arrays.h"
#include "ui/hidden_cursor.h"
#include "ui/list_wrap.h"

namespace kaveld::ui {

namespace keys = platform::keys;
using platform::AchoiceAnswer;
using platform::AchoiceMode;

namespace {

constexpr std::size_t menu_v_max_options = 15;
// With its two brackets a full title takes 18 columns, 31 to 48, and so stays inside the right
// border at column 50.
constexpr std::size_t popex_title_length = 16;
constexpr int list_left = 30;
constexpr int list_right = 50;

// The list window's rows for n entries centred on row 12: h = n / 2 rounded.
std::pair<int, int> centred_rows(int n) {
  // For 4 entries h is 2, giving borders on rows 10 and 15 with exactly four rows between them.
  // For 5, 2.5 rounds up to 3, giving rows 9 and 16 and one spare row. From about 20 entries on
  // the limits 2 and 22 take over, leaving 19 rows for the list however long it is.
  const int h = static_cast<int>(std::round(n / 2.0));
  return {std::max(2, 12 - h), std::min(22, 12 + h + 1)};
}

int choose(Toolkit& toolkit, const std::vector<std::string>& items, int top, int left, int bottom,
           int right, std::string_view title, bool alph_ret) {
  platform::Console& console = toolkit.console();
  platform::Keyboard& keyboard = console.keyboard();
  std::string letters;
  for (const std::string& item : items)
    if (!item.empty()) letters += platform::upper(item[0]);

  // Wraps at both ends; a key typed as one of the letters goes to the next element with
  // it. Without alph_ret the queued Right (code 4) is a key the handler passes over, so
  // the list only moves.
  const platform::AchoiceFunction handler = [&](AchoiceMode mode, int, int) {
    const int key = keyboard.lastkey();
    if (const auto answer = wrap_at_ends(keyboard, mode)) return *answer;
    if (key == keys::enter) return AchoiceAnswer::select;
    if (key == keys::escape) return AchoiceAnswer::abort;
    // The range test comes before the cast to char, which would otherwise fold a larger code onto
    // a letter: 321 would become 65, an 'A'.
    if (key >= 2 && key <= 127 && letters.find(static_cast<char>(key)) != std::string::npos) {
      // With alph_ret the queued Enter comes back to this handler after the jump and is answered
      // with select, so a single letter both finds and picks the entry.
      keyboard.stuff(std::string(1, static_cast<char>(alph_ret ? keys::enter : keys::right)));
      return AchoiceAnswer::go_to;
    }
    return AchoiceAnswer::go_on;
  };

  // The title is written after the box because it overwrites part of the top border; the list then
  // keeps one cell inside the frame on each side.
  const std::string box = toolkit.makebox(top, left, bottom, right, toolkit.settings().c_popcol);
  console.devpos(top, left + 1);
  console.devout(title);
  const int choice = platform::achoice(console, top + 1, left + 1, bottom - 1, right - 1, items, {},
                                       handler, 1, -1, "MCHOICE");
  toolkit.unbox(box);
  return choice;
}

// MFIELDS' windows and list over the names.
std::string pick_name(Toolkit& toolkit, const std::vector<std::string>& names,
                      std::optional<std::string_view> title, std::optional<ListWindow> window) {
  platform::Console& console = toolkit.console();
  HiddenCursor cursor(console);
  if (!window) {
    const auto [top, bottom] = centred_rows(static_cast<int>(names.size()));
    window = ListWindow{top, list_left, bottom, list_right};
  }
  const auto [top, left, bottom, right] = *window;
  const ToolkitSettings& settings = toolkit.settings();
  std::optional<std::string_view> back_color;
  if (!settings.c_back.empty()) back_color = settings.c_back;
  // The backing box reaches one row above the list box and two below it. At the limits of
  // centred_rows, 2 and 22, it covers rows 1 to 24, so widening those limits moves this box as
  // well.
  const std::string back = toolkit.makebox(top - 1, left - 2, bottom + 2, right + 2, back_color);
  const std::string list = toolkit.makebox(top, left, bottom, right, settings.c_popcol);
  if (title) {
    console.devpos(top, left + 4);
    console.devout("[" + std::string(*title) + "]");
  }
  const int choice = platform::achoice(console, top + 1, left + 4, bottom - 1, right - 3, names, {},
                                       {}, 1, -1, "MFIELDS");
  // Closed in reverse order: the list box was drawn over the backing box, so the cells saved under
  // it belong to the backing box.
  toolkit.unbox(list);
  toolkit.unbox(back);
  return choice > 0 ? names[static_cast<std::size_t>(choice - 1)] : std::string();
}

}  // namespace

int mchoice(Toolkit& toolkit, std::span<const std::optional<std::string>> array, int top, int left,
            int bottom, int right, std::string_view title, bool alph_ret) {
  // Made before the length test, so the cursor ends up shown even when the array is empty and no
  // list appears.
  HiddenCursor cursor(toolkit.console());
  const int length = aleng(array);
  if (length == 0) return 0;
  std::vector<std::string> items;
  for (const std::optional<std::string>& slot : array) {
    // The first unset slot ends the list; values after it are not offered, which keeps list
    // positions equal to array positions.
    if (!slot) break;
    items.push_back(*slot);
  }
  // Shrinks the window to fit a short array but never extends it past the caller's bottom: with
  // top 5, bottom 20 and 3 elements the border moves up to row 9, leaving rows 6 to 8.
  return choose(toolkit, items, top, left, std::min(bottom, length + top + 1), right, title,
                alph_ret);
}

int mchoice(Toolkit& toolkit, std::span<const std::string> array, int top, int left, int bottom,
            int right, std::string_view title, bool alph_ret) {
  // Each string becomes a set slot, so an empty string remains an entry here and does not end the
  // list as an unset slot would.
  const std::vector<std::optional<std::string>> slots(array.begin(), array.end());
  return mchoice(toolkit, slots, top, left, bottom, right, title, alph_ret);
}

int menu_v(Toolkit& toolkit, std::string_view title, const std::vector<std::string>& options) {
  if (options.size() < 2) return 0;
  platform::Console& console = toolkit.console();
  HiddenCursor cursor(console);
  const std::size_t n = std::min(options.size(), menu_v_max_options);
  int width = 0;
  for (std::size_t k = 0; k < n; ++k) width = std::max(width, static_cast<int>(options[k].size()));
  // Centres the box on the widest option shown. A width of 20 gives 28.5, truncated to 28, so the
  // borders stand at columns 28 and 50 and the options start at column 30.
  const int left = static_cast<int>(std::trunc((79 - width) / 2.0 - 1));
  const std::string box = toolkit.makebox(5, left, 6 + static_cast<int>(n), left + width + 2,
                                          toolkit.settings().c_popcol);
  console.devpos(5, left + 1);
  console.devout(title);
  platform::LightBarMenu menu(console);
  for (std::size_t k = 0; k < n; ++k) menu.atprompt(6 + static_cast<int>(k), left + 2, options[k]);
  const int choice = menu.menuto(1, {}, {}, "MENU_V");
  toolkit.unbox(box);
  return choice;
}

std::string popex(Toolkit& toolkit, std::string_view pattern, std::string_view title) {
  platform::Console& console = toolkit.console();
  HiddenCursor cursor(console);
  if (pattern.empty()) return {};
  const std::vector<std::string> names = platform::adir(pattern);
  // No matching file gives the same empty result as leaving the list without a choice, so a caller
  // cannot tell the two apart.
  if (names.empty()) return {};
  const auto [top, bottom] = centred_rows(static_cast<int>(names.size()));
  const std::string box =
      toolkit.makebox(top, list_left, bottom, list_right, toolkit.settings().c_popcol);
  console.devpos(top, list_left + 1);
  console.devout("[" + std::string(title.substr(0, popex_title_length)) + "]");
  const int choice = platform::achoice(console, top + 1, list_left + 1, bottom - 1, list_right - 1,
                                       names, {}, {}, 1, -1, "POPEX");
  toolkit.unbox(box);
  return choice > 0 ? names[static_cast<std::size_t>(choice - 1)] : std::string();
}

std::string mfields(Toolkit& toolkit, platform::WorkAreas& areas,
                    std::optional<std::string_view> title, std::optional<ListWindow> window) {
  const platform::WorkArea& area = areas.current();
  if (!area.used()) return {};
  std::vector<std::string> names;
  // Field numbers start at 1 and the names are kept in field order, so the list shows the fields
  // as the work area numbers them.
  for (int k = 1; k <= area.field_count(); ++k) names.push_back(area.field_name(k));
  return pick_name(toolkit, names, title, window);
}

std::string mfields(Toolkit& toolkit, const std::vector<std::string>& names,
                    std::optional<std::string_view> title, std::optional<ListWindow> window) {
  if (names.empty()) return {};
  return pick_name(toolkit, names, title, window);
}

}  // namespace kaveld::ui
