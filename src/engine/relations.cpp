// The relational record walks: PRIMARY and SECONDARY, the one-to-one lookup of "R1" and
// the relational-two loop of "R2".
#include <memory>
#include <string>

#include "engine/columns.h"
#include "engine/destination.h"
#include "engine/page_layout.h"
#include "engine/relations.h"
#include "engine/run_screens.h"
#include "engine/run_state.h"
#include "engine/totals.h"
#include "platform/base/scoped_setting.h"
#include "platform/base/text.h"
#include "platform/expr/error_handler.h"
#include "platform/index/area_index.h"
#include "platform/screen/keys.h"
#include "ui/screen_frame.h"

namespace kaveld::engine {

namespace {

constexpr int primary_area = 1;
constexpr int secondary_area = 2;

// A text compiled against the current work area; a text that does not compile goes to
// the evaluation error handler, as a failed evaluation does.
std::unique_ptr<platform::CompiledExpr> compile(platform::Runtime& runtime, std::string_view text) {
  std::string error;
  std::unique_ptr<platform::CompiledExpr> compiled =
      platform::CompiledExpr::compile(text, runtime.expr(), &error);
  if (!compiled) runtime.error_handler().handle(platform::EvalError(std::string(text), error));
  return compiled;
}

// The controlling tag's key of the current work area, trimmed and compiled; null when
// the area has no controlling tag.
std::unique_ptr<platform::CompiledExpr> controlling_key(platform::Runtime& runtime) {
  const std::string key(platform::trim(platform::indexkey(runtime.areas(), 0)));
  if (key.empty()) return nullptr;
  return compile(runtime, key);
}

// The query of the report over work area 1: always true when blank.
class Query {
 public:
  Query(platform::Runtime& runtime, const RunState& state) {
    const std::string_view text = platform::trim(state.def.mquery);
    if (!text.empty()) condition_ = compile(runtime, text);
  }
  bool holds() {
    if (!condition_) return true;
    const platform::Value& v = platform::evaluate_or_die(*condition_);
    return v.type == platform::ValueType::logical && v.logical;
  }

 private:
  std::unique_ptr<platform::CompiledExpr> condition_;
};

std::string margin(const RunState& state, int more = 0) {
  return std::string(static_cast<std::size_t>(whole(state.def.lmargin) + more), ' ');
}

}  // namespace

// Texts match when the secondary key begins with the primary one: primary "10" matches "10" and
// "100", but not "1". Trailing blanks count, and an empty primary text matches every text. Other
// types must be the same and equal.
bool key_matches(const platform::Value& secondary, const platform::Value& primary) {
  using platform::ValueType;
  if (secondary.is_text() && primary.is_text())
    return primary.text.size() <= secondary.text.size() &&
           secondary.text.compare(0, primary.text.size(), primary.text) == 0;
  if (secondary.type != primary.type) return false;
  switch (primary.type) {
    case ValueType::number:
      return secondary.number == primary.number;
    case ValueType::date:
    case ValueType::datetime:
      return secondary.day == primary.day && secondary.millis == primary.millis;
    case ValueType::logical:
      return secondary.logical == primary.logical;
    // Types without a comparison here never match, which ends a group at once.
    default:
      return false;
  }
}

std::string primary(platform::Runtime& runtime, ui::Toolkit&, RunState& state) {
  write_columns(runtime, state, Side::primary, false);
  return " ";
}

std::string secondary(platform::Runtime& runtime, ui::Toolkit&, RunState& state) {
  write_columns(runtime, state, Side::secondary, true);
  return " ";
}

bool relate_one(platform::Runtime& runtime, ui::Toolkit& toolkit, RunState& state,
                const platform::Value& hkey2) {
  platform::WorkAreas& areas = runtime.areas();
  areas.select(secondary_area);
  const bool found = platform::dbseek(areas, hkey2, false);
  if (found) secondary(runtime, toolkit, state);
  areas.select(primary_area);
  return found;
}

void relational_two(platform::Runtime& runtime, ui::Toolkit& toolkit, RunState& state) {
  platform::WorkAreas& areas = runtime.areas();
  platform::OutputRouter& output = runtime.output();
  platform::Keyboard& keyboard = runtime.keyboard();
  platform::Settings& settings = runtime.settings();
  const bool to_printer = destination(state) == Destination::printer;
  const std::string margin3 = margin(state, 3);

  headr(runtime, state, -1);
  areas.select(secondary_area);
  const std::unique_ptr<platform::CompiledExpr> key2 = controlling_key(runtime);
  areas.select(primary_area);
  Query query(runtime, state);
  const auto selected = [&] { return query.holds(); };
  bool found = areas.current().locate(selected);
  const std::unique_ptr<platform::CompiledExpr> key1 = controlling_key(runtime);

  int cycle = 0;
  bool trailer = false;
  bool didtot = false;
  platform::Value h_key1;
  // The keyboard is polled once per primary record, as the single-table walk does, so a
  // key that ended a dialogue before the run (Escape on the pause hint, the Disk File
  // notice or the destination menu) does not end the walk. An Escape taken by a group's
  // own poll ends it too.
  bool escaped = false;
  while (found && !areas.area(primary_area).eof && !escaped &&
         keyboard.inkey() != platform::keys::escape) {
    if (to_printer) fthermo(runtime, state, ++state.gkount);
    paws_it(runtime, state);
    if (key1) h_key1 = platform::evaluate_or_die(*key1);
    ++cycle;
    if (cycle > 1) {
      if (state.line >= state.def.paglen) {
        if (to_printer) output.eject();
        headr(runtime, state, 1);
      } else {
        output.qout(margin(state));
        if (trailer) {
          headr1(runtime, state);
          state.line += 3;
        } else {
          state.line += 2;
        }
      }
    }
    primary(runtime, toolkit, state);
    output.qout();

    areas.select(secondary_area);
    if (!key1 || !key2 || !platform::dbseek(areas, h_key1, false)) {
      trailer = false;
    } else {
      trailer = true;
      output.qout(margin3);
      if (state.line >= state.def.paglen)
        check_page(runtime, state, state.line, 2);
      else
        headr2(runtime, state);
      state.line += 3;
      output.qout(margin3);
      output.qout(margin3);
      state.line += 1;
      // The area is looked up after every step: a pause waits for a key.
      const auto at_end = [&] { return areas.area(secondary_area).eof; };
      // The secondary record's key is evaluated with exact comparison off, and the
      // setting is back however the evaluation ends.
      const auto same_key = [&] {
        const platform::ScopedSetting<bool> inexact(settings.exact, false);
        return key_matches(platform::evaluate_or_die(*key2), h_key1);
      };
      // Each record's key is evaluated once: the test after a step is the next turn's
      // test of the same record (nothing moves it in between).
      bool matched = false;
      bool tested = false;
      while (!at_end()) {
        if (keyboard.inkey() == platform::keys::escape) {
          escaped = true;
          break;
        }
        if (!tested) matched = same_key();
        tested = false;
        if (matched) {
          didtot = false;
          paws_it(runtime, state);
          secondary(runtime, toolkit, state);
          areas.area(secondary_area).skip(1);
          state.level = 2;
          check_page(runtime, state, state.line, 2);
          output.qout(margin3);
          state.line += 1;
          if (!at_end()) {
            matched = same_key();
            tested = true;
          }
        }
        if (at_end() || !matched) {
          output.qout();
          if (state.do_total) {
            show_tot02(runtime, state, TotalLevel::l2);
            didtot = true;
          }
          state.level = 1;
          break;
        }
      }
    }
    areas.select(primary_area);
    found = areas.current().continue_locate(selected);
  }

  if (state.do_total) {
    if (!didtot) {
      output.qout();
      show_tot02(runtime, state, TotalLevel::l2);
    }
    output.qout();
    show_tot02(runtime, state, TotalLevel::lr);
  }
  end_line(runtime, state);
}

}  // namespace kaveld::engine
