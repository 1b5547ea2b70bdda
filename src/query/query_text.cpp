/*
 * Turns what the operator picked and typed into expression text. A Condition goes through
 * test_text, which chooses the form by field type and uses quoted() for character and date values;
 * append_condition then wraps that test in parentheses and adds it to the query within the length
 * limit. The functions keep no state between calls: the operator tables are constant and the query
 * belongs to the caller.
 */
#include "query/query_text.h"

#include <algorithm>

#include "platform/base/text.h"
#include "ui/screen_frame.h"

namespace kaveld::query {

namespace {

constexpr Operator comparisons[] = {
    {" =   (EQUAL TO)", "="},
    {" <>  (NOT EQUAL TO)", "#"},
    {" <   (LESS THAN)", "<"},
    {" >   (GREATER THAN)", ">"},
    {" <=  (LESS THAN OR EQUAL TO)", "<="},
    {" >=  (GREATER OR EQUAL TO)", ">="},
};
constexpr Operator character_only[] = {
    {" $   (CONTAINS)", "$"},
    {" S   (IS SIMILIAR TO)", "QL"},
};
constexpr Operator numeric_only[] = {
    {" +  (Add)", "+"},
    {" -  (Subtract)", "-"},
    {" *  (Multiply)", "*"},
};

std::string without_blanks(std::string_view s) {
  std::string out;
  for (char c : s)
    if (c != ' ') out += c;
  return out;
}

// With "$" the field goes last, since the operator looks for its left side in its right:
// "YORK"$CITY. QL is not an operator of the language but a marker for a QLIKE call.
std::string character_test(const Condition& c) {
  const std::string& f = c.field;
  if (!c.alt_field.empty()) {
    if (c.op == "$") return c.alt_field + "$" + f;
    if (c.op == "QL") return "QLIKE(" + f + "," + c.alt_field + ")";
    return f + c.op + c.alt_field;
  }
  // Only = and # turn a blank value into an EMPTY test; the other operators compare with it as a
  // constant.
  const bool empty = platform::trim(c.value).empty();
  if (empty && c.op == "=") return "EMPTY(" + f + ")";
  if (empty && c.op == "#") return "!EMPTY(" + f + ")";
  if (c.op == "$") return query::quoted(c.value) + "$" + f;
  if (c.op == "QL") return "QLIKE(" + f + "," + query::quoted(c.value) + ")";
  return f + c.op + query::quoted(c.value);
}

}  // namespace

// C gets eight entries, N nine and D the six comparisons alone.
std::vector<Operator> operators_for(char type) {
  std::vector<Operator> out;
  if (type != 'C' && type != 'N' && type != 'D') return out;
  out.assign(std::begin(comparisons), std::end(comparisons));
  if (type == 'C') out.insert(out.end(), std::begin(character_only), std::end(character_only));
  if (type == 'N') out.insert(out.end(), std::begin(numeric_only), std::end(numeric_only));
  return out;
}

bool is_arithmetic(std::string_view code) {
  return code == "+" || code == "-" || code == "*";
}

std::string quoted(std::string_view value) {
  const std::string_view v = platform::trim(value);
  const bool dq = v.find('"') != std::string_view::npos;
  const bool sq = v.find('\'') != std::string_view::npos;
  if (!dq) return "\"" + std::string(v) + "\"";
  if (!sq) return "'" + std::string(v) + "'";
  if (v.find(']') == std::string_view::npos) return "[" + std::string(v) + "]";
  // Every delimiter occurs: the pieces between the double quotes (which hold none), each
  // in double quotes, joined by CHR(34).
  std::string out;
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = v.find('"', start);
    // At the last piece `at` is npos, so the count is huge and substr clips it to the rest of the
    // value. A value that starts with a double quote yields an empty first piece, which keeps the
    // joined expression well formed.
    out += "\"" + std::string(v.substr(start, at - start)) + "\"";
    if (at == std::string_view::npos) break;
    out += "+CHR(34)+";
    start = at + 1;
  }
  return out;
}

std::string test_text(const Condition& c) {
  const std::string& f = c.field;
  switch (c.type) {
    case 'C':
      return character_test(c);
    case 'N':
      // Numbers come back padded from the entry field: "  500.00" becomes AMTDUE=500.00.
      return f + c.op + (c.alt_field.empty() ? without_blanks(c.value) : c.alt_field);
    case 'D':
      return f + c.op +
             (c.alt_field.empty() ? "CTOD(" + query::quoted(c.value) + ")" : c.alt_field);
    case 'L':
      if (!c.alt_field.empty()) return f + "=" + c.alt_field;
      // Only T selects the field itself; F and a blank both give the negated test.
      return platform::trim(c.value) == "T" ? f : "!" + f;
    default:
      return f;
  }
}

bool is_blank(std::string_view query) {
  return query.find_first_not_of(' ') == std::string_view::npos;
}

bool append_condition(std::string& query, std::string_view connector, std::string_view test) {
  // The 2 counts the parentheses. Adding .AND. and AMTDUE=500.00 to 200 characters makes 200 + 5 +
  // 13 + 2 = 220, which still fits; from 201 it is refused.
  const std::size_t length = query.size() + connector.size() + test.size() + 2;
  if (length > query_limit) return false;
  query.append(connector).append("(").append(test).append(")");
  return true;
}

std::array<std::string, 4> query_slices(std::string_view query) {
  std::array<std::string, 4> rows;
  // The guard matters because substr throws when it starts past the end. A full 220 characters
  // fill three rows and 10 columns of the fourth.
  for (std::size_t k = 0; k < rows.size(); ++k)
    if (k * 70 < query.size()) rows[k] = std::string(query.substr(k * 70, 70));
  return rows;
}

}  // namespace kaveld::query
