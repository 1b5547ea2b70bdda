// Counting the records the query selects, with the progress shown at every match.
#include <algorithm>
#include <charconv>

#include "platform/base/file_error.h"
#include "platform/expr/expression.h"
#include "platform/index/area_index.h"
#include "query/builder.h"
#include "ui/color_attr.h"
#include "ui/direct_video.h"

namespace kaveld::query::detail {

RecordOrderFor::RecordOrderFor(platform::WorkAreas& areas, int area)
    : areas_(areas), area_(area), serial_(areas.area(area).serial()) {
  areas_.select(area_);
  order_ = platform::indexord(areas_);
  platform::dbsetorder(areas_, 0);
}

RecordOrderFor::~RecordOrderFor() {
  const platform::WorkArea& a = areas_.area(area_);
  if (!a.used() || a.serial() != serial_) return;
  const int selected = areas_.selected();
  areas_.select(area_);
  platform::dbsetorder(areas_, order_);
  areas_.select(selected);
}

namespace {

// Writes n right-aligned in 10 columns (wider when its digits need it) at `out`; returns
// the length written.
std::size_t put_count(char* out, std::uint64_t n) {
  char digits[24]{};
  const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
  const std::size_t length = static_cast<std::size_t>(end - digits);
  const std::size_t pad = length < 10 ? 10 - length : 0;
  std::fill(out, out + pad, ' ');
  std::copy(digits, end, out + pad);
  return pad + length;
}

}  // namespace

std::string count_text(std::uint64_t n) {
  char text[24];
  return std::string(text, put_count(text, n));
}

namespace {

// Q_CTL_: the record number of the last match and the count so far, written straight
// into the screen in the window's colour.
class Progress {
 public:
  Progress(platform::Screen& screen, int attr) : screen_(screen), attr_(attr) {}
  void show(std::uint32_t recno, std::uint64_t count) {
    put(6, recno, " records counted");
    put(7, count, " matches found  ");
  }

 private:
  void put(int row, std::uint64_t n, std::string_view tail) {
    char line[48];
    const std::size_t length = put_count(line, n);
    std::copy(tail.begin(), tail.end(), line + length);
    ui::prnt(screen_, row, 35, std::string_view(line, length + tail.size()), attr_);
  }
  platform::Screen& screen_;
  int attr_;
};

}  // namespace

void Builder::count() {
  platform::Console& c = console();
  ui::Toolkit& toolkit = context_.toolkit;
  RecordOrderFor natural(areas(), area_number_);
  area().go_top();
  const std::string box = toolkit.makebox(5, 20, 9, 70, settings().c_popcol);
  c.devpos(5, 22);
  c.devout("[Count matches for Query:]");
  c.devpos(6, 22);
  c.devout("Counting  ");

  std::uint64_t matches = 0;
  bool failed = false;
  try {
    std::string error;
    auto condition = platform::CompiledExpr::compile(query_, runtime().expr(), &error);
    if (!condition) throw platform::EvalError(query_, error);
    Progress progress(c.screen(), ui::standard(c.colors()));
    // The progress is what the last match left, but only a presented screen is seen:
    // it is written when the screen is presented (every tenth of a second of a long
    // count) and at the end, which shows exactly what writing it at every match would,
    // without a screen write per match (a count over a million records has hundreds of
    // thousands of them).
    platform::Backend& backend = c.backend();
    double shown_at = backend.now();
    std::uint32_t last_match = 0;
    std::uint32_t steps = 0;
    platform::WorkArea& a = area();
    while (!a.eof) {
      const platform::Value& v = condition->evaluate();
      if (v.type != platform::ValueType::logical)
        throw platform::EvalError(query_, "the condition is not a logical value");
      // No branch on the outcome, which the records decide at random: a jump mispredicted
      // on many of them costs more than the rest of the step.
      const std::uint32_t on_match = 0u - static_cast<std::uint32_t>(v.logical);
      matches += v.logical;
      last_match = (a.recno & on_match) | (last_match & ~on_match);
      a.skip();
      if ((++steps & 0xFFFF) == 0 && backend.now() - shown_at >= 0.1) {
        if (matches > 0) progress.show(last_match, matches);
        c.present();
        shown_at = backend.now();
      }
    }
    if (matches > 0) progress.show(last_match, matches);
  } catch (const platform::EvalError& e) {
    failed = true;
    show_query_failure(e);
  } catch (const platform::FileError& e) {
    failed = true;
    show_query_failure(e);
  }
  if (!failed) {
    c.devpos(7, 35);
    c.devout(count_text(matches) + " matches found  ");
    c.devpos(8, 22);
    c.devout("Press a key");
    c.keyboard().inkey_wait();
  }
  toolkit.unbox(box);
  area();
}

void Builder::show_query_failure(const std::exception& error) {
  const auto* e = dynamic_cast<const platform::EvalError*>(&error);
  const std::string reason = e ? e->reason() : std::string(error.what());
  std::string where = "The query fails on record " + std::to_string(area().recno);
  context_.toolkit.msg(where, reason.substr(0, 70));
  area();
}

}  // namespace kaveld::query::detail
