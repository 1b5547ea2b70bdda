// QVIEW_R: the records the query selects, one at a time, fifteen fields a page.
#include <algorithm>

#include "platform/base/file_error.h"
#include "platform/expr/expression.h"
#include "platform/expr/value_text.h"
#include "platform/screen/keys.h"
#include "query/builder.h"
#include "query/viewer_page.h"

namespace kaveld::query {

std::string viewer_legend() {
  // In code page 437 the two bytes between the last parentheses draw as an up and a down arrow,
  // the keys that viewer_first_after answers.
  return "[  ( N ) Next match    ( Q ) Quit    (\x18\x19)  More Fields  ]";
}

// With 40 fields, Down goes from 1 to 16 to 31 and then back to 1, since the page from 31 ends at
// field 40. Up from 31 gives 11, not 16, because it steps by 20 and not by a page; from 16 it is
// held at 1.
int viewer_first_after(int first, int fields, int key) {
  const int last = std::min(first + viewer_rows - 1, fields);
  if (key == platform::keys::up) return std::max(1, first - 20);
  if (key == platform::keys::down) return last >= fields ? 1 : last + 1;
  return first;
}

void show_viewer_page(platform::Console& console, platform::WorkArea& area,
                      const platform::Settings& settings, int first, std::string& line,
                      platform::Value& value) {
  console.devpos(3, 12);
  line = "RECORD ";
  line += detail::count_text(area.recno);
  line += " ]";
  console.devout(line);
  // The whole area is blanked because a page may be shorter than the one before: of 20 fields the
  // second page fills only five rows.
  console.scroll(4, 11, 19, 69);
  const int fields = area.field_count();
  const std::vector<platform::FieldInfo>& info = area.afields();
  const int last = std::min(first + viewer_rows - 1, fields);
  for (int k = first; k <= last; ++k) {
    const platform::FieldInfo& f = info[static_cast<std::size_t>(k - 1)];
    line.assign(f.name);
    // The maximum keeps a name longer than 20 whole, where a plain resize to 20 would cut it.
    line.resize(std::max<std::size_t>(line.size(), 20), ' ');
    if (f.type == 'M') {
      line += " (MEMO FIELD)";
    } else {
      area.value_at(k, value);
      line += ' ';
      line += platform::var2char(value, settings).substr(0, 35);
    }
    console.devpos(4 + k - first, 12);
    console.devout(line);
  }
}

namespace detail {

void Builder::view() {
  platform::Console& c = console();
  ui::Toolkit& toolkit = context_.toolkit;
  RecordOrderFor natural(areas(), area_number_);
  std::string error;
  auto query = platform::CompiledExpr::compile(query_, runtime().expr(), &error);
  // Dereferences the compiled query, so it may run only after the null check below. A result that
  // is not logical is thrown, and the handlers around both searches report it.
  const auto holds = [&] {
    const platform::Value& v = query->evaluate();
    if (v.type != platform::ValueType::logical)
      throw platform::EvalError(query_, "the condition is not a logical value");
    return v.logical;
  };
  try {
    // A condition that does not compile is thrown from inside the try, so it is reported the same
    // way as one that fails during the search.
    if (!query) throw platform::EvalError(query_, error);
    toolkit.plswait(true);
    const bool found = area().locate(holds);
    toolkit.plswait(false);
    if (!found) {
      toolkit.msg("No matches");
      area();
      return;
    }
  } catch (const platform::EvalError& e) {
    toolkit.plswait(false);
    show_query_failure(e);
    return;
  } catch (const platform::FileError& e) {
    toolkit.plswait(false);
    show_query_failure(e);
    return;
  }

  const std::string box = toolkit.makebox(3, 10, 20, 70, settings().c_popcol);
  c.devpos(20, 12);
  c.devout(viewer_legend());
  int first = 1;
  std::string line;
  platform::Value value;
  platform::Keyboard& keyboard = c.keyboard();
  for (bool leave = false; !leave;) {
    platform::WorkArea& a = area();
    show_viewer_page(c, a, runtime().settings(), first, line, value);
    const int key = keyboard.inkey_wait();
    switch (key) {
      case 'N':
      case 'n': {
        // The colour is kept so that each way out of the search, a result or either exception, can
        // put it back.
        const std::string color = c.setcolor();
        c.setcolor("*" + color);
        c.devpos(3, 50);
        c.devout("[ Searching... ]");
        c.present();
        bool found = false;
        try {
          found = area().continue_locate(holds);
        } catch (const platform::EvalError& e) {
          // The break below leaves only the switch; it is the leave flag that ends the loop, so
          // the window is still closed.
          c.setcolor(color);
          show_query_failure(e);
          leave = true;
          break;
        } catch (const platform::FileError& e) {
          c.setcolor(color);
          show_query_failure(e);
          leave = true;
          break;
        }
        c.setcolor(color);
        c.devpos(3, 50);
        // Sixteen line characters exactly cover "[ Searching... ]" and redraw that stretch of the
        // top border.
        c.devout(std::string(16, '\xC4'));
        if (!found) {
          toolkit.msg("No more matches");
          leave = true;
        }
        break;
      }
      case 'Q':
      case 'q':
        leave = true;
        break;
      default:
        // Only this branch moves the page, so the next match opens at the same fields as the last
        // one.
        first = viewer_first_after(first, a.field_count(), key);
        break;
    }
  }
  go_top();
  toolkit.unbox(box);
  area();
}

}  // namespace detail

}  // namespace kaveld::query
