// COL_HEAD: a heading asked for every chosen field, one field a line, sixteen lines a
// page; Escape goes back a field. Headings go into the heading table in step with the
// names; a restart leaves the table as it was.
#include <string>
#include <vector>

#include "designer/design_screen.h"
#include "designer/design_session.h"
#include "platform/base/text.h"
#include "platform/screen/forms.h"
#include "platform/screen/keys.h"
#include "ui/arrays.h"
#include "ui/screen_frame.h"

namespace kaveld::designer {

namespace {

constexpr int first_row = 5;
constexpr int last_row = 20;  // sixteen fields a page
constexpr int input_width = 15;
constexpr std::size_t name_room = 11;

// The line kept for a field to redraw its page: written at column 5 it puts the name at
// column 27 and the heading at column 41.
std::string prompt_line(const std::string& name, const std::string& heading) {
  std::string line(22, ' ');
  line += name;
  if (name.size() < name_room) line.append(name_room - name.size(), ' ');
  return line + "   " + heading;
}

}  // namespace

void col_head(DesignSession& session, int fnum) {
  engine::ReportContext& ctx = session.ctx;
  platform::Runtime& runtime = ctx.runtime;
  platform::Console& console = ctx.console();
  console.setcolor(ui::plain_color);
  console.scroll(2, 0, 22, platform::Screen::max_col);
  if (ctx.control.redo) {
    console.setcolor("W/N,N/W");
    ui::clear_screen(runtime);
    return;
  }

  engine::ColumnTable& names = fnum == 1 ? ctx.def.fldnam_01 : ctx.def.fldnam_02;
  const int count = ui::alength(names);
  console.setcursor(true);
  ui::paint_title_rows(console, ctx.frame(),
                       "[ Enter a Column Heading for Each Field - Blank Defaults to Field Name ]");
  key_hint(ctx, "ESC to Edit Previous Field");
  console.setcolor("+GR/N,N/W");

  std::vector<std::string> heads(static_cast<std::size_t>(count));
  std::vector<std::string> prompts(static_cast<std::size_t>(count));
  int field = 1;
  int row = first_row;
  while (field <= count) {
    const std::size_t k = static_cast<std::size_t>(field - 1);
    const std::string& name = *names[k];
    std::string xfield(input_width, ' ');
    console.devpos(row, 20);
    console.devout("       " + name);
    console.devpos(row, 37);
    console.devout("   ");
    std::vector<platform::Get> gets{platform::get_field(row, 41, xfield, "@!", "XFIELD")};
    {
      const ListSeparatorGuard no_separators(console);
      platform::readmodal(console, runtime.settings(), runtime.read_state(), gets, "COL_HEAD");
    }
    const std::string_view typed = platform::trim(xfield);
    heads[k] = typed.empty() ? name : std::string(typed);
    prompts[k] = prompt_line(name, heads[k]);
    if (ctx.control.redo) {
      console.setcolor(ui::plain_color);
      ui::clear_screen(runtime);
      return;
    }

    if (ctx.keyboard().lastkey() == platform::keys::escape) {
      if (row > first_row) {
        console.scroll(row, 20, row, 70);
        --field;
        --row;
      } else if (field == last_row - first_row + 2) {
        // Back from the second page's first field: the first page again, its last field
        // asked anew.
        console.scroll(first_row, 1, 23, platform::Screen::max_col);
        for (int line = 0; line < last_row - first_row; ++line) {
          console.devpos(first_row + line, 5);
          console.devout(prompts[static_cast<std::size_t>(line)]);
        }
        --field;
        row = last_row;
      }
    } else if (row == last_row) {
      console.scroll(first_row, 1, 23, platform::Screen::max_col);
      ++field;
      row = first_row;
    } else {
      ++field;
      ++row;
    }
  }

  console.setcolor("W/N,N/W");
  console.scroll(2, 0, 22, platform::Screen::max_col);
  engine::fill_slots(fnum == 1 ? ctx.def.fldesc_01 : ctx.def.fldesc_02, heads);
}

}  // namespace kaveld::designer
