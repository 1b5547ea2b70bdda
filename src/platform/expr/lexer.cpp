/*
 * Cuts expression text into tokens in one pass from left to right, and words the messages for text
 * it cannot cut. lex runs a Lexer, which skips blanks and lets the first byte of what follows
 * choose a scanner. A scanner that succeeds ends in take, which slices the token out of the text
 * and moves pos_ past it. The first fault stops the run with its message set. Token texts are
 * views, so the caller's text must outlive them.
 */
#include "platform/expr/lexer.h"

#include "platform/base/text.h"

namespace kaveld::platform {

namespace {

struct DottedWord {
  std::string_view spelling;  // upper case
  TokenKind kind;
};

// No spelling here is the start of another, since each ends in its own point, so the order of the
// entries does not matter.
const DottedWord dotted_words[] = {
    {".AND.", TokenKind::and_op},    {".OR.", TokenKind::or_op},
    {".NOT.", TokenKind::not_op},    {".T.", TokenKind::true_value},
    {".Y.", TokenKind::true_value},  {".F.", TokenKind::false_value},
    {".N.", TokenKind::false_value},
};

// A byte as a message shows it: printable ASCII as itself, anything else as its code.
std::string byte_display(char c) {
  // Without the cast a byte above 127 could be negative and index outside hex. Byte 233 gives
  // hex[14] and hex[9], shown as "<0xE9>".
  auto u = static_cast<unsigned char>(c);
  if (u >= 32 && u < 127) return std::string(1, c);
  static const char hex[] = "0123456789ABCDEF";
  return std::string("<0x") + hex[u >> 4] + hex[u & 15] + ">";
}

class Lexer {
 public:
  explicit Lexer(std::string_view text) : text_(text) {}

  LexResult run() {
    LexResult result;
    while (true) {
      skip_blanks();
      if (pos_ >= text_.size()) break;
      Token token;
      token.position = static_cast<int>(pos_) + 1;
      // On a fault the tokens found so far are returned without an end token, so error has to be
      // checked before the list is walked.
      if (!scan(token, result.error)) return result;
      result.tokens.push_back(token);
    }
    // A default token already has kind end and empty text. Its position is one past the last byte:
    // 3 for "A+".
    Token end;
    end.position = static_cast<int>(text_.size()) + 1;
    result.tokens.push_back(end);
    return result;
  }

 private:
  void skip_blanks() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t' ||
                                   text_[pos_] == '\r' || text_[pos_] == '\n'))
      ++pos_;
  }

  // Past the end this yields a zero byte, which is neither a digit nor part of an operator, so the
  // scanners can look ahead without a bounds check.
  char at(std::size_t i) const { return i < text_.size() ? text_[i] : '\0'; }

  void take(Token& token, TokenKind kind, std::size_t length) {
    token.kind = kind;
    token.text = text_.substr(pos_, length);
    pos_ += length;
  }

  bool scan(Token& token, std::string& error) {
    char c = text_[pos_];
    // Numbers are tried before dotted words, so ".5" becomes a number and ".T." goes on to
    // scan_dotted.
    if (is_digit(c) || (c == '.' && is_digit(at(pos_ + 1)))) return scan_number(token), true;
    if (c == '.') return scan_dotted(token, error);
    if (is_name_start(c)) {
      std::size_t end = pos_ + 1;
      while (end < text_.size() && is_name_char(text_[end])) ++end;
      take(token, TokenKind::name, end - pos_);
      return true;
    }
    if (c == '"' || c == '\'' || c == '[') return scan_text(token, c == '[' ? ']' : c, error);
    return scan_operator(token, error);
  }

  void scan_number(Token& token) {
    std::size_t end = pos_;
    while (is_digit(at(end))) ++end;
    // The point is taken only with a digit behind it. "1.AND.2" therefore gives 1, .AND. and 2,
    // while "1.2.3" gives 1.2 and .3.
    if (at(end) == '.' && is_digit(at(end + 1))) {
      ++end;
      while (is_digit(at(end))) ++end;
    }
    take(token, TokenKind::number, end - pos_);
  }

  bool scan_dotted(Token& token, std::string& error) {
    for (const auto& word : dotted_words) {
      if (same_letters(text_.substr(pos_, word.spelling.size()), word.spelling)) {
        take(token, word.kind, word.spelling.size());
        return true;
      }
    }
    error = syntax_error_text(token.position, ".", "a point that starts no number or operator");
    return false;
  }

  // The first closing delimiter ends the literal, and brackets do not nest: "[a[b]c]" ends after
  // the b.
  bool scan_text(Token& token, char close, std::string& error) {
    std::size_t end = text_.find(close, pos_ + 1);
    if (end == std::string_view::npos) {
      // Serves only to have token_display shorten the unclosed rest for the message.
      Token partial;
      partial.text = text_.substr(pos_);
      error = syntax_error_text(token.position, token_display(partial),
                                std::string("the text has no closing ") + close);
      return false;
    }
    // Both delimiters stay in the token, because literal_content strips one byte from each end.
    // 'ab' at offset 0 has end 3 and length 4.
    take(token, TokenKind::text, end + 1 - pos_);
    return true;
  }

  // Where an operator can begin a longer one, the longer is tested first; otherwise "->" would
  // come out as minus and greater.
  bool scan_operator(Token& token, std::string& error) {
    char c = text_[pos_];
    char next = at(pos_ + 1);
    switch (c) {
      case '(':
        return take(token, TokenKind::left_paren, 1), true;
      case ')':
        return take(token, TokenKind::right_paren, 1), true;
      case ',':
        return take(token, TokenKind::comma, 1), true;
      case '+':
        return take(token, TokenKind::plus, 1), true;
      case '-':
        if (next == '>') return take(token, TokenKind::arrow, 2), true;
        return take(token, TokenKind::minus, 1), true;
      case '*':
        if (next == '*') return take(token, TokenKind::power, 2), true;
        return take(token, TokenKind::star, 1), true;
      case '/':
        return take(token, TokenKind::slash, 1), true;
      case '%':
        return take(token, TokenKind::percent, 1), true;
      case '^':
        return take(token, TokenKind::power, 1), true;
      case '$':
        return take(token, TokenKind::contains, 1), true;
      case '#':
        return take(token, TokenKind::not_equal, 1), true;
      case '=':
        if (next == '=') return take(token, TokenKind::same, 2), true;
        return take(token, TokenKind::equal, 1), true;
      case '!':
        if (next == '=') return take(token, TokenKind::not_equal, 2), true;
        return take(token, TokenKind::not_op, 1), true;
      case '<':
        if (next == '=') return take(token, TokenKind::less_equal, 2), true;
        if (next == '>') return take(token, TokenKind::not_equal, 2), true;
        return take(token, TokenKind::less, 1), true;
      case '>':
        if (next == '=') return take(token, TokenKind::greater_equal, 2), true;
        return take(token, TokenKind::greater, 1), true;
      default:
        break;
    }
    error =
        syntax_error_text(token.position, byte_display(c), "a character the language does not use");
    return false;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

}  // namespace

std::string syntax_error_text(int position, std::string_view near, std::string_view problem) {
  std::string message;
  if (near.empty()) {
    message = "syntax error at the end of the text: ";
  } else {
    message = "syntax error at position " + std::to_string(position) + " near \"";
    message.append(near);
    message += "\": ";
  }
  message.append(problem);
  return message;
}

std::string token_display(const Token& token) {
  constexpr std::size_t limit = 20;
  std::string shown;
  // The limit counts source bytes, not shown characters: an unprintable byte takes six, so the
  // result can be well over 20 long.
  for (char c : token.text.substr(0, limit)) shown += byte_display(c);
  if (token.text.size() > limit) shown += "...";
  return shown;
}

LexResult lex(std::string_view text) {
  return Lexer(text).run();
}

}  // namespace kaveld::platform
