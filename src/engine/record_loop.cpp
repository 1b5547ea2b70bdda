/*
 * Walks the primary table in controlling order and writes the body of a report that is not of the
 * "R2" kind. The anonymous RecordLoop holds one run's compiled expressions and last break values,
 * while the line counter, level and totals live in the shared RunState. A turn tests for a group
 * change, writes the record's columns, adds the related secondary record for "R1", ends the line
 * and checks for a full page. Work area 1 must be selected whenever the query or the key is
 * evaluated.
 */
#include "engine/record_loop.h"

#include <algorithm>
#include <memory>
#include <string>

#include "engine/columns.h"
#include "engine/page_layout.h"
#include "engine/relations.h"
#include "engine/run_screens.h"
#include "engine/totals.h"
#include "platform/base/text.h"
#include "platform/expr/error_handler.h"
#include "platform/index/area_index.h"
#include "platform/screen/keys.h"
#include "ui/screen_frame.h"

namespace kaveld::engine {

namespace {

// A failed compile is passed to the error handler as an evaluation error carrying the text and the
// compiler's message.
std::unique_ptr<platform::CompiledExpr> compile_or_die(platform::Runtime& runtime,
                                                       std::string_view text) {
  std::string error;
  auto expr = platform::CompiledExpr::compile(text, runtime.expr(), &error);
  if (!expr) runtime.error_handler().handle(platform::EvalError(std::string(text), error));
  return expr;
}

// What the break test keeps between records: the key and its first part, compiled, and
// their values at the last break.
struct Breaks {
  std::unique_ptr<platform::CompiledExpr> key;   // _KEY1
  std::unique_ptr<platform::CompiledExpr> part;  // CMP_ONE, when the key has two parts
  platform::Value hkey1;
  platform::Value hcomp1;
};

class RecordLoop {
 public:
  RecordLoop(platform::Runtime& runtime, ui::Toolkit& toolkit, RunState& state)
      : runtime_(runtime),
        toolkit_(toolkit),
        state_(state),
        margin_(static_cast<std::size_t>(whole(state.def.lmargin)), ' '),
        relational_one_(is_rtype(state.def, "R1")) {}

  // Headers come first, then the search for the first selected record, and only then the break
  // values, which are read from that record. Escape ends the walk early, but the closing totals
  // and the end line are still written.
  void run() {
    if (relational_one_) {
      headr(runtime_, state_, -2);
      headr2(runtime_, state_);
    } else {
      headr(runtime_, state_, -1);
    }
    platform::WorkAreas& areas = runtime_.areas();
    areas.select(1);
    compile_query();
    bool found = areas.area(1).locate(condition_);
    state_.level = 1;
    if (!state_.def.no_ndx1) prepare_breaks();
    // The key is compiled even when subtotals are off, because an "R1" lookup needs its value too.
    const bool subtotals = state_.def.lbreak && breaks_.key;
    platform::Keyboard& keyboard = runtime_.keyboard();
    while (found && !areas.area(1).eof && keyboard.inkey() != platform::keys::escape) {
      if (state_.mprt) fthermo(runtime_, state_, ++state_.gkount);
      if (relational_one_ && breaks_.key) hkey2_ = platform::evaluate_or_die(*breaks_.key);
      paws_it(runtime_, state_);
      // Must precede write_columns, which adds the new record to the totals; otherwise the old
      // group's subtotal would include it.
      if (subtotals) break_test();
      write_columns(runtime_, state_, Side::primary, true);
      if (relational_one_ && breaks_.key) relate_one(runtime_, toolkit_, state_, hkey2_);
      output().qout(margin_);
      state_.line += 1;
      // On the screen the lines scroll as they are written; polls do not show them.
      if (!state_.mprt && !state_.malt) runtime_.console().present();
      if (state_.line >= state_.def.paglen) page_break();
      areas.select(1);
      found = areas.area(1).continue_locate(condition_);
    }
    closing_totals(subtotals);
    end_line(runtime_, state_);
  }

 private:
  platform::OutputRouter& output() { return runtime_.output(); }

  void compile_query() {
    const std::string_view text = platform::trim(state_.def.mquery);
    if (text.empty()) {
      condition_ = [] { return true; };
      return;
    }
    query_ = compile_or_die(runtime_, text);
    // The same condition serves the first search and each continuation. It captures this, so the
    // object must outlive the walk.
    condition_ = [this] {
      const platform::Value& v = platform::evaluate_or_die(*query_);
      if (v.type != platform::ValueType::logical)
        runtime_.error_handler().handle(
            platform::EvalError(query_->text(), "the condition is not a logical value"));
      return v.logical;
    };
  }

  void prepare_breaks() {
    const std::string key_text(platform::trim(platform::indexkey(runtime_.areas(), 0)));
    if (key_text.empty()) return;
    breaks_.key = compile_or_die(runtime_, key_text);
    // Starting from the first selected record's own key keeps that record from counting as a
    // break.
    breaks_.hkey1 = platform::evaluate_or_die(*breaks_.key);
    get_comp(runtime_, state_, 1);
    if (!platform::trim(state_.cmp_one).empty()) {
      breaks_.part = compile_or_die(runtime_, state_.cmp_one);
      breaks_.hcomp1 = platform::evaluate_or_die(*breaks_.part);
    }
  }

  // With a two-part key, going from EAST+BOSTON to EAST+DALLAS closes L2 only, while going on to
  // WEST+DALLAS closes L2 and then L1. The new values are stored before any totals are written.
  void break_test() {
    const platform::Value& key = platform::evaluate_or_die(*breaks_.key);
    if (same_break_value(key, breaks_.hkey1)) return;
    breaks_.hkey1 = key;
    if (breaks_.part) {
      const platform::Value& part = platform::evaluate_or_die(*breaks_.part);
      if (!same_break_value(part, breaks_.hcomp1)) {
        breaks_.hcomp1 = part;
        totals_line(runtime_, state_, TotalLevel::l2);
        output().qout(margin_);
        state_.line += 2;
        totals_line(runtime_, state_, TotalLevel::l1);
        for (int i = 0; i < 4; ++i) output().qout(margin_);
        state_.line += 6;
        return;
      }
    }
    totals_line(runtime_, state_, TotalLevel::l2);
    output().qout(margin_);
    output().qout(margin_);
    state_.line += 3;
  }

  void page_break() {
    if (state_.mprt) output().eject();
    headr(runtime_, state_, 1);
    if (relational_one_) {
      headr2(runtime_, state_);
      // headr2 leaves work area 2 selected and does not move the line counter, so both are put
      // right here.
      runtime_.areas().select(1);
      state_.line += 3;
    }
  }

  // Closes the last group, which no following record does, so its subtotals come before the report
  // total.
  void closing_totals(bool subtotals) {
    if (!state_.do_total) return;
    if (subtotals && breaks_.part) {
      totals_line(runtime_, state_, TotalLevel::l2);
      output().qout(margin_);
      totals_line(runtime_, state_, TotalLevel::l1);
      output().qout(margin_);
      output().qout(margin_);
    } else if (subtotals) {
      totals_line(runtime_, state_, TotalLevel::l2);
      output().qout(margin_);
      output().qout(margin_);
    } else {
      output().qout(margin_);
    }
    totals_line(runtime_, state_, TotalLevel::lr);
  }

  platform::Runtime& runtime_;
  ui::Toolkit& toolkit_;
  RunState& state_;
  const std::string margin_;
  const bool relational_one_;
  std::unique_ptr<platform::CompiledExpr> query_;
  std::function<bool()> condition_;
  Breaks breaks_;
  platform::Value hkey2_;
};

}  // namespace

// "ACME" and "ACME  " match, but " ACME" differs. Numbers compare without tolerance, and non-text
// values of different types never match.
bool same_break_value(const platform::Value& a, const platform::Value& b) {
  using platform::ValueType;
  if (a.is_text() && b.is_text())
    return platform::trim_right(a.text) == platform::trim_right(b.text);
  if (a.type != b.type) return false;
  switch (a.type) {
    case ValueType::number:
      return a.number == b.number;
    case ValueType::date:
      return a.day == b.day;
    case ValueType::datetime:
      return a.day == b.day && a.millis == b.millis;
    case ValueType::logical:
      return a.logical == b.logical;
    case ValueType::nil:
      return true;
    case ValueType::character:
    case ValueType::memo:
      break;
  }
  return true;
}

void record_loop(platform::Runtime& runtime, ui::Toolkit& toolkit, RunState& state) {
  RecordLoop(runtime, toolkit, state).run();
}

}  // namespace kaveld::engine
