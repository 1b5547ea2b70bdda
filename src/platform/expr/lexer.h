// The tokens of expression text.
//
// Expression text is bytes: names and operators are ASCII, text literals may hold any
// byte. Text literals are delimited by "", '' or [] and have no escapes. The dotted
// words (.AND. .OR. .NOT. .T. .F. .Y. .N.) are tokens of their own in any letter case;
// a point starts a number only when a digit follows it. "!" is .NOT. unless "=" follows.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kaveld::platform {

enum class TokenKind : std::uint8_t {
  end,
  number,       // digits with an optional point and digits (".5" too)
  text,         // a text literal; the token's text is its content
  name,         // a letter or "_" followed by letters, digits and "_"
  true_value,   // .T. .Y.
  false_value,  // .F. .N.
  or_op,        // .OR.
  and_op,       // .AND.
  not_op,       // .NOT. !
  left_paren,
  right_paren,
  comma,
  arrow,  // ->
  plus,
  minus,
  star,
  slash,
  percent,
  power,      // ** ^
  equal,      // =
  same,       // ==
  not_equal,  // != <> #
  less,
  less_equal,
  greater,
  greater_equal,
  contains,  // $
};

struct Token {
  TokenKind kind = TokenKind::end;
  std::string_view text;  // the source spelling, a text literal with its delimiters
  int position = 0;       // 1-based byte position of the token's first character
};

// The message of a syntax fault: "syntax error at position P near "T": PROBLEM", or
// "syntax error at the end of the text: PROBLEM" when `near` is empty.
std::string syntax_error_text(int position, std::string_view near, std::string_view problem);

struct LexResult {
  std::vector<Token> tokens;  // ends with an end token unless `error` is set
  std::string error;          // the first lexical fault, with its position
};

// The tokens of `text`; the token texts point into `text`.
LexResult lex(std::string_view text);

// The content of a text literal token, without its delimiters.
inline std::string_view literal_content(const Token& token) {
  return token.text.substr(1, token.text.size() - 2);
}

// How a token is shown in a message: its spelling, cut to a readable length.
std::string token_display(const Token& token);

}  // namespace kaveld::platform
