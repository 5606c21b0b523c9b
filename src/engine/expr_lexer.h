#pragma once

#include "expr_node.h"

#include <QString>

#include <vector>

namespace engine::expr_detail {

enum class TokenKind : std::uint8_t {
    End,
    Literal,  ///< number, text, logical, .NULL., date or date-time: `value`
    Name,     ///< a name, `qualifier` set for alias.name and alias->name
    Operator, ///< `op`; AND/OR/NOT with or without dots as well
    LParen,
    RParen,
    Comma,
};

/// One token of an expression; `pos` is its 0-based offset in the text.
struct Token {
    TokenKind kind = TokenKind::End;
    int pos = 0;
    Op op = Op::Add;
    Value value;
    QString qualifier;
    QString name;
};

/// Splits an expression into tokens, the last one End. Throws ExprError for a malformed
/// literal or a character that has no meaning in the language.
std::vector<Token> tokenize(const QString &text);

/// The same, where each "?" stands for the next of `bound` as a literal token; throws when the
/// counts of "?" and of values differ.
std::vector<Token> tokenize(const QString &text, const std::vector<Value> &bound);

} // namespace engine::expr_detail
