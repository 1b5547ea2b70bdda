// The texts the query builder puts together: the operator table offered for a field's
// type, the connector menu, the test each condition becomes, the query it is appended to
// (at most 220 characters) and the four 70-character rows the query is shown on.
//
// A built query is a leading blank, then for each condition a connector, "(", the test
// and ")": " " + " " + "(CITY=\"NEW YORK\")" + ".AND." + "(AMTDUE=500.00)". Every text
// built here compiles in the expression language with the meaning the builder's menus
// give it, also for values holding quote characters.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kaveld::query {

// The longest query the builder keeps.
inline constexpr std::size_t query_limit = 220;

// One entry of the operator table (Q_OP_D): what the picker shows and the code the test
// is built from. "+", "-" and "*" chain another numeric field to the field.
struct Operator {
  std::string_view description;
  std::string_view code;
};

// The operators offered for a field of `type` (C N D; none for L and M), in menu order.
std::vector<Operator> operators_for(char type);
bool is_arithmetic(std::string_view code);

// One prompt of the connector menu (QU_ANDOR) and the connector it puts before the next
// condition; "DONE" has none.
struct Connector {
  std::string_view prompt;
  std::string_view text;
};
inline constexpr std::array<Connector, 5> connectors = {{
    {"DONE", ""},
    {"AND", ".AND."},
    {"OR ", ".OR."},
    {"AND NOT", ".AND.!"},
    {"OR NOT", ".OR.!"},
}};

// One condition as the builder collected it.
struct Condition {
  std::string field;  // the field name, or an arithmetic combination such as PRICE*QTY
  char type = 'C';    // the field's type: C N D L
  std::string op;     // the operator code; empty for a logical field
  // The value as entered: a character value as typed, a number as its text (blanks
  // anywhere are dropped), a date in the current date format, a logical "T", "F" or " ".
  std::string value;
  std::string alt_field;  // the same-type field picked with F2; empty when none
};

// The condition's test, without the parentheses around it.
std::string test_text(const Condition& condition);

// A character value with its leading and trailing blanks removed, as a text constant:
// between double quotes, or single quotes when it holds a double quote, or [ and ] when it
// holds both; a value holding all three is joined from pieces with CHR(34).
std::string quoted(std::string_view value);

// Whether the query holds nothing but blanks (an empty query selects every record).
bool is_blank(std::string_view query);

// Appends connector + "(" + test + ")" to the query; false, leaving it as it was, when
// the result would be longer than query_limit.
bool append_condition(std::string& query, std::string_view connector, std::string_view test);

// The query as the builder shows it (Q_SAY_CON): characters 1-70, 71-140, 141-210 and
// 211-280, one slice a row (empty past the end).
std::array<std::string, 4> query_slices(std::string_view query);

}  // namespace kaveld::query
