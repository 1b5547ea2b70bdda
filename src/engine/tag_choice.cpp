// SELECTAG: the tags of the current table's index shown one at a time, the operator
// settling on one.
#include <cstdio>
#include <string>
#include <vector>

#include "engine/report_context.h"
#include "engine/tag_choice.h"
#include "platform/index/area_index.h"
#include "platform/screen/keys.h"
#include "ui/screen_frame.h"
#include "ui/text_fit.h"

namespace kaveld::engine {

namespace {

namespace keys = platform::keys;

void no_tags(platform::Console& console) {
  ui::wincl(console);
  ui::say(console, 11, 0, ui::center("No Tags Exist for This File", 79), "R*/N");
  console.devpos(20, 21);
  console.setcolor(ui::plain_color);
  console.wait_any_key();
  ui::wincl(console);
}

void draw_frame(platform::Console& console, const std::string& index_file, int count,
                const ui::FrameStyle& frame) {
  const auto at = [&](int row, int col, std::string_view text) {
    console.devpos(row, col);
    console.devout(text);
  };
  // The coordinates belong to the boxes selectag draws first, rows 6 to 19 and 7 to 17: the
  // heading lies on the inner box's top row and the key hint on its bottom row.
  at(7, 28, " Index Tag Information ");
  at(9, 4, "Index File.......:");
  at(9, 23, index_file);
  at(9, 48, "Tags Available...:");
  char digits[16];
  std::snprintf(digits, sizeof digits, "%2d", count);
  at(9, 67, digits);
  at(12, 4, "Tag Name.........:");
  at(13, 4, "Key Expression...:");
  at(14, 4, "Filter Expression:");
  at(17, 24, " PgUp  PgDn     Enter to Select ");
  ui::say(console, 21, 0, ui::center("ESC - No Selection", 79), "R/N");
  // show_tag sets no colour of its own, so the tag's values come out in the base colour left here.
  console.setcolor(frame.c_base);
}

// Nothing blanks the three fields between two tags, so each text has to cover what the previous
// tag left. A width of 52 from column 23 ends at column 74, within the inner box's right edge at
// 76.
void show_tag(platform::Console& console, const platform::TagInfo& tag) {
  console.devpos(12, 23);
  console.devout(ui::addspace(tag.name, 10));
  console.devpos(13, 23);
  console.devout(ui::addspace(tag.key, 52));
  console.devpos(14, 23);
  console.devout(ui::addspace(tag.filter, 52));
}

}  // namespace

std::string selectag(ReportContext& context) {
  platform::Runtime& runtime = context.runtime;
  ui::Toolkit& toolkit = context.toolkit;
  platform::Console& console = runtime.console();
  console.setcursor(false);
  ui::wincl(console);
  const int count = platform::ix_tagcoun(runtime.areas());
  // The loop below shows tags[shown] before it takes a key, so an index without tags has to leave
  // here.
  if (count == 0) {
    no_tags(console);
    return " ";
  }
  const std::vector<platform::TagInfo> tags = platform::ix_taginfo(runtime.areas());
  const std::string index_file = platform::ix_indexna(runtime.areas());

  const std::string outer = toolkit.makebox(6, 0, 19, 78, context.frame().c_back);
  const std::string inner = toolkit.makebox(7, 2, 17, 76, context.frame().c_base);
  draw_frame(console, index_file, count, context.frame());

  std::size_t shown = 0;
  for (;;) {
    show_tag(console, tags[shown]);
    const int key = runtime.keyboard().inkey_wait();
    if (key == keys::pgdn) {
      // At the last tag PgDn changes nothing and gives no tone; PgUp does the same at the first.
      if (shown + 1 < tags.size()) ++shown;
    } else if (key == keys::pgup) {
      if (shown > 0) --shown;
    } else if (key == keys::enter || key == keys::escape || key == keys::f3) {
      break;
    } else {
      console.error_tone();
    }
  }
  const int last = runtime.keyboard().lastkey();
  if (last == keys::f3) {
    console.error_tone();
    context.control.redo = true;
  } else if (last == keys::escape) {
    console.error_tone();
  }

  console.setcursor(true);
  // The boxes come off in the reverse order of drawing, as the inner one lies on top of the outer.
  toolkit.unbox(inner);
  toolkit.unbox(outer);
  ui::wincl(console);
  return tags[shown].name;
}

}  // namespace kaveld::engine
