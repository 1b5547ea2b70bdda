// Runs the case files beside this file (*.cases): each line is an expression, "=>", and
// either the TYPE letter and the value's text (as VAR2CHAR gives it, so a number shows its
// width and decimals) or `error` and the reason the evaluation fails with.
//
// Every case runs twice: through the compiled expression layer, and through a direct
// reading that calls the library functions on literal arguments (so a fault is placed
// in the function or in the evaluator at a glance).
//
// Case file lines:
//   # comment                       (also after a case's expected text)
//   [settings] fixed=off decimals=4 exact=off century=on epoch=1950 date=DD.MM.YY
//                                   (from the defaults; the next [settings] starts again)
//   [today] 2024-02-29              DATE() answers this day
//   [use 2] dbase-memo/test.dbf     opens a table of the shared interoperability set
//                                   (testing::interop_fixture) shared and read-only in area 2
//   [goto 2] 3                      area 2 stands on record 3
//   [select] 2                      area 2 becomes the current one
//   EXPR => C "text"                expected texts take \t \\ \" and \xNN
//   EXPR => error "reason"
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/base/date.h"
#include "platform/expr/expression.h"
#include "platform/expr/functions.h"
#include "platform/expr/memory_variables.h"
#include "platform/expr/value_text.h"
#include "support/test_support.h"

namespace kaveld::platform {
namespace {

namespace fs = std::filesystem;

// KAVELD_SOURCE_DIR has to come from the build as a string; the case files are read from the
// source tree, not copied beside the test program.
fs::path cases_folder() {
  return fs::path(KAVELD_SOURCE_DIR) / "tests" / "platform" / "expr" / "functions";
}

// Blank, tab and carriage return go from both ends, so a case file with CRLF line ends reads the
// same as one with LF. A text of nothing but these gives an empty string.
std::string trim(std::string_view s) {
  std::size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string_view::npos) return {};
  std::size_t b = s.find_last_not_of(" \t\r");
  return std::string(s.substr(a, b - a + 1));
}

// Changes only a to z, so bytes above 127 keep their value and the result does not depend on the
// locale.
std::string upper(std::string s) {
  for (char& c : s) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
  return s;
}

// Writes a text in the notation unquote reads, so an outcome in a failure message can be pasted
// into a case file. A byte outside 32 to 126 becomes two hex digits: 0xE9 shows as \xe9. The loop
// variable is unsigned so that c >> 4 stays within 0 to 15 for such bytes.
std::string shown(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 32 || c > 126) {
      const char* hex = "0123456789abcdef";
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

// Reads a quoted expected text starting at s[i] == '"'; moves i past the closing quote.
std::string unquote(const std::string& s, std::size_t& i) {
  if (i >= s.size() || s[i] != '"') throw std::runtime_error("expected a quoted text");
  std::string out;
  for (++i; i < s.size() && s[i] != '"'; ++i) {
    // A backslash as the very last character has nothing to escape and is kept as it is; the loop
    // then ends without a closing quote and the check below throws.
    if (s[i] != '\\' || i + 1 >= s.size()) {
      out += s[i];
      continue;
    }
    char e = s[++i];
    if (e == 't') {
      out += '\t';
    } else if (e == 'x' && i + 2 < s.size()) {
      // Exactly two hex digits are taken: in \x41B the byte is 0x41 and B is an ordinary
      // character. The loop's own step moves past the second digit after i += 2.
      out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += e;
    }
  }
  if (i >= s.size()) throw std::runtime_error("unterminated quoted text");
  ++i;
  return out;
}

// The direct reading: function calls over literal arguments, nothing else.
class DirectCall {
 public:
  DirectCall(const std::string& text, ExprContext& context) : text_(text), context_(context) {}

  // Starts again from the first character on each call, and insists that one term uses up the
  // whole text. An operator, as in LEN("a") + 1, therefore throws instead of giving the value of
  // the first term.
  Value evaluate() {
    pos_ = 0;
    Value v = term();
    blanks();
    if (pos_ != text_.size()) throw std::runtime_error("direct reading stops at " + rest());
    return v;
  }

 private:
  std::string rest() const { return "\"" + text_.substr(pos_) + "\""; }
  void blanks() {
    while (pos_ < text_.size() && text_[pos_] == ' ') ++pos_;
  }
  // Consumes the character only when it is there, but skips the blanks before it in either case,
  // so callers can test for one character after another.
  bool at(char c) {
    blanks();
    if (pos_ < text_.size() && text_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }
  static bool digit(char c) { return c >= '0' && c <= '9'; }
  static bool letter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
  }

  // Chooses the kind of term by its first character and leaves pos_ just after the term. Call
  // arguments come back through here, which is how nested calls are read.
  Value term() {
    blanks();
    if (pos_ >= text_.size()) throw std::runtime_error("direct reading: text ends early");
    char c = text_[pos_];
    if (c == '"' || c == '\'' || c == '[') {
      char close = c == '[' ? ']' : c;
      // A literal has no escapes: it runs to the first matching closing character, so a text
      // holding a double quote must be written with single quotes or brackets.
      std::size_t end = text_.find(close, pos_ + 1);
      if (end == std::string::npos) throw std::runtime_error("unterminated literal");
      Value v = Value::of_text(text_.substr(pos_ + 1, end - pos_ - 1));
      pos_ = end + 1;
      return v;
    }
    // Has to come before the test for a number, which also accepts a leading point: number() would
    // take just the point of .T. as 0 and leave T. unread.
    if (upper(text_.substr(pos_, 3)) == ".T." || upper(text_.substr(pos_, 3)) == ".F.") {
      bool b = upper(text_.substr(pos_, 3)) == ".T.";
      pos_ += 3;
      return Value::of_logical(b);
    }
    if (digit(c) || c == '-' || c == '.') return number();
    if (letter(c)) return call();
    throw std::runtime_error("direct reading cannot read " + rest());
  }

  // A literal: ten positions before the point (more for more digits), its typed decimals.
  Value number() {
    std::size_t start = pos_;
    if (text_[pos_] == '-') ++pos_;
    int whole = 0, decimals = 0;
    while (pos_ < text_.size() && digit(text_[pos_])) ++pos_, ++whole;
    if (pos_ < text_.size() && text_[pos_] == '.')
      for (++pos_; pos_ < text_.size() && digit(text_[pos_]); ++pos_) ++decimals;
    double n = 0;
    // from_chars ignores the locale and accepts a leading minus. The scan above has already fixed
    // where the literal ends.
    std::from_chars(text_.data() + start, text_.data() + pos_, n);
    // The minus counts as a position, but matters only beyond ten. -12.50 has 3 positions, raised
    // to 10, plus 3 for the point and two decimals: width 13. -1234567890 has 11 positions and no
    // decimals: width 11.
    int positions = std::max(10, whole + (text_[start] == '-' ? 1 : 0));
    return Value::of_number(n, positions + (decimals ? decimals + 1 : 0), decimals);
  }

  // Reads a name and its arguments and calls the library function through the registry, so
  // shortened names work as far as find_function accepts them. Every argument is evaluated before
  // the call, also for a function marked lazy.
  Value call() {
    std::size_t start = pos_;
    while (pos_ < text_.size() && (letter(text_[pos_]) || digit(text_[pos_]))) ++pos_;
    std::string name = text_.substr(start, pos_ - start);
    const FunctionInfo* info = find_function(name);
    if (!info) throw std::runtime_error("no function " + name);
    if (!at('(')) throw std::runtime_error("direct reading wants a call: " + name);
    std::vector<Value> args;
    if (!at(')')) {
      do args.push_back(term());
      while (at(','));
      if (!at(')')) throw std::runtime_error("direct reading wants ) at " + rest());
    }
    int argc = static_cast<int>(args.size());
    // A negative max_args means there is no upper limit. The count is checked here, before the
    // function is handed the array.
    if (argc < info->min_args || (info->max_args >= 0 && argc > info->max_args))
      throw std::runtime_error("wrong argument count for " + name);
    Value out;
    // The text passed on is the whole case expression, also for a nested call.
    CallContext call{context_, text_};
    info->fn(call, args.data(), argc, out);
    return out;
  }

  const std::string& text_;
  ExprContext& context_;
  std::size_t pos_ = 0;
};

// The right side of a case line, taken apart by expected_of.
struct Expected {
  bool error = false;
  std::string letters;  // TYPE letter of the value
  std::string text;     // VAR2CHAR text, or the error's reason
};

// Puts type, text and failure into one string, so a single comparison covers them all and the same
// string serves as the message. For an error the letters are ignored, which lets expected_of leave
// the word error in them.
std::string outcome(bool error, const std::string& letters, const std::string& text) {
  return error ? "error " + shown(text) : letters + " " + shown(text);
}

// Runs one case file from top to bottom. Settings, open tables, the current area and the day carry
// over from line to line, so the order of lines in a file matters; each file gets an object of its
// own and starts from the defaults.
class CaseFile {
 public:
  explicit CaseFile(const fs::path& path) : path_(path) {
    // The function reads today_ when it is called, so a later [today] line takes effect without
    // installing it again. It holds this, so the object must stay where it was made.
    context_.today = [this] { return today_; };
  }
  ~CaseFile() { areas_.close_all(); }

  void run() {
    std::ifstream in(path_);
    ASSERT_TRUE(in) << "cannot read " << path_;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
      // Blank and comment lines are counted too, so that failures point at the line's real number
      // in the case file.
      ++number;
      std::string t = trim(line);
      if (t.empty() || t[0] == '#') continue;
      try {
        if (t[0] == '[')
          directive(t);
        else
          run_case(t, number);
      } catch (const std::exception& e) {
        // A line that cannot be read or run is reported at its place in the case file, and the
        // lines after it still run.
        ADD_FAILURE_AT(path_.c_str(), number) << t << ": " << e.what();
      }
    }
  }

 private:
  void directive(const std::string& t) {
    std::size_t close = t.find(']');
    if (close == std::string::npos) throw std::runtime_error("bad directive");
    std::string head = upper(trim(t.substr(1, close - 1)));
    std::string body = trim(t.substr(close + 1));
    std::string word = head.substr(0, head.find(' '));
    // Without a number the area is 0. For [use 2] the head is USE 2, and stoi skips the blank
    // before the 2.
    int area = head.find(' ') == std::string::npos ? 0 : std::stoi(head.substr(head.find(' ')));
    if (word == "SETTINGS") {
      // Assigns to the existing object, the one areas_ and context_ were constructed with, instead
      // of replacing it.
      settings_ = Settings{};
      std::size_t i = 0;
      while (i < body.size()) {
        std::size_t end = body.find(' ', i);
        std::string item = body.substr(i, end == std::string::npos ? end : end - i);
        i = end == std::string::npos ? body.size() : end + 1;
        if (item.empty()) continue;
        std::string key = item.substr(0, item.find('='));
        std::string value = item.substr(item.find('=') + 1);
        bool on = value == "on";
        if (key == "exact")
          settings_.exact = on;
        else if (key == "fixed")
          settings_.fixed = on;
        else if (key == "century")
          settings_.century = on;
        else if (key == "decimals")
          settings_.decimals = std::stoi(value);
        else if (key == "epoch")
          settings_.epoch = std::stoi(value);
        else if (key == "date")
          settings_.date_format = value;
        else
          throw std::runtime_error("unknown setting " + key);
      }
    } else if (word == "TODAY") {
      // The day is cut out by position, so month and day need their leading zeros: 2024-02-29
      // gives 2024, 02 and 29.
      today_ = julian_day(std::stoi(body.substr(0, 4)), std::stoi(body.substr(5, 2)),
                          std::stoi(body.substr(8, 2)));
    } else if (word == "USE") {
      std::string message;
      // The area is selected first because use is not told an area number.
      areas_.select(area);
      if (!areas_.use(testing::interop_fixture(body).string(), false, "", 1, true, &message))
        throw std::runtime_error("cannot open " + body + ": " + message);
    } else if (word == "GOTO") {
      areas_.area(area).go_to(static_cast<std::uint32_t>(std::stoul(body)));
    } else if (word == "SELECT") {
      areas_.select(std::stoi(body));
    } else {
      throw std::runtime_error("unknown directive " + word);
    }
  }

  // Splits, for instance, C "ab" # note into the letter C and the text ab; after the closing quote
  // only a comment may follow.
  static Expected expected_of(const std::string& s) {
    Expected e;
    std::size_t i = 0;
    while (i < s.size() && s[i] != ' ' && s[i] != '"') e.letters += s[i++];
    while (i < s.size() && s[i] == ' ') ++i;
    e.error = e.letters == "error";
    e.text = unquote(s, i);
    std::string tail = trim(s.substr(i));
    if (!tail.empty() && tail[0] != '#') throw std::runtime_error("text after the expected value");
    return e;
  }

  // The "=>" that is not inside a literal.
  static std::size_t arrow(const std::string& t) {
    // Holds the character that closes the current literal, or 0 outside one. In LEN("=>") => N the
    // first arrow is passed over and the second is found.
    char quote = 0;
    for (std::size_t i = 0; i + 1 < t.size(); ++i) {
      char c = t[i];
      if (quote) {
        if (c == quote) quote = 0;
      } else if (c == '"' || c == '\'') {
        quote = c;
      } else if (c == '[') {
        quote = ']';
      } else if (c == '=' && t[i + 1] == '>') {
        return i;
      }
    }
    throw std::runtime_error("no =>");
  }

  // Runs one case both ways and reports each mismatch separately.
  void run_case(const std::string& t, int number) {
    std::size_t split = arrow(t);
    std::string text = trim(t.substr(0, split));
    Expected want = expected_of(trim(t.substr(split + 2)));
    std::string expected = outcome(want.error, want.letters, want.text);

    std::string direct;
    try {
      // Only an EvalError counts as an outcome. When the direct reading cannot read the expression
      // at all, its exception goes up to run() and the compiled half of this case is not tried.
      Value v = DirectCall(text, context_).evaluate();
      direct = outcome(false, std::string(1, type_letter(v.type)), var2char(v, settings_));
    } catch (const EvalError& e) {
      direct = outcome(true, "", e.reason());
    }
    if (direct != expected)
      ADD_FAILURE_AT(path_.c_str(), number)
          << text << "\n  called directly: " << direct << "\n  expected:        " << expected;

    std::string compiled;
    std::string error;
    auto expr = CompiledExpr::compile(text, context_, &error);
    if (!expr) {
      // This text can never equal an expected outcome, where a quoted text follows the first word,
      // so an expression that does not compile always fails its case.
      compiled = "compile error " + error;
    } else {
      try {
        const Value& v = expr->evaluate();
        compiled = outcome(false, std::string(1, type_letter(v.type)), var2char(v, settings_));
      } catch (const EvalError& e) {
        compiled = outcome(true, "", e.reason());
      }
    }
    if (compiled != expected)
      ADD_FAILURE_AT(path_.c_str(), number)
          << text << "\n  compiled: " << compiled << "\n  expected: " << expected;
  }

  fs::path path_;
  Settings settings_;
  // Must stay after settings_ and before context_: members are initialized in the order they are
  // declared, and each of these takes the earlier ones.
  WorkAreas areas_{settings_};
  MemoryVariables variables_;
  ExprContext context_{areas_, variables_, settings_};
  std::int32_t today_ = julian_day(2024, 2, 29);
};

class FunctionCases : public ::testing::TestWithParam<std::string> {};

// Each case file is one test, whose failures name the line inside it.
TEST_P(FunctionCases, EveryCaseGivesItsValueOrError) {
  CaseFile file(cases_folder() / GetParam());
  file.run();
}

// Called while the test program registers its tests, so a new .cases file becomes a test without a
// change here. Sorting gives a fixed order, which directory iteration does not promise.
std::vector<std::string> case_files() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(cases_folder()))
    if (entry.path().extension() == ".cases") names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Test names may not contain a point, so the label stops at the first one. Two files that differ
// only after their first point would get the same label, which googletest does not accept.
std::string file_label(const ::testing::TestParamInfo<std::string>& info) {
  return info.param.substr(0, info.param.find('.'));
}

INSTANTIATE_TEST_SUITE_P(Files, FunctionCases, ::testing::ValuesIn(case_files()), file_label);

}  // namespace
}  // namespace kaveld::platform
