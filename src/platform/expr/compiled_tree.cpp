#include "platform/expr/compiled_tree.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>
#include <utility>

#include "platform/base/date.h"
#include "platform/expr/memory_variables.h"
#include "platform/expr/value_text.h"
#include "platform/tables/dbf_number.h"

namespace kaveld::platform {

void fail(const Frame& frame, std::string reason) {
  throw EvalError(frame.text, std::move(reason));
}

namespace {

void indent_line(std::string& out, int indent, std::string_view line, ValueType type) {
  out.append(static_cast<std::size_t>(indent), ' ');
  out.append(line);
  out += " : ";
  out += type == ValueType::nil ? '?' : type_letter(type);
  out += '\n';
}

std::string shortest(double n) {
  // Fixed notation of any double (the smallest takes some 330 characters).
  char buffer[400];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, n, std::chars_format::fixed);
  if (result.ec != std::errc()) return "?";
  return std::string(buffer, result.ptr);
}

std::string value_dump(const Value& v) {
  switch (v.type) {
    case ValueType::character:
    case ValueType::memo:
      return std::string(1, type_letter(v.type)) + " \"" + v.text + "\"";
    case ValueType::number:
      return "N " + shortest(v.number) + " (" + std::to_string(v.width) + "," +
             std::to_string(v.decimals) + ")";
    case ValueType::date:
    case ValueType::datetime:
      return std::string(1, type_letter(v.type)) + " " + (v.day == 0 ? "empty" : dtos(v.day));
    case ValueType::logical:
      return v.logical ? "L .T." : "L .F.";
    case ValueType::nil:
      break;
  }
  return "nil";
}

void set_number(Value& out, double n, int decimals) {
  // Below this size (rounded, with its sign) a number has at most ten positions before
  // the point, which is the width every computed number has at least.
  constexpr double small = 9e8;
  if (n > -small && n < small && decimals >= 0 && decimals <= 255) {
    out.type = ValueType::number;
    out.number = n;
    out.width = static_cast<std::int16_t>(10 + (decimals > 0 ? decimals + 1 : 0));
    out.decimals = static_cast<std::int16_t>(decimals);
    return;
  }
  Value computed = computed_number(n, decimals);
  out.type = ValueType::number;
  out.number = computed.number;
  out.width = computed.width;
  out.decimals = computed.decimals;
}

void set_logical(Value& out, bool b) {
  out.type = ValueType::logical;
  out.logical = b;
}

// Text order: byte by byte over the shorter length, the first difference deciding. Then,
// with exact comparison off, a left side that begins with the whole right side counts as
// equal (so "" matches everything); with it on, the shorter side counts as padded with
// blanks (so trailing blanks never matter).
int compare_text_rest(std::string_view a, std::string_view b, bool exact);

int compare_text(std::string_view a, std::string_view b, bool exact) {
  std::size_t n = std::min(a.size(), b.size());
  if (n > 0) {
    int c = std::memcmp(a.data(), b.data(), n);
    if (c != 0) return c < 0 ? -1 : 1;
  }
  return compare_text_rest(a, b, exact);
}

// compare_text once the bytes the texts have in common are known to be equal.
int compare_text_rest(std::string_view a, std::string_view b, bool exact) {
  std::size_t n = std::min(a.size(), b.size());
  if (!exact) return b.size() <= a.size() ? 0 : -1;
  bool left_longer = a.size() > n;
  for (unsigned char ch : left_longer ? a.substr(n) : b.substr(n))
    if (ch != ' ') return (ch > ' ') == left_longer ? 1 : -1;
  return 0;
}

template <typename T>
int order(T a, T b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

std::int32_t first_day() {
  static const std::int32_t day = julian_day(1, 1, 1);
  return day;
}
std::int32_t last_day() {
  static const std::int32_t day = julian_day(9999, 12, 31);
  return day;
}

class ConstantNode final : public Node {
 public:
  explicit ConstantNode(Value value) : Node(value.type), value_(std::move(value)) {}
  const Value& eval(Frame&) const override { return value_; }
  const Value* constant_value() const override { return &value_; }
  void dump(std::string& out, int indent) const override {
    indent_line(out, indent, "constant " + value_dump(value_), type_);
  }

 private:
  Value value_;
};

class NumberLiteralNode final : public Node {
 public:
  NumberLiteralNode(double value, int decimals)
      : Node(ValueType::number), value_(value), decimals_(decimals) {}
  const Value& eval(Frame& frame) const override {
    Value& out = frame.slots[slot_];
    int decimals = computed_decimals(decimals_, frame.context.settings);
    // Only this node writes its slot: what it wrote last time stands while the decimals
    // the settings ask for are the same.
    if (out.type != ValueType::number || out.decimals != decimals)
      set_number(out, value_, decimals);
    return out;
  }
  const double* number_literal() const override { return &value_; }
  void dump(std::string& out, int indent) const override {
    indent_line(out, indent,
                "number " + shortest(value_) + " (" + std::to_string(decimals_) + " decimals)",
                type_);
  }

 private:
  double value_;
  int decimals_;
};

ValueType field_value_type(char type) {
  switch (type) {
    case 'C':
      return ValueType::character;
    case 'N':
    case 'F':
      return ValueType::number;
    case 'D':
      return ValueType::date;
    case 'L':
      return ValueType::logical;
    case 'M':
      return ValueType::memo;
    default:
      return ValueType::nil;
  }
}

[[noreturn, gnu::noinline]] void table_gone(const Frame& frame, const FieldRef& ref) {
  fail(frame, "the table of work area " + std::to_string(ref.area) +
                  " was closed or changed after the expression was compiled");
}

// The field's bytes in the current record of its area.
const char* field_bytes(const Frame& frame, const BoundField& field) {
  if (!field.open()) [[unlikely]]
    table_gone(frame, field.ref);
  return *field.record + field.bytes.offset;
}

// A field, read as decode() reads it: FieldNode through the table, TextFieldNode and
// NumberFieldNode from the record's bytes.
class FieldNodeBase : public Node {
 public:
  FieldNodeBase(const FieldRef& ref, const WorkArea& area)
      : Node(field_value_type(area.table->fields()[static_cast<std::size_t>(ref.field)].type)),
        field_{ref, &area, area.table->field_bytes(ref.field), area.table->record_address()},
        desc_(area.table->fields()[static_cast<std::size_t>(ref.field)]) {}

  const BoundField* bound_field() const override { return &field_; }

  void dump(std::string& out, int indent) const override {
    std::string line = "field " + std::to_string(field_.ref.area) + "->" + desc_.name + " " +
                       desc_.type + "(" + std::to_string(desc_.width) + "," +
                       std::to_string(desc_.decimals) + ")";
    indent_line(out, indent, line, type_);
  }

 protected:
  BoundField field_;
  FieldDesc desc_;
};

class FieldNode final : public FieldNodeBase {
 public:
  using FieldNodeBase::FieldNodeBase;

  const Value& eval(Frame& frame) const override {
    Value& out = frame.slots[slot_];
    if (!frame.context.areas.field_value(field_.ref, out)) table_gone(frame, field_.ref);
    return out;
  }
};

class TextFieldNode final : public FieldNodeBase {
 public:
  using FieldNodeBase::FieldNodeBase;

  const Value& eval(Frame& frame) const override {
    const char* p = field_bytes(frame, field_);
    const std::size_t width = field_.bytes.width;
    Value& out = frame.slots[slot_];
    out.type = ValueType::character;
    if (out.text.size() == width)
      std::memcpy(out.text.data(), p, width);
    else
      out.text.assign(p, width);
    return out;
  }
};

// Eight digits as an order key holds them (FieldNumberReader::ordered_digits: each byte a
// digit's value, the first digit in the lowest byte of the word before its reversal) as
// their value.
std::uint64_t key_digits(std::uint64_t word) {
  const std::uint64_t v = __builtin_bswap64(word);
  std::uint64_t x = (v * 10 + (v >> 8)) & 0x00FF00FF00FF00FFull;
  x = (x * 100 + (x >> 16)) & 0x0000FFFF0000FFFFull;
  return (x * 10000 + (x >> 32)) & 0xFFFFFFFFull;
}

class NumberFieldNode final : public FieldNodeBase {
 public:
  NumberFieldNode(const FieldRef& ref, const WorkArea& area)
      : FieldNodeBase(ref, area),
        reader_(field_.bytes.width, static_cast<std::size_t>(field_.bytes.decimals)) {
    for (int i = 0; i < field_.bytes.decimals && i < 8; ++i) fraction_scale_ *= 10;
  }

  const Value& eval(Frame& frame) const override {
    const char* p = field_bytes(frame, field_);
    Value& out = frame.slots[slot_];
    out.type = ValueType::number;
    out.number = value_at(p);
    out.width = static_cast<std::int16_t>(field_.bytes.width);
    out.decimals = field_.bytes.decimals;
    return out;
  }

 private:
  // A short field of blanks and digits, as most are, from the digits its order key has
  // checked, divided as the reader divides (so the value is the reader's); any other
  // field through the reader, apart, so that its code does not weigh on this one.
  double value_at(const char* p) const {
    unsigned __int128 key;
    if (reader_.ordered_digits(p, key)) [[likely]] {
      const std::uint64_t digits =
          key_digits(static_cast<std::uint64_t>(key >> 64)) * fraction_scale_ +
          key_digits(static_cast<std::uint64_t>(key));
      if (digits <= (std::uint64_t{1} << 53)) [[likely]]
        return reader_.value_of(digits);
    }
    return read_other(p);
  }
  [[gnu::noinline]] double read_other(const char* p) const { return reader_.read(p); }

  FieldNumberReader reader_;
  std::uint64_t fraction_scale_ = 1;  // ten to the decimals
};

class VariableNode final : public Node {
 public:
  explicit VariableNode(std::string name) : Node(ValueType::nil), name_(std::move(name)) {}
  const Value& eval(Frame& frame) const override {
    const Value* value = frame.context.variables.lookup(name_);
    if (!value) fail(frame, "the memory variable " + name_ + " no longer exists");
    return *value;
  }
  void dump(std::string& out, int indent) const override {
    indent_line(out, indent, "variable " + name_, type_);
  }

 private:
  std::string name_;
};

class UnaryNode final : public Node {
 public:
  UnaryNode(TokenKind op, NodePtr operand)
      : Node(op == TokenKind::not_op ? ValueType::logical : ValueType::number),
        op_(op),
        operand_(std::move(operand)) {}

  const Value& eval(Frame& frame) const override {
    const Value& v = operand_->eval(frame);
    if (op_ == TokenKind::not_op) {
      if (v.type != ValueType::logical)
        fail(frame, std::string("\".NOT.\" needs a logical value, not ") + type_name(v.type));
      Value& out = frame.slots[slot_];
      set_logical(out, !v.logical);
      return out;
    }
    if (v.type != ValueType::number)
      fail(frame, std::string("unary \"") + (op_ == TokenKind::minus ? '-' : '+') +
                      "\" needs a number, not " + type_name(v.type));
    if (op_ == TokenKind::plus) return v;
    // A negated number is a computed one: a field's own width may have no room for the
    // sign. 0 - x, so that there is never a negative zero.
    Value& out = frame.slots[slot_];
    set_number(out, 0.0 - v.number, computed_decimals(v.decimals, frame.context.settings));
    return out;
  }

  void dump(std::string& out, int indent) const override {
    const char* name = op_ == TokenKind::not_op  ? "not"
                       : op_ == TokenKind::minus ? "negate"
                                                 : "plus";
    indent_line(out, indent, name, type_);
    operand_->dump(out, indent + 2);
  }

 private:
  TokenKind op_;
  NodePtr operand_;
};

class BinaryNode : public Node {
 public:
  BinaryNode(ValueType type, TokenKind op, std::string op_text, NodePtr left, NodePtr right)
      : Node(type),
        op_(op),
        op_text_(std::move(op_text)),
        left_(std::move(left)),
        right_(std::move(right)) {}

  void dump(std::string& out, int indent) const override {
    indent_line(out, indent, "operator " + op_text_, type_);
    left_->dump(out, indent + 2);
    right_->dump(out, indent + 2);
  }

 protected:
  [[noreturn]] void mismatch(const Frame& frame, const Value& a, const Value& b) const {
    fail(frame, std::string("type mismatch: ") + type_name(a.type) + " " + op_text_ + " " +
                    type_name(b.type));
  }

  TokenKind op_;
  std::string op_text_;
  NodePtr left_;
  NodePtr right_;
};

// Two character fields joined with "+", the usual key of a two-part tag (CUSTNO+INVNO),
// evaluated for every record a relation walks or an index build reads: both fields' bytes
// go straight into the slot, which keeps its length from one record to the next, without
// a slot of their own each. The value is the one ArithmeticNode gives.
class JoinedFieldsNode final : public BinaryNode {
 public:
  JoinedFieldsNode(std::string op_text, NodePtr left, NodePtr right)
      : BinaryNode(ValueType::character, TokenKind::plus, std::move(op_text), std::move(left),
                   std::move(right)),
        first_(*left_->bound_field()),
        second_(*right_->bound_field()) {}

  static bool suits(TokenKind op, const Node& left, const Node& right) {
    return op == TokenKind::plus && text_field(left) && text_field(right);
  }

  const Value& eval(Frame& frame) const override {
    const char* a = field_bytes(frame, first_);
    const char* b = field_bytes(frame, second_);
    const std::size_t wa = first_.bytes.width;
    const std::size_t wb = second_.bytes.width;
    Value& out = frame.slots[slot_];
    out.type = ValueType::character;
    if (out.text.size() != wa + wb) out.text.resize(wa + wb);
    std::memcpy(out.text.data(), a, wa);
    std::memcpy(out.text.data() + wa, b, wb);
    return out;
  }

 private:
  static bool text_field(const Node& node) {
    const BoundField* field = node.bound_field();
    return field != nullptr && field->bytes.form == FieldBytes::Form::text;
  }

  BoundField first_;
  BoundField second_;
};

ValueType arithmetic_type(TokenKind op, ValueType a, ValueType b) {
  using VT = ValueType;
  if (op != TokenKind::plus && op != TokenKind::minus) return VT::number;
  bool a_text = a == VT::character || a == VT::memo;
  bool b_text = b == VT::character || b == VT::memo;
  if (a == VT::number && b == VT::number) return VT::number;
  if (a_text && b_text) return VT::character;
  if (a == VT::date && b == VT::number) return VT::date;
  if (op == TokenKind::plus && a == VT::number && b == VT::date) return VT::date;
  if (op == TokenKind::minus && a == VT::date && b == VT::date) return VT::number;
  return VT::nil;
}

class ArithmeticNode final : public BinaryNode {
 public:
  ArithmeticNode(ValueType type, TokenKind op, std::string op_text, NodePtr left, NodePtr right)
      : BinaryNode(type, op, std::move(op_text), std::move(left), std::move(right)) {}

  const Value& eval(Frame& frame) const override {
    const Value& a = left_->eval(frame);
    const Value& b = right_->eval(frame);
    Value& out = frame.slots[slot_];
    if (a.type == ValueType::number && b.type == ValueType::number) {
      numbers(frame, a, b, out);
    } else if (a.is_text() && b.is_text() && (op_ == TokenKind::plus || op_ == TokenKind::minus)) {
      texts(a, b, out);
    } else if (!dates(frame, a, b, out)) {
      mismatch(frame, a, b);
    }
    return out;
  }

 private:
  void numbers(const Frame& frame, const Value& a, const Value& b, Value& out) const {
    const Settings& settings = frame.context.settings;
    int wider = std::max(a.decimals, b.decimals);
    switch (op_) {
      case TokenKind::plus:
        return set_number(out, a.number + b.number, computed_decimals(wider, settings));
      case TokenKind::minus:
        return set_number(out, a.number - b.number, computed_decimals(wider, settings));
      case TokenKind::star:
        return set_number(out, a.number * b.number,
                          computed_decimals(a.decimals + b.decimals, settings));
      case TokenKind::slash:
        // Division by zero answers 0, as the runtime's error handler did.
        return set_number(out, b.number == 0 ? 0.0 : a.number / b.number,
                          computed_decimals(settings.decimals, settings));
      case TokenKind::percent:
        return set_number(out, b.number == 0 ? 0.0 : std::fmod(a.number, b.number),
                          computed_decimals(wider, settings));
      default:
        return set_number(out, std::pow(a.number, b.number),
                          computed_decimals(settings.decimals, settings));
    }
  }

  void texts(const Value& a, const Value& b, Value& out) const {
    out.type = ValueType::character;
    if (op_ == TokenKind::plus) {
      out.text.assign(a.text);
      out.text.append(b.text);
      return;
    }
    // "-" joins the texts with the left side's trailing blanks moved to the end.
    std::size_t kept = a.text.find_last_not_of(' ') + 1;
    out.text.assign(a.text, 0, kept);
    out.text.append(b.text);
    out.text.append(a.text.size() - kept, ' ');
  }

  // date + n, n + date, date - n: a date n days away (the empty date stays empty);
  // date - date: the days between them (0 when either is empty).
  bool dates(const Frame& frame, const Value& a, const Value& b, Value& out) const {
    using VT = ValueType;
    if (op_ == TokenKind::minus && a.type == VT::date && b.type == VT::date) {
      double days = a.day == 0 || b.day == 0 ? 0.0 : double(a.day) - double(b.day);
      set_number(out, days, computed_decimals(0, frame.context.settings));
      return true;
    }
    const Value* date = nullptr;
    double offset = 0;
    if (a.type == VT::date && b.type == VT::number &&
        (op_ == TokenKind::plus || op_ == TokenKind::minus)) {
      date = &a;
      offset = op_ == TokenKind::plus ? std::trunc(b.number) : -std::trunc(b.number);
    } else if (op_ == TokenKind::plus && a.type == VT::number && b.type == VT::date) {
      date = &b;
      offset = std::trunc(a.number);
    } else {
      return false;
    }
    out.type = VT::date;
    out.day = 0;
    if (date->day == 0) return true;
    double day = double(date->day) + offset;
    if (!(day >= first_day() && day <= last_day()))
      fail(frame, "the date is out of range (" + op_text_ + " " +
                      shortest(offset < 0 ? -offset : offset) + " days)");
    out.day = static_cast<std::int32_t>(day);
    return true;
  }
};

bool is_ordering(TokenKind op) {
  return op == TokenKind::equal || op == TokenKind::not_equal || op == TokenKind::less ||
         op == TokenKind::less_equal || op == TokenKind::greater || op == TokenKind::greater_equal;
}

// Which outcomes of a three-way comparison (less, equal, greater: bits 0, 1, 2) make the
// operator true.
unsigned outcome_mask(TokenKind op) {
  switch (op) {
    case TokenKind::not_equal:
      return 0b101;
    case TokenKind::less:
      return 0b001;
    case TokenKind::less_equal:
      return 0b011;
    case TokenKind::greater:
      return 0b100;
    case TokenKind::greater_equal:
      return 0b110;
    default:
      return 0b010;
  }
}

class CompareNode final : public BinaryNode {
 public:
  CompareNode(TokenKind op, std::string op_text, NodePtr left, NodePtr right)
      : BinaryNode(ValueType::logical, op, std::move(op_text), std::move(left), std::move(right)),
        mask_(outcome_mask(op)),
        ordering_(is_ordering(op)) {
    // A number as written compares by its value alone, which no setting changes, so it
    // need not be evaluated (a query's "AMOUNT > 500" on every record).
    const double* literal = right_->number_literal();
    literal_ = literal != nullptr && op != TokenKind::contains;
    if (literal_) literal_value_ = *literal;
  }

  // The common cases (numbers, and texts under = < > and the like) stay in this short
  // path; everything else, failures included, goes through holds().
  const Value& eval(Frame& frame) const override {
    const Value& a = left_->eval(frame);
    Value& out = frame.slots[slot_];
    out.type = ValueType::logical;
    if (a.type == ValueType::number && literal_) {
      out.logical = test(order(a.number, literal_value_));
      return out;
    }
    const Value& b = right_->eval(frame);
    if (a.type == ValueType::number && b.type == ValueType::number && op_ != TokenKind::contains) {
      out.logical = test(order(a.number, b.number));
    } else if (a.type == ValueType::character && b.type == ValueType::character && ordering_) {
      out.logical = test(compare_text(a.text, b.text, frame.context.settings.exact));
    } else {
      out.logical = holds(frame, a, b);
    }
    return out;
  }

 private:
  [[gnu::noinline]] bool holds(const Frame& frame, const Value& a, const Value& b) const {
    using VT = ValueType;
    if (op_ == TokenKind::contains) {
      if (!a.is_text() || !b.is_text()) mismatch(frame, a, b);
      return !a.text.empty() && b.text.find(a.text) != std::string::npos;
    }
    if (a.type == VT::number && b.type == VT::number) return test(order(a.number, b.number));
    if (a.is_text() && b.is_text()) {
      if (op_ == TokenKind::same) return a.text == b.text;
      return test(compare_text(a.text, b.text, frame.context.settings.exact));
    }
    if (a.type == VT::date && b.type == VT::date) return test(order(a.day, b.day));
    if (a.type == VT::logical && b.type == VT::logical) return test(order(a.logical, b.logical));
    if (a.type == VT::datetime && b.type == VT::datetime) {
      int c = order(a.day, b.day);
      return test(c != 0 ? c : order(a.millis, b.millis));
    }
    if ((a.type == VT::nil || b.type == VT::nil) &&
        (op_ == TokenKind::equal || op_ == TokenKind::same || op_ == TokenKind::not_equal))
      return test(a.type == b.type ? 0 : 1);
    mismatch(frame, a, b);
  }

  bool test(int c) const { return (mask_ >> (c + 1)) & 1u; }

  unsigned mask_;
  bool ordering_;
  bool literal_ = false;
  double literal_value_ = 0;
};

// A text or number field compared with a constant of its type, the field on either side:
// what CompareNode gives for the same operands, read from the field's bytes.
// The first eight bytes at p as a number that orders as the bytes do.
std::uint64_t load_ordered(const char* p) {
  std::uint64_t v;
  std::memcpy(&v, p, 8);
  if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap64(v);
  return v;
}

// A text or number field compared with a constant of its type, the field on either side:
// what CompareNode gives for the same operands, read from the field's bytes. A number
// field is ordered by FieldNumberOrder; a text field's first bytes (as many as the
// shorter side has, when that is at most eight) with one load.
class FieldCompareNode final : public BinaryNode {
 public:
  FieldCompareNode(TokenKind op, std::string op_text, NodePtr left, NodePtr right, bool field_left)
      : BinaryNode(ValueType::logical, op, std::move(op_text), std::move(left), std::move(right)),
        mask_(outcome_mask(op)),
        field_left_(field_left),
        field_(*(field_left ? *left_ : *right_).bound_field()) {
    const Node& constant = field_left ? *right_ : *left_;
    const std::size_t width = field_.bytes.width;
    const auto decimals = static_cast<std::size_t>(field_.bytes.decimals);
    if (const double* literal = constant.number_literal()) {
      number_.emplace(width, decimals, *literal);
      key_range();
    } else if (const Value* v = constant.constant_value(); v->type == ValueType::number) {
      number_.emplace(width, decimals, v->number);
      key_range();
    } else {
      text_ = constant.constant_value()->text;
      common_ = std::min(width, text_.size());
      if (common_ <= 8) {
        char head[8] = {};
        std::memcpy(head, text_.data(), common_);
        mask_common_ = common_ == 0 ? 0 : ~std::uint64_t{0} << (8 * (8 - common_));
        head_ = load_ordered(head) & mask_common_;
      }
    }
  }

  // Whether the operands suit this node: a text field and a character constant under an
  // ordering operator or ==, or a number field and a number under any but $.
  static bool suits(TokenKind op, const Node& field, const Node& constant) {
    const BoundField* f = field.bound_field();
    if (!f) return false;
    const Value* v = constant.constant_value();
    if (f->bytes.form == FieldBytes::Form::text)
      return v && v->type == ValueType::character && (is_ordering(op) || op == TokenKind::same);
    if (f->bytes.form == FieldBytes::Form::number)
      return (constant.number_literal() || (v && v->type == ValueType::number)) &&
             op != TokenKind::contains;
    return false;
  }

  const Value& eval(Frame& frame) const override {
    Value& out = frame.slots[slot_];
    set_logical(out, holds(frame));
    return out;
  }

  // The comparison's outcome, for a chain of .AND. or .OR. that asks for no value.
  bool holds(const Frame& frame) const {
    const char* p = field_bytes(frame, field_);
    if (number_) {
      unsigned __int128 key;
      // Both bounds tested without a branch on either: the data decide them.
      if (number_->key(p, key)) [[likely]]
        return ((key >= low_) & (key < high_)) != outside_;
      return number_holds(p);
    }
    // The record stays readable past its end (Table::record_address): eight bytes load.
    if (common_ <= 8 && op_ != TokenKind::same) {
      const std::uint64_t have = load_ordered(p) & mask_common_;
      if (have != head_) return test((have < head_) == field_left_ ? -1 : 1);
    }
    return text_holds(frame, p);
  }

  // holds() where it needs no call: 1 or 0, or -1 for a field it leaves to holds() (one
  // that is not digits, a text that starts as the constant does, a table gone).
  int settled(const Frame&) const {
    if (!field_.open()) [[unlikely]]
      return -1;
    const char* p = *field_.record + field_.bytes.offset;
    if (number_) {
      unsigned __int128 key;
      if (!number_->key(p, key)) [[unlikely]]
        return -1;
      return ((key >= low_) & (key < high_)) != outside_;
    }
    if (common_ > 8 || op_ == TokenKind::same) return -1;
    const std::uint64_t have = load_ordered(p) & mask_common_;
    if (have == head_) [[unlikely]]
      return -1;
    return test((have < head_) == field_left_ ? -1 : 1);
  }

 private:
  bool test(int c) const { return (mask_ >> (c + 1)) & 1u; }

  // The fields holds() does not settle with a key or the first bytes.
  [[gnu::noinline]] bool number_holds(const char* p) const {
    const int c = number_->compare(p);
    return test(field_left_ ? c : -c);
  }
  [[gnu::noinline]] bool text_holds(const Frame& frame, const char* p) const {
    const std::string_view field(p, field_.bytes.width);
    if (op_ == TokenKind::same) return field == std::string_view(text_);
    int c = 0;
    if (common_ > 8) {
      c = std::memcmp(p, text_.data(), common_);
      c = c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    const bool exact = frame.context.settings.exact;
    if (field_left_) return test(c != 0 ? c : compare_text_rest(field, text_, exact));
    return test(c != 0 ? -c : compare_text_rest(text_, field, exact));
  }

  // The keys for which the comparison holds: those from low_ up to below high_, or, for
  // "not equal", the others. Keys below at_least_key() are the field's values below the
  // number; from above_key() on, those above.
  void key_range() {
    // The outcomes of ordering the field against the number (less, equal, greater).
    unsigned m = field_left_ ? mask_ : ((mask_ & 1u) << 2) | (mask_ & 2u) | (mask_ >> 2);
    outside_ = m == 0b101;
    if (outside_) m = 0b010;
    const unsigned __int128 all = ~static_cast<unsigned __int128>(0);  // above every key
    low_ = (m & 1u) ? 0 : (m & 2u) ? number_->at_least_key() : number_->above_key();
    high_ = (m & 4u) ? all : (m & 2u) ? number_->above_key() : number_->at_least_key();
  }

  unsigned mask_;
  bool field_left_;
  BoundField field_;
  std::optional<FieldNumberOrder> number_;
  unsigned __int128 low_ = 0;
  unsigned __int128 high_ = 0;
  bool outside_ = false;
  std::string text_;
  std::size_t common_ = 0;  // the bytes both sides have
  std::uint64_t head_ = 0;  // the constant's first common_ bytes, when at most eight
  std::uint64_t mask_common_ = 0;
};

class LogicChainNode final : public Node {
 public:
  LogicChainNode(bool all, std::vector<NodePtr> operands)
      : Node(ValueType::logical), all_(all), operands_(std::move(operands)) {
    // Comparisons of fields with constants, the usual query, are asked for their outcome
    // directly.
    for (const auto& operand : operands_) {
      const auto* compare = dynamic_cast<const FieldCompareNode*>(operand.get());
      if (!compare) {
        comparisons_.clear();
        break;
      }
      comparisons_.push_back(compare);
    }
  }

  const Value& eval(Frame& frame) const override {
    if (comparisons_.empty()) return eval_operands(frame);
    // Every comparison is asked, without a branch on its outcome: they are cheap and
    // change nothing, and a query's first test often splits the records at random, so a
    // jump past the rest would be mispredicted on many of them. One not settled without
    // a call starts the chain again in full.
    unsigned unsettled = 0;
    unsigned held = 0;
    for (const FieldCompareNode* compare : comparisons_) {
      const int outcome = compare->settled(frame);
      unsettled |= outcome < 0;
      held += outcome == 1;
    }
    if (unsettled) [[unlikely]]
      return eval_in_full(frame);
    set_logical(frame.slots[slot_], all_ ? held == comparisons_.size() : held != 0);
    return frame.slots[slot_];
  }

  void dump(std::string& out, int indent) const override {
    indent_line(out, indent, all_ ? "and" : "or", type_);
    for (const auto& operand : operands_) operand->dump(out, indent + 2);
  }

 private:
  [[gnu::noinline]] const Value& eval_in_full(Frame& frame) const {
    Value& out = frame.slots[slot_];
    for (const FieldCompareNode* compare : comparisons_) {
      if (compare->holds(frame) != all_) {
        set_logical(out, !all_);
        return out;
      }
    }
    set_logical(out, all_);
    return out;
  }

  [[gnu::noinline]] const Value& eval_operands(Frame& frame) const {
    Value& out = frame.slots[slot_];
    for (const auto& operand : operands_) {
      const Value& v = operand->eval(frame);
      if (v.type != ValueType::logical)
        fail(frame, std::string("\"") + (all_ ? ".AND." : ".OR.") +
                        "\" needs logical values, not " + type_name(v.type));
      // .AND. stops at the first false operand, .OR. at the first true one.
      if (v.logical != all_) {
        set_logical(out, !all_);
        return out;
      }
    }
    set_logical(out, all_);
    return out;
  }

  bool all_;
  std::vector<NodePtr> operands_;
  std::vector<const FieldCompareNode*> comparisons_;  // every operand, when all are such
};

class CallNode final : public Node {
 public:
  CallNode(const FunctionInfo& function, std::vector<NodePtr> args, int first_arg)
      : Node(function.result), function_(function), args_(std::move(args)), first_arg_(first_arg) {}

  const Value& eval(Frame& frame) const override {
    Value* args = frame.slots + first_arg_;
    for (std::size_t i = 0; i < args_.size(); ++i) {
      const Value& v = args_[i]->eval(frame);
      if (&v != &args[i]) args[i] = v;
    }
    Value& out = frame.slots[slot_];
    CallContext call{frame.context, frame.text};
    function_.fn(call, args, static_cast<int>(args_.size()), out);
    return out;
  }

  void dump(std::string& out, int indent) const override {
    indent_line(out, indent, std::string("call ") + function_.name, type_);
    for (const auto& arg : args_) arg->dump(out, indent + 2);
  }

 private:
  const FunctionInfo& function_;
  std::vector<NodePtr> args_;
  int first_arg_;
};

class ChoiceNode final : public Node {
 public:
  ChoiceNode(NodePtr condition, NodePtr when_true, NodePtr when_false)
      : Node(when_true->type() == when_false->type() ? when_true->type() : ValueType::nil),
        condition_(std::move(condition)),
        when_true_(std::move(when_true)),
        when_false_(std::move(when_false)) {}

  const Value& eval(Frame& frame) const override {
    const Value& c = condition_->eval(frame);
    if (c.type != ValueType::logical)
      fail(frame, std::string("IIF needs a logical condition, not ") + type_name(c.type));
    return c.logical ? when_true_->eval(frame) : when_false_->eval(frame);
  }

  void dump(std::string& out, int indent) const override {
    indent_line(out, indent, "iif", type_);
    condition_->dump(out, indent + 2);
    when_true_->dump(out, indent + 2);
    when_false_->dump(out, indent + 2);
  }

 private:
  NodePtr condition_;
  NodePtr when_true_;
  NodePtr when_false_;
};

template <typename T>
NodePtr with_slot(std::unique_ptr<T> node, int slot) {
  node->set_slot(slot);
  return node;
}

}  // namespace

NodePtr make_constant(Value value) {
  return std::make_unique<ConstantNode>(std::move(value));
}

NodePtr make_number_literal(double value, int decimals, int slot) {
  return with_slot(std::make_unique<NumberLiteralNode>(value, decimals), slot);
}

NodePtr make_field(const FieldRef& ref, const WorkArea& area, int slot) {
  switch (area.table->field_bytes(ref.field).form) {
    case FieldBytes::Form::text:
      return with_slot(std::make_unique<TextFieldNode>(ref, area), slot);
    case FieldBytes::Form::number:
      return with_slot(std::make_unique<NumberFieldNode>(ref, area), slot);
    case FieldBytes::Form::none:
      break;
  }
  return with_slot(std::make_unique<FieldNode>(ref, area), slot);
}

NodePtr make_variable(std::string name) {
  return std::make_unique<VariableNode>(std::move(name));
}

NodePtr make_unary(TokenKind op, NodePtr operand, int slot) {
  return with_slot(std::make_unique<UnaryNode>(op, std::move(operand)), slot);
}

NodePtr make_binary(TokenKind op, std::string op_text, NodePtr left, NodePtr right, int slot) {
  bool arithmetic = op == TokenKind::plus || op == TokenKind::minus || op == TokenKind::star ||
                    op == TokenKind::slash || op == TokenKind::percent || op == TokenKind::power;
  if (arithmetic && JoinedFieldsNode::suits(op, *left, *right))
    return with_slot(
        std::make_unique<JoinedFieldsNode>(std::move(op_text), std::move(left), std::move(right)),
        slot);
  if (arithmetic) {
    ValueType type = arithmetic_type(op, left->type(), right->type());
    return with_slot(std::make_unique<ArithmeticNode>(type, op, std::move(op_text), std::move(left),
                                                      std::move(right)),
                     slot);
  }
  const bool field_left = FieldCompareNode::suits(op, *left, *right);
  if (field_left || FieldCompareNode::suits(op, *right, *left))
    return with_slot(std::make_unique<FieldCompareNode>(op, std::move(op_text), std::move(left),
                                                        std::move(right), field_left),
                     slot);
  return with_slot(
      std::make_unique<CompareNode>(op, std::move(op_text), std::move(left), std::move(right)),
      slot);
}

NodePtr make_logic_chain(bool all, std::vector<NodePtr> operands, int slot) {
  return with_slot(std::make_unique<LogicChainNode>(all, std::move(operands)), slot);
}

NodePtr make_call(const FunctionInfo& function, std::vector<NodePtr> args, int first_arg,
                  int slot) {
  return with_slot(std::make_unique<CallNode>(function, std::move(args), first_arg), slot);
}

NodePtr make_choice(NodePtr condition, NodePtr when_true, NodePtr when_false) {
  return std::make_unique<ChoiceNode>(std::move(condition), std::move(when_true),
                                      std::move(when_false));
}

bool foldable_binary(TokenKind op, ValueType left, ValueType right) {
  using VT = ValueType;
  bool texts =
      (left == VT::character || left == VT::memo) && (right == VT::character || right == VT::memo);
  // Text comparisons other than == and $ follow the exact setting; every number the
  // language computes takes its decimals from the fixed setting.
  if (texts) return !is_ordering(op);
  if (op == TokenKind::plus || op == TokenKind::minus || op == TokenKind::star ||
      op == TokenKind::slash || op == TokenKind::percent || op == TokenKind::power)
    return arithmetic_type(op, left, right) == VT::date;
  return left == right && left != VT::nil;
}

}  // namespace kaveld::platform
