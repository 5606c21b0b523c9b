#pragma once

// The parsed form of a rule or formula (internal to the rule language).

#include "rulevalue.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace pricing::rule_detail {

enum class Op {
    Neg, Pos, Pow, Mul, Div, Add, Sub,
    Eq, ExactEq, Ne, Lt, Le, Gt, Ge,
    Not, And, Or,
};

/// The operator as a rule writer spells it, for the reasons.
QString opText(Op op);

struct Node {
    enum class Kind { Literal, Name, Unary, Binary };
    Kind kind = Kind::Literal;
    int pos = 0;         ///< 0-based position in the replaced text
    int height = 1;      ///< levels of the tree below and including this node
    RuleValue literal;   ///< Literal
    QString name;        ///< Name
    Op op = Op::Add;     ///< Unary, Binary
    std::unique_ptr<Node> left;  ///< Unary: the operand
    std::unique_ptr<Node> right;
};

/// A parse: the tree, or the failure with its place in the replaced text.
struct Parsed {
    std::unique_ptr<Node> root;
    RuleFault fault = RuleFault::None;
    int pos = -1;
    QString reason;
};

/// The deepest a rule may nest (parentheses, signs, NOT, or a chain of operators): deeper texts
/// fail, so neither parsing nor evaluating one can exhaust the stack.
inline constexpr int kMaxRuleNesting = 500;

/// Parses a replaced text (tokens already turned into names) by the rule language's grammar.
Parsed parseRule(const QString &text);

/// An evaluation: the value, or the failure with its place in the replaced text.
struct Evaluated {
    RuleValue value;
    RuleFault fault = RuleFault::None;
    int pos = -1;
    QString reason;
};

/// Evaluates a parsed tree. Every operand is evaluated (no short cut), so a failure anywhere in
/// the text fails the whole of it; the first failure in evaluation order is the one told.
Evaluated evaluateRule(const Node &root, const RuleNames &names);

} // namespace pricing::rule_detail
