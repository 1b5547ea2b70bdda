/*
 * Prints labels from the records of the current work area. The expressions are compiled once, then
 * plabel walks the matching records, evaluates the content lines of each and places its copies
 * side by side in a Row, which is sent and reused whenever it fills up. The work area's record
 * position is the cursor, so a run moves it. Compile errors come before any output, but an
 * evaluation error can follow rows already sent.
 */
#include "labels/plabel.h"

#include <memory>
#include <vector>

#include "platform/expr/expression.h"
#include "platform/screen/keys.h"

namespace kaveld::labels {

namespace {

std::unique_ptr<platform::CompiledExpr> compile(platform::Runtime& runtime, std::string_view text) {
  std::string error;
  auto expr = platform::CompiledExpr::compile(text, runtime.expr(), &error);
  if (!expr) throw platform::EvalError(std::string(text), error);
  return expr;
}

std::string_view trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  // Without this return an all-blank text would make substr throw, as npos lies past its end.
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The row of labels being assembled: one text per label line.
class Row {
 public:
  explicit Row(const Dimensions& dims)
      : dims_(dims), lines_(static_cast<std::size_t>(dims.height)) {}

  // Places `value` on line n (from 1) of the label at `posit` (from 1) in the row.
  void place(int n, int posit, std::string_view value) {
    std::string& line = lines_[static_cast<std::size_t>(n - 1)];
    // Position 1 overwrites what the previous row left, so send clears nothing. Later positions
    // append, so they must be placed in ascending order.
    if (posit == 1) {
      line.assign(static_cast<std::size_t>(dims_.margin), ' ');
    } else {
      line.append(static_cast<std::size_t>(dims_.space_betw), ' ');
    }
    const std::size_t width = static_cast<std::size_t>(dims_.width);
    // With margin 2, width 5 and spacing 1, "AB" at position 1 fills the line to 7 characters and
    // the next label starts after 8.
    const std::string_view cut = value.substr(0, width);
    line.append(cut);
    line.append(width - cut.size(), ' ');
  }

  void send(platform::OutputRouter& output) {
    for (const std::string& line : lines_) output.qout(line);
    for (int k = 0; k < dims_.lines_betw; ++k) output.qout();
  }

 private:
  // A reference: the layout's dimensions must outlive the row.
  const Dimensions& dims_;
  std::vector<std::string> lines_;
};

}  // namespace

PrintResult plabel(platform::Runtime& runtime, const LabelLayout& layout,
                   const PrintRequest& request) {
  const Dimensions& dims = layout.dims;
  std::vector<std::unique_ptr<platform::CompiledExpr>> exprs;
  // A null entry stands for a blank content line and keeps exprs in step with the line numbers.
  for (int k = 1; k <= dims.height; ++k)
    exprs.push_back(is_blank(layout.line(k)) ? nullptr : compile(runtime, trimmed(layout.line(k))));
  const std::string_view condition_text = trimmed(request.condition);
  std::unique_ptr<platform::CompiledExpr> condition;
  if (!condition_text.empty()) condition = compile(runtime, condition_text);

  platform::WorkArea& area = runtime.areas().current();
  platform::Keyboard& keyboard = runtime.keyboard();
  platform::OutputRouter& output = runtime.output();
  const auto matches = [&]() {
    if (!condition) return true;
    const platform::Value& v = condition->evaluate();
    if (v.type != platform::ValueType::logical)
      throw platform::EvalError(condition->text(), "the condition is not a logical value");
    return v.logical;
  };
  // Stands on the first matching record from the current one; false at the end.
  const auto find = [&]() {
    // Tests the current record before skipping, so the caller must skip off a printed record or it
    // is found again.
    while (area.used() && !area.eof) {
      if (matches()) return true;
      area.skip();
    }
    return false;
  };

  PrintResult result;
  Row row(dims);
  std::vector<std::string> values(static_cast<std::size_t>(dims.height));
  // Zero or negative copies make numbr 0, so the loop below never runs.
  const std::uint64_t copies = request.copies > 0 ? static_cast<std::uint64_t>(request.copies) : 0;
  const std::uint64_t numbr = request.count * copies;
  std::uint64_t kount = 0;
  std::uint64_t pcopy = 0;
  int posit = 0;
  bool found = find();
  while (found && kount < numbr) {
    // Evaluated only for a record's first copy; the others reuse the texts.
    if (pcopy == 0) {
      for (std::size_t i = 0; i < values.size(); ++i) {
        if (!exprs[i]) {
          values[i].assign(1, ' ');
          continue;
        }
        const platform::Value& v = exprs[i]->evaluate();
        if (v.type != platform::ValueType::character && v.type != platform::ValueType::memo)
          throw platform::EvalError(exprs[i]->text(), "the label line does not give text");
        values[i] = trim21(v.text);
      }
    }
    ++kount;
    ++posit;
    int flines = 0;
    // With height 3, values "A", blank, "C" are placed as "A", "C", blank when blank lines are not
    // allowed. The padding below keeps all lines of the row equally long for the next label.
    for (const std::string& value : values) {
      if (!request.allow_blank && is_blank(value)) continue;
      row.place(++flines, posit, value);
    }
    while (flines < dims.height) row.place(++flines, posit, {});
    // With 3 matching records, 2 copies and 4 across, rows go out at labels 4 and 6.
    if (posit == dims.across || kount >= numbr) {
      row.send(output);
      ++result.rows;
      posit = 0;
    }
    if (++pcopy >= copies) {
      pcopy = 0;
      if (keyboard.inkey() == platform::keys::escape) {
        result.escaped = true;
        break;
      }
      area.skip();
      found = find();
    }
  }
  // Reached with labels pending when matches ran out or Escape broke the loop in mid-row.
  if (posit > 0) {
    row.send(output);
    ++result.rows;
  }
  result.labels = kount;
  return result;
}

void plabel_sample(platform::Runtime& runtime, const Dimensions& dims) {
  const std::string label(static_cast<std::size_t>(dims.width), 'X');
  std::string line(static_cast<std::size_t>(dims.margin), ' ');
  line += label;
  // The first label is already in the line, so only the remaining ones bring spacing with them.
  for (int k = 1; k < dims.across; ++k) {
    line.append(static_cast<std::size_t>(dims.space_betw), ' ');
    line += label;
  }
  platform::OutputRouter& output = runtime.output();
  for (int k = 0; k < dims.height; ++k) output.qout(line);
  for (int k = 0; k < dims.lines_betw; ++k) output.qout();
}

int unfit_line(platform::Runtime& runtime, const LabelLayout& layout) {
  // Numbered from 1, which leaves 0 free to mean that no line was found.
  for (int k = 1; k <= layout.dims.height; ++k) {
    if (is_blank(layout.line(k))) continue;
    const std::string type = platform::type_of(trimmed(layout.line(k)), runtime.expr());
    if (type == "U" || type == "UE") return k;
  }
  return 0;
}

}  // namespace kaveld::labels
