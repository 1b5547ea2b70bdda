// FLD_TOTAL: the numeric columns of a table listed, the operator marking those to be
// totalled; and the two messages for tables whose columns give nothing to total.
#include <string>
#include <vector>

#include "designer/design_screen.h"
#include "designer/design_session.h"
#include "platform/base/text.h"
#include "platform/screen/achoice.h"
#include "platform/screen/keys.h"
#include "ui/screen_frame.h"
#include "ui/system_services.h"

namespace kaveld::designer {

namespace {

namespace keys = platform::keys;

// A marked entry ends in this byte, and the list text itself is the only record of the choice. The
// blank in the longer form sets the mark off from the name.
constexpr char check_mark = '\xFB';
constexpr std::string_view mark = " \xFB";

bool marked(const std::string& entry) {
  return !entry.empty() && entry.back() == check_mark;
}

// GETFIELD: the list handles its moves; every other key ends it with the highlighted entry
// and its window row kept, so that it can be shown again just as it was.
platform::AchoiceAnswer getfield(DesignSession& session, platform::AchoiceMode mode, int element,
                                 int relative) {
  // The position is stored on every call, moves included, so the values are current when a key
  // ends the list. Select only makes achoice return; fld_total then reads the last key to learn
  // what was meant.
  session.mel = element;
  session.mre = relative;
  return mode == platform::AchoiceMode::exception ? platform::AchoiceAnswer::select
                                                  : platform::AchoiceAnswer::go_on;
}

}  // namespace

std::string notot(DesignSession& session) {
  // Both lines are 31 characters long, which keeps them aligned in the box.
  warn(session.ctx, 5, " No Totals or Calcs to Process ", "No Numeric Fields Were Selected");
  return " ";
}

std::string noproc(DesignSession& session) {
  warn(session.ctx, 3, "Primary File Totals Not Available", "       In This Report Type       ");
  return " ";
}

// Runs the list again after each key until Escape or a restart, then writes the marked columns to
// the definition. The table's names must already be chosen, and its work area current, because
// is_numeric evaluates each name there.
void fld_total(DesignSession& session, int fnum) {
  engine::ReportContext& ctx = session.ctx;
  platform::Console& console = ctx.console();
  platform::Keyboard& keyboard = ctx.keyboard();
  keyboard.set_hotkey(keys::f5, {});

  std::vector<std::string> ttotal;
  // Empty slots are skipped, and the names keep their column order, which is also the order of the
  // stored totals.
  for (const std::optional<std::string>& column : fnum == 1 ? ctx.def.fldnam_01 : ctx.def.fldnam_02)
    if (column && is_numeric(ctx, *column)) ttotal.push_back(*column);
  // Leaving here needs no cleanup, as F10 is not yet bound and no box is open.
  if (ttotal.empty()) {
    notot(session);
    return;
  }
  // F10 is turned into Escape, the key the loop tests for, so either key ends the marking and
  // keeps the marks.
  keyboard.set_hotkey(keys::f10, [&keyboard](std::string_view, int, std::string_view) {
    ui::kbd_escape(keyboard);
  });

  ui::paint_title_rows(console, ctx.frame(), "[  Select Fields to Total  ]");
  key_hint(ctx, "ENTER to Select / Unselect  -  F10 When DONE");
  console.setcolor(ui::plain_color);
  console.scroll(2, 0, 22, platform::Screen::max_col);
  // Both positions count from 1 and are reset for each table, since a place left from a longer
  // list might not exist in this one.
  session.mel = 1;
  session.mre = 1;

  const std::string outer = ctx.toolkit.makebox(5, 26, 19, 53, ctx.frame().c_back);
  const std::string inner = ctx.toolkit.makebox(6, 28, 17, 51, ctx.frame().c_base);
  console.devpos(6, 36);
  console.devout("[Select]");
  const platform::AchoiceFunction user = [&session](platform::AchoiceMode mode, int element,
                                                    int relative) {
    return getfield(session, mode, element, relative);
  };
  for (;;) {
    platform::achoice(console, 7, 34, 16, 46, ttotal, {}, user, session.mel, session.mre,
                      "FLD_TOTAL");
    // The value achoice returns is not used; the last key decides. Escape or a restart ends the
    // loop, Enter toggles the entry, and any other key shows the list again at the same place.
    const int last = keyboard.lastkey();
    if (last == keys::escape || ctx.control.redo) break;
    if (last != keys::enter) continue;
    std::string& entry = ttotal[static_cast<std::size_t>(session.mel - 1)];
    // Marking QTY adds two characters, making five; unmarking cuts the same two off again, leaving
    // the three of the name.
    if (marked(entry))
      entry.resize(entry.size() - mark.size());
    else
      entry += mark;
  }
  // The key is released and the boxes are closed, inner before outer, ahead of the restart test,
  // so both ways out leave the same state.
  keyboard.set_hotkey(keys::f10, {});
  ctx.toolkit.unbox(inner);
  ctx.toolkit.unbox(outer);
  // On a restart the marks are dropped and the definition's totals stay untouched.
  if (ctx.control.redo) return;

  std::vector<std::string> totals;
  for (const std::string& entry : ttotal) {
    const std::string_view trimmed = platform::trim(entry);
    if (!trimmed.empty() && trimmed.back() == check_mark)
      totals.emplace_back(platform::trim(trimmed.substr(0, trimmed.size() - mark.size())));
  }
  // The slots and the count after them come from the same list, so they agree; with nothing marked
  // the count is 0.
  engine::fill_slots(fnum == 1 ? ctx.def.ftot_01 : ctx.def.ftot_02, totals);
  (fnum == 1 ? ctx.def.dbf01_num : ctx.def.dbf02_num) = static_cast<int>(totals.size());
}

}  // namespace kaveld::designer
