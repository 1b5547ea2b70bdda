/*
 * Parses the menu texts into titles, items and columns, draws the bar and runs one drop-down after
 * another until something is chosen. pulldn saves the bar's rows and the colour, then gives the
 * parsed menus to DropDowns, whose run opens the current menu through offer. Keys reach handle,
 * either from the pick list or from the wait of an item-less menu. To change menu, handle sets
 * menu_ and switched_ and aborts the list, and run tells that abort from Escape by switched_.
 */
#include "ui/pulldown.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/base/text.h"
#include "platform/screen/achoice.h"
#include "platform/screen/keys.h"
#include "ui/color_attr.h"
#include "ui/direct_video.h"
#include "ui/list_wrap.h"
#include "ui/text_fit.h"

namespace kaveld::ui {

namespace keys = platform::keys;
using platform::AchoiceAnswer;
using platform::AchoiceMode;

namespace {

constexpr int max_items = 99;
constexpr int max_height = 20;
constexpr int last_drop_down_column = 78;
// The highlight of the current title when the bar and the drop-downs share a colour.
constexpr int same_color_highlight = 15;

struct Menu {
  std::string title;
  int column = 0;
  std::vector<std::string> items;
  std::string letters;  // the items' first letters (the title's when it has none), upper case
};

std::vector<Menu> read_menus(std::span<const std::string> strings, std::span<const int> columns) {
  std::vector<Menu> menus;
  int total = 0;
  for (const std::string& text : strings.first(std::min(strings.size(), pulldown_max_menus))) {
    Menu menu;
    menu.title = takeout(text, ":", 1);
    // Part 1 is the title, so the items are parts 2 to 100. "File:Open::Exit" keeps only Open, as
    // the empty part ends the loop.
    for (int part = 2; part <= max_items + 1; ++part) {
      std::string item = takeout(text, ":", part);
      if (item.empty()) break;
      menu.letters += platform::upper(item[0]);
      menu.items.push_back(std::move(item));
    }
    // With the title's letter standing in, handle takes an item-less menu's own letter as a choice
    // and not as a switch of menu.
    if (menu.items.empty() && !menu.title.empty()) menu.letters = platform::upper(menu.title[0]);
    total += static_cast<int>(menu.title.size());
    menus.push_back(std::move(menu));
  }
  // Titles File, Edit and Quit total 12 characters, so gap = 65 / 4 = 16 and the columns are 17,
  // 37 and 57. The + 1 also keeps the divisor above zero when there are no menus.
  const int gap = (77 - total) / (static_cast<int>(menus.size()) + 1);
  int column = gap + 1;
  for (std::size_t k = 0; k < menus.size(); ++k) {
    if (k < columns.size()) column = columns[k];
    menus[k].column = column;
    column += static_cast<int>(menus[k].title.size()) + gap;
  }
  return menus;
}

// The drop-down window of a menu whose titles stand on `title_row`.
struct DropDown {
  int top, left, bottom, right;
};

// Items up to 20 wide under a title at column 70 give left = min(70, 56) = 56 and right = 78; 25
// items give height 20 and bottom = top + 21. For an item-less menu the window is not drawn and
// only sets the area that run saves.
DropDown drop_down(const Menu& menu, int title_row) {
  int width = 0;
  for (const std::string& text : menu.items) width = std::max(width, static_cast<int>(text.size()));
  const int height = std::min(max_height, static_cast<int>(menu.items.size()));
  // Moved left by what would reach past the last column.
  const int left = std::min(menu.column, last_drop_down_column - 2 - width);
  const int top = title_row + 1;
  return {top, left, top + height + 1, left + width + 2};
}

// The menu loop: the current menu's drop-down, again after each switch of menu, until an
// item is chosen or Escape is pressed.
class DropDowns {
 public:
  DropDowns(platform::Console& console, const PulldownBox& box, std::vector<Menu> menus,
            int title_row)
      : console_(console), box_(box), menus_(std::move(menus)), title_row_(title_row) {
    // One character per menu keeps positions here equal to menu indexes. The '\0' of an empty
    // title is never matched, as handle looks up only keys from 2 up.
    for (const Menu& menu : menus_)
      title_letters_ += menu.title.empty() ? '\0' : platform::upper(menu.title[0]);
  }

  double run(int menu, int item, int highlight_attr, std::string_view frame);

 private:
  const Menu& current() const { return menus_[static_cast<std::size_t>(menu_ - 1)]; }
  void open(int n) {
    menu_ = n;
    switched_ = true;
  }
  AchoiceAnswer handle(AchoiceMode mode);
  int offer(const DropDown& window, int item, std::string_view frame);

  platform::Console& console_;
  const PulldownBox& box_;
  const std::vector<Menu> menus_;
  const int title_row_;
  std::string title_letters_;
  int menu_ = 1;
  bool switched_ = false;
};

// The wrap at the list's ends is asked first, and its answer, if any, is final. A key from 2 to
// 127 found in neither letter string falls through to the arrow tests, so those work whatever the
// arrows' codes are.
AchoiceAnswer DropDowns::handle(AchoiceMode mode) {
  platform::Keyboard& keyboard = console_.keyboard();
  if (const auto answer = wrap_at_ends(keyboard, mode)) return *answer;
  const int key = keyboard.lastkey();
  const int count = static_cast<int>(menus_.size());
  if (key == keys::enter) return AchoiceAnswer::select;
  if (key == keys::escape) return AchoiceAnswer::abort;
  if (key >= 2 && key <= 127) {
    const char letter = platform::upper(static_cast<char>(key));
    if (current().letters.find(letter) != std::string::npos) {
      // The list moves to the item and the queued Enter chooses it.
      keyboard.stuff("\r");
      return AchoiceAnswer::go_to;
    }
    const std::size_t titled = title_letters_.find(letter);
    if (titled != std::string::npos) {
      if (static_cast<int>(titled) + 1 == menu_) return AchoiceAnswer::go_on;
      open(static_cast<int>(titled) + 1);
      return AchoiceAnswer::abort;
    }
  }
  if (key == keys::right) {
    // Of 4 menus, menu 4 gives 4 % 4 + 1 = 1 and menu 2 gives 3.
    open(menu_ % count + 1);
    return AchoiceAnswer::abort;
  }
  if (key == keys::left) {
    open(menu_ == 1 ? count : menu_ - 1);
    return AchoiceAnswer::abort;
  }
  return AchoiceAnswer::go_on;
}

// The current menu's drop-down, or for an item-less menu the wait for its key; the item
// chosen, 0 otherwise.
int DropDowns::offer(const DropDown& window, int item, std::string_view frame) {
  const Menu& menu = current();
  if (menu.items.empty()) {
    // The handler's answer stands as the item: Enter 1, the menu's own letter 3.
    for (;;) {
      console_.keyboard().wait_key("PULLDN");
      const AchoiceAnswer answer = handle(AchoiceMode::exception);
      if (answer != AchoiceAnswer::go_on) return static_cast<int>(answer);
    }
  }
  const auto [top, left, bottom, right] = window;
  bxx(console_.screen(), top, left, bottom, right, standard(console_.colors()),
      box_.shadow_position, box_.shadow_attr, frame);
  const platform::AchoiceFunction handler = [this](AchoiceMode mode, int, int) {
    return handle(mode);
  };
  // The list lies one cell inside the frame, so its rows are exactly the height that drop_down
  // counted.
  return platform::achoice(console_, top + 1, left + 1, bottom - 1, right - 1, menu.items, {},
                           handler, item, -1, "PULLDN");
}

double DropDowns::run(int menu, int item, int highlight_attr, std::string_view frame) {
  menu_ = menu;
  for (;;) {
    console_.setcursor(false);
    const Menu& shown = current();
    const DropDown window = drop_down(shown, title_row_);
    const auto [top, left, bottom, right] = window;
    // From the title row down, so that restoring also takes the title's highlight away.
    const std::string saved = console_.savescreen(top - 1, left - 1, bottom + 1, right + 1);
    att(console_.screen(), title_row_, shown.column, title_row_, shown.column, highlight_attr);
    switched_ = false;
    const int shown_menu = menu_;
    const int chosen = offer(window, item, frame);
    console_.restscreen(top - 1, left - 1, bottom + 1, right + 1, saved);
    if (chosen > 0) return shown_menu + chosen / 100.0;
    // 0 without a switch is Escape; after a switch the loop opens the new menu on its first item.
    if (!switched_) return 0;
    item = 1;
  }
}

}  // namespace

double pulldn(Toolkit& toolkit, double option_cnt, std::span<const std::string> strings,
              const PulldownBox& box, std::span<const int> columns) {
  std::vector<Menu> menus = read_menus(strings, columns);
  if (menus.empty()) return 0;
  toolkit.initsup();
  platform::Console& console = toolkit.console();
  platform::Screen& screen = console.screen();
  const std::string previous = console.setcolor();
  const std::string bar_color = box.bar_color.value_or(previous);
  const std::string list_color = box.list_color.value_or(previous);
  const std::string frame = box.frame.value_or(toolkit.settings().c_frame);

  // standard takes the attribute from the console's current colours, so the colour has to be set
  // first. The list colour is likewise set before run, whose drop-downs read it.
  console.setcolor(bar_color);
  const int bar_attr = standard(console.colors());
  const std::string bar_cells =
      console.savescreen(box.top, 0, box.top + 2, platform::Screen::max_col);
  if (box.bar)
    bxx(screen, box.top, 0, box.top + 2, platform::Screen::max_col, bar_attr, shadow::none, 0,
        frame);
  const int title_row = box.bar ? box.top + 1 : box.top;
  for (const Menu& menu : menus) prnt(screen, title_row, menu.column, menu.title, bar_attr);

  const double whole = std::floor(option_cnt);
  const int count = static_cast<int>(menus.size());
  const int menu = static_cast<int>(std::clamp(whole, 1.0, static_cast<double>(count)));
  // 2.03 leaves about 0.03, which times 100 may fall just beside 3, hence the rounding. A plain 2
  // leaves 0, which is raised to item 1.
  const int item = std::max(1, static_cast<int>(std::round((option_cnt - whole) * 100)));

  console.setcolor(list_color);
  const int highlight = bar_color == list_color ? same_color_highlight : standard(console.colors());
  // The menus are moved away here, so the titles are drawn and count is taken beforehand.
  DropDowns drop_downs(console, box, std::move(menus), title_row);
  const double answer = drop_downs.run(menu, item, highlight, frame);

  console.restscreen(box.top, 0, box.top + 2, platform::Screen::max_col, bar_cells);
  console.setcolor(previous);
  console.setcursor(true);
  return std::round(answer * 100) / 100;
}

}  // namespace kaveld::ui
