// GET_INPUT: the report menu, where the operator picks the kind of report to design (one
// table, or two related ones) before its parameters are asked for.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "designer/design_screen.h"
#include "designer/design_session.h"
#include "engine/restart.h"
#include "platform/screen/achoice.h"
#include "platform/screen/keys.h"
#include "ui/screen_frame.h"

namespace kaveld::designer {

namespace {

namespace keys = platform::keys;

// One row of the menu: the text shown and the three values get_input copies into the definition
// when it is picked.
struct ReportKind {
  std::string_view entry;
  std::string_view rtype;
  int db_count;
  int db_kount;
};

// The order here is the order on screen, and the choice number minus one is the index, so a row
// and its values must move together.
constexpr std::array<ReportKind, 3> report_kinds{{
    {"Single File Report   ", "S1", 1, 0},
    {"Relational Report One", "R1", 3, 3},
    {"Relational Report Two", "R2", 2, 0},
}};
// Kept out of the table because it has no report values; it is added last, so its number is one
// more than the table's size.
constexpr std::string_view leave_entry = "Exit to the Main Menu";

void draw_menu_screen(engine::ReportContext& ctx) {
  platform::Console& console = ctx.console();
  ui::wincl(console);
  ui::paint_title_rows(console, ctx.frame(), "[  R e p o r t   M e n u  ]");
  ui::base_bar(console, ctx.frame(), 24, "ENTER Selects Report Type");
  ui::say(console, 18, 0, " " + ui::center("REPORT TYPES", 78), "+GR/N");
  ui::say(console, 20, 0, " " + ui::center("A Single File Report Uses One Primary File", 79),
          ui::plain_color);
  ui::say(console, 21, 0,
          " " + ui::center("Relational One - One Secondary Record for Each Primary Record", 79),
          ui::plain_color);
  ui::say(
      console, 22, 0,
      " " + ui::center("Relational Two - Multiple Secondary Records for Each Primary Record", 79),
      ui::plain_color);
}

// The boxes and the list, shown until an entry is chosen (Escape shows them again).
int choose_kind(engine::ReportContext& ctx) {
  // Returns the number of the entry, counted from 1: 1 to 3 are report kinds and 4 is the way out.
  // Rows 10 to 13 hold just these four entries, so a further kind needs a taller window and boxes
  // to be seen at once.
  platform::Console& console = ctx.console();
  std::vector<std::string> items;
  for (const ReportKind& kind : report_kinds) items.emplace_back(kind.entry);
  items.emplace_back(leave_entry);
  // The boxes are closed before the choice is tested, so each pass must draw them anew; a choice
  // of 0 leads to another pass.
  for (;;) {
    console.setcolor("W/N,N/W");
    const std::string outer = ctx.toolkit.makebox(8, 24, 16, 54, ctx.frame().c_back);
    const std::string inner = ctx.toolkit.makebox(9, 26, 14, 52, ctx.frame().c_base);
    console.devpos(9, 35);
    console.devout("[Select]");
    const int choice =
        platform::achoice(console, 10, 29, 13, 49, items, {}, {}, 1, -1, "GET_INPUT");
    ctx.toolkit.unbox(inner);
    ctx.toolkit.unbox(outer);
    if (choice != 0) return choice;
  }
}

}  // namespace

void get_input(DesignSession& session) {
  engine::ReportContext& ctx = session.ctx;
  platform::Keyboard& keyboard = ctx.keyboard();
  // The restart key is off while the menu is up, and both ways out of this function bind it again.
  engine::unbind_restart(keyboard);
  keyboard.set_hotkey(keys::f5, {});
  // Cleared before the menu, so that leaving by the last entry leaves a blank report type and a
  // table count of 0.
  ctx.def.rtype = "  ";
  ctx.def.db_count = 0;

  draw_menu_screen(ctx);
  const int choice = choose_kind(ctx);
  ui::wincl(ctx.console());
  // With three kinds, only choice 4 passes this test; it raises the main menu flag and skips the
  // parameters form.
  if (choice > static_cast<int>(report_kinds.size())) {
    ctx.control.mtype = " ";
    ctx.control.mmenu = true;
    engine::bind_restart(ctx);
    return;
  }
  // Choice 2, for example, reads index 1 and gives type R1 with 3 and 3 for the two counts.
  const ReportKind& kind = report_kinds[static_cast<std::size_t>(choice - 1)];
  ctx.def.rtype = std::string(kind.rtype);
  ctx.def.db_count = kind.db_count;
  ctx.def.db_kount = kind.db_kount;
  ctx.control.mmenu = false;
  get_title(session);
  engine::bind_restart(ctx);
  // F5 gets a handler that does nothing, so it is bound but has no effect, unlike the empty
  // binding set at the start.
  keyboard.set_hotkey(keys::f5, [](std::string_view, int, std::string_view) {});
  ctx.console().setcursor(false);
}

}  // namespace kaveld::designer
