// The syntax tree of expression text and the parser that builds it.
//
// Priorities, loosest first (binary operators are left-associative):
//   .OR.
//   .AND.
//   .NOT. !                       (prefix; applies to a whole comparison: !A = B is !(A = B))
//   = == != <> # < <= > >= $
//   + -
//   * / %
//   ** ^
//   unary + -                     (-2 ^ 2 is 4)
// Chains of .AND. (and of .OR.) become one node with every operand as a child.
//
// The tree is never deeper than max_nesting: deeper text, nested parentheses or long
// operator chains alike, is a syntax error, so nothing that walks a tree can run out of
// stack.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/expr/lexer.h"

namespace kaveld::platform {

constexpr int max_nesting = 200;

enum class SyntaxKind {
  number,     // text: the digits as written
  text,       // text: the literal's content
  logical,    // truth
  name,       // text: the name as written (a field or a memory variable)
  qualified,  // alias->name: alias and text
  call,       // text: the function name; children: the arguments
  unary,      // op: not_op, minus or plus; one child
  binary,     // op; two children
  all_of,     // .AND. over the children
  any_of,     // .OR. over the children
};

struct SyntaxNode {
  SyntaxKind kind = SyntaxKind::number;
  TokenKind op = TokenKind::end;
  bool truth = false;
  std::string text;
  std::string alias;
  std::string op_text;  // the operator as written
  int position = 0;     // 1-based position of the token the node starts at
  int depth = 1;        // 1 + the depth of the deepest child
  std::vector<std::unique_ptr<SyntaxNode>> children;
};

struct ParseResult {
  std::unique_ptr<SyntaxNode> tree;  // null on a syntax error
  std::string error;                 // the message, naming the position and the token
};

ParseResult parse(std::string_view text);

}  // namespace kaveld::platform
