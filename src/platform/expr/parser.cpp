/*
 * Builds the syntax tree of an expression by recursive descent, with precedence climbing for the
 * binary operators. parse runs the lexer first and gives its tokens to a Parser, whose
 * parse_expression, parse_operand and parse_primary call one another and come back to
 * parse_expression for parentheses and arguments. They share one read position in the token list.
 * A fault anywhere is thrown as a ParseFault and turned into the result's error by parse, so the
 * methods in between need no error checks. Nodes copy their texts, so the tree does not depend on
 * the source text.
 */
#include "platform/expr/parser.h"

#include <algorithm>
#include <utility>

namespace kaveld::platform {

namespace {

struct ParseFault {
  std::string message;
};

// Binary operators and their priorities (0: not a binary operator). The prefix .NOT.
// sits between .AND. and the comparisons; unary + and - above **.
int binary_priority(TokenKind kind) {
  // The numbers leave 3 free for .NOT., which is a prefix and gets 0 here: "a .NOT. b" therefore
  // ends in "an operator was expected".
  switch (kind) {
    case TokenKind::or_op:
      return 1;
    case TokenKind::and_op:
      return 2;
    case TokenKind::equal:
    case TokenKind::same:
    case TokenKind::not_equal:
    case TokenKind::less:
    case TokenKind::less_equal:
    case TokenKind::greater:
    case TokenKind::greater_equal:
    case TokenKind::contains:
      return 4;
    case TokenKind::plus:
    case TokenKind::minus:
      return 5;
    case TokenKind::star:
    case TokenKind::slash:
    case TokenKind::percent:
      return 6;
    case TokenKind::power:
      return 7;
    default:
      return 0;
  }
}
constexpr int not_operand_priority = 3;

using NodePtr = std::unique_ptr<SyntaxNode>;

class Parser {
 public:
  explicit Parser(std::vector<Token> tokens) : tokens_(std::move(tokens)) {}

  NodePtr parse_all() {
    if (peek().kind == TokenKind::end) fail_at(peek(), "the expression is empty");
    NodePtr tree = parse_expression(1);
    if (peek().kind == TokenKind::right_paren) fail_at(peek(), "a \")\" with no \"(\" before it");
    // parse_expression(1) stops at the first token that is no binary operator, so anything but the
    // end is left over, such as the b in "a b".
    if (peek().kind != TokenKind::end) fail_at(peek(), "an operator was expected");
    return tree;
  }

 private:
  // Counts the parser's own recursion so that deep text fails before the stack does.
  class Nesting {
   public:
    Nesting(Parser& parser, const Token& at) : parser_(parser) {
      // A constructor that throws runs no destructor, so the count stays raised; that does no harm
      // because the fault ends the whole parse. A number in 199 pairs of parentheses reaches 200
      // and passes, one more pair fails.
      if (++parser_.nesting_ > max_nesting)
        parser_.fail_at(at, "the expression is nested too deeply");
    }
    ~Nesting() { --parser_.nesting_; }

   private:
    Parser& parser_;
  };

  const Token& peek() const { return tokens_[next_]; }
  // The end token must not be advanced over, or peek would read past the list. Callers look at the
  // kind first. The references handed out stay valid because tokens_ does not change during the
  // parse.
  const Token& advance() { return tokens_[next_++]; }

  [[noreturn]] void fail_at(const Token& token, std::string_view problem) {
    std::string near = token.kind == TokenKind::end ? std::string() : token_display(token);
    throw ParseFault{syntax_error_text(token.position, near, problem)};
  }

  NodePtr make(SyntaxKind kind, const Token& at) {
    auto node = std::make_unique<SyntaxNode>();
    node->kind = kind;
    node->position = at.position;
    return node;
  }

  void adopt(SyntaxNode& parent, NodePtr child, const Token& at) {
    // Nesting alone does not bound the tree: the loop in parse_expression makes "1+1+1" one level
    // deeper per operator without recursing further. A sum of 199 plus signs has depth 200, and
    // the next sign is a fault.
    parent.depth = std::max(parent.depth, child->depth + 1);
    if (parent.depth > max_nesting) fail_at(at, "the expression is nested too deeply");
    parent.children.push_back(std::move(child));
  }

  // expression := operand { binary-operator expression-of-higher-priority }
  // (precedence climbing: an operator takes as its right operand everything that binds
  // tighter than itself; .AND. and .OR. chains collect into one node)
  NodePtr parse_expression(int min_priority) {
    Nesting nesting(*this, peek());
    NodePtr left = parse_operand();
    while (true) {
      const Token& op = peek();
      int priority = binary_priority(op.kind);
      if (priority == 0 || priority < min_priority) return left;
      advance();
      // Asking for priority + 1 makes operators group to the left. In "a - b - c" the right side
      // stops at the second minus, since 5 is below 6, and the loop then builds (a - b) - c.
      NodePtr right = parse_expression(priority + 1);
      SyntaxKind chain = op.kind == TokenKind::and_op  ? SyntaxKind::all_of
                         : op.kind == TokenKind::or_op ? SyntaxKind::any_of
                                                       : SyntaxKind::binary;
      // Parentheses leave no node, so "(a .AND. b) .AND. c" also becomes one node with three
      // children, while "a .AND. (b .AND. c)" keeps the inner chain as a child.
      if (chain != SyntaxKind::binary && left->kind == chain) {
        adopt(*left, std::move(right), op);
        continue;
      }
      NodePtr node = make(chain, op);
      node->op = op.kind;
      node->op_text = op.text;
      // Replaces the operator's position by that of the left operand, and has to run before left
      // is moved away.
      node->position = left->position;
      adopt(*node, std::move(left), op);
      adopt(*node, std::move(right), op);
      left = std::move(node);
    }
  }

  // operand := ( ".NOT." | "!" ) expression-of-comparison-priority
  //          | ( "+" | "-" ) operand
  //          | primary
  NodePtr parse_operand() {
    const Token& op = peek();
    if (op.kind != TokenKind::not_op && op.kind != TokenKind::minus && op.kind != TokenKind::plus)
      return parse_primary();
    // Prefix operators recurse without passing through parse_expression, so a long run such as
    // "----a" is counted here.
    Nesting nesting(*this, op);
    advance();
    NodePtr operand =
        op.kind == TokenKind::not_op ? parse_expression(not_operand_priority) : parse_operand();
    NodePtr node = make(SyntaxKind::unary, op);
    node->op = op.kind;
    node->op_text = op.text;
    adopt(*node, std::move(operand), op);
    return node;
  }

  // primary := number | text | .T. | .F. | "(" expression ")" | reference
  NodePtr parse_primary() {
    const Token& token = peek();
    switch (token.kind) {
      case TokenKind::number: {
        advance();
        NodePtr node = make(SyntaxKind::number, token);
        node->text = token.text;
        return node;
      }
      case TokenKind::text: {
        advance();
        NodePtr node = make(SyntaxKind::text, token);
        node->text = literal_content(token);
        return node;
      }
      case TokenKind::true_value:
      case TokenKind::false_value: {
        advance();
        NodePtr node = make(SyntaxKind::logical, token);
        node->truth = token.kind == TokenKind::true_value;
        return node;
      }
      case TokenKind::left_paren: {
        advance();
        NodePtr inner = parse_expression(1);
        expect(TokenKind::right_paren, "\")\" was expected");
        // The inner tree is returned as it is, so its position is that of its own first token, not
        // of the "(".
        return inner;
      }
      case TokenKind::name:
        return parse_reference();
      default:
        fail_at(token, "an operand was expected");
    }
  }

  // reference := name [ "(" [ expression { "," expression } ] ")" | "->" name ]
  NodePtr parse_reference() {
    const Token& name = advance();
    // The arrow is handled here and not as a binary operator, so both sides have to be plain
    // names.
    if (peek().kind == TokenKind::arrow) {
      advance();
      const Token& member = peek();
      if (member.kind != TokenKind::name)
        fail_at(member, "a field or variable name was expected after \"->\"");
      advance();
      NodePtr node = make(SyntaxKind::qualified, name);
      node->alias = name.text;
      node->text = member.text;
      return node;
    }
    if (peek().kind != TokenKind::left_paren) {
      NodePtr node = make(SyntaxKind::name, name);
      node->text = name.text;
      return node;
    }
    const Token& open = advance();
    NodePtr node = make(SyntaxKind::call, name);
    node->text = name.text;
    // Empty parentheses are settled before the loop, which wants an expression each time round;
    // "f(1,)" fails with "an operand was expected".
    if (peek().kind == TokenKind::right_paren) {
      advance();
      return node;
    }
    while (true) {
      adopt(*node, parse_expression(1), open);
      if (peek().kind == TokenKind::comma) {
        advance();
        continue;
      }
      expect(TokenKind::right_paren, "\",\" or \")\" was expected");
      return node;
    }
  }

  void expect(TokenKind kind, std::string_view problem) {
    if (peek().kind != kind) fail_at(peek(), problem);
    advance();
  }

  std::vector<Token> tokens_;
  std::size_t next_ = 0;
  int nesting_ = 0;
};

}  // namespace

ParseResult parse(std::string_view text) {
  ParseResult result;
  LexResult lexed = lex(text);
  // Has to come before the Parser is made: after a lexical fault the list lacks the end token that
  // stops it.
  if (!lexed.error.empty()) {
    result.error = std::move(lexed.error);
    return result;
  }
  try {
    // tree is set only once parse_all returns, so a fault leaves it null.
    result.tree = Parser(std::move(lexed.tokens)).parse_all();
  } catch (const ParseFault& fault) {
    result.error = fault.message;
  }
  return result;
}

}  // namespace kaveld::platform
