/*
 * Builds parallel lists of column texts and headings, frames a window and hands control to dbedit,
 * whose callback does the tagging. The callback and the mark column both consult the caller's
 * TagList, the first directly, the second through the tag test installed in the expression
 * context. Each callback answer tells the browse to go on or to quit, and the window is closed
 * before a failure is reported.
 */
#include "ui/tagit.h"

#include <vector>

#include "platform/screen/dbedit.h"
#include "platform/screen/keys.h"
#include "ui/hidden_cursor.h"

namespace kaveld::ui {

namespace {

namespace keys = platform::keys;
using platform::DbeditAnswer;
using platform::DbeditMode;

constexpr std::string_view mark = "\xFB";
constexpr std::string_view mark_column = "iif(is_it_tag(recno()) ,'\xFB',' ')";
constexpr std::string_view help_line = "\x18 \x19 \x1A \x1B     SPACE to tag     ESCAPE to quit";
// Both state texts are 12 characters long, so either one overwrites the other completely.
constexpr std::string_view tagged_text = "[TAGGED    ]";
constexpr std::string_view not_tagged_text = "[NOT TAGGED]";
constexpr std::string_view limit_text = "Maximum records tagged";

}  // namespace

bool tagit(platform::Runtime& runtime, Toolkit& toolkit, TagList& tagged,
           std::span<const std::string> fields, std::span<const std::string> headings) {
  platform::Console& console = toolkit.console();
  HiddenCursor cursor(console);
  const platform::WorkArea& area = runtime.areas().current();
  if (!area.used()) return false;
  std::vector<std::string> columns{std::string(mark_column)};
  std::vector<std::string> titles{std::string(mark)};
  if (fields.empty()) {
    for (int k = 1; k <= area.field_count(); ++k) {
      columns.push_back(area.field_name(k));
      titles.push_back(columns.back());
    }
  } else {
    for (std::size_t k = 0; k < fields.size(); ++k) {
      columns.push_back(fields[k]);
      titles.push_back(k < headings.size() ? headings[k] : fields[k]);
    }
  }

  const std::string box = toolkit.makebox(4, 5, 20, 75, toolkit.settings().c_popcol);
  console.dispbox(6, 6, 6, 74, 1);
  console.devpos(5, 10);
  console.devout(help_line);
  const auto show_state = [&console](bool on) {
    console.devpos(6, 50);
    console.devout(on ? tagged_text : not_tagged_text);
  };

  // Installed before dbedit gets the mark column and kept until return, so is_it_tag(recno())
  // answers from this list throughout the browse.
  const ScopedTagTest test(runtime.expr(), tagged);
  // The area is looked up afresh on every call: the browse waits for keys in between.
  const platform::DbeditFunction handler = [&](DbeditMode mode, int) {
    const platform::WorkArea& current = runtime.areas().current();
    if (mode == DbeditMode::idle || mode == DbeditMode::empty) {
      // The end-of-table test comes first, so an empty table shows as not tagged.
      show_state(!current.eof && tagged.is_it_tag(current.recno));
      return DbeditAnswer::go_on;
    }
    const int key = console.keyboard().lastkey();
    if (key == keys::escape) return DbeditAnswer::quit;
    // At the end of the table (an empty one) there is no record to tag.
    if (key != keys::space || current.eof) return DbeditAnswer::go_on;
    const std::uint32_t recno = current.recno;
    // Untagging is tried first, so a full list can still release a record: with two slots holding
    // 5 and 8, Space on 5 frees it, while Space on 9 brings the message. Past both tests tag()
    // cannot refuse.
    if (tagged.untag(recno)) {
      show_state(false);
    } else if (tagged.full()) {
      toolkit.msg(limit_text);
    } else {
      tagged.tag(recno);
      show_state(true);
    }
    return DbeditAnswer::go_on;
  };
  std::string message;
  const bool browsed = platform::dbedit(console, runtime.expr(), 7, 6, 19, 74, columns, handler, {},
                                        titles, &message, "TAGIT");
  toolkit.unbox(box);
  if (!browsed) toolkit.msg(message);
  return browsed;
}

}  // namespace kaveld::ui
