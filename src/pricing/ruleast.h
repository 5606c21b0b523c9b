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

struct Node;

/// A further operand of a chain with the operator before it.
struct ChainLink {
    Op op = Op::Add;
    int pos = 0; ///< the operator's place
    std::unique_ptr<Node> operand;
};

struct Node {
    /// A run of operators of one precedence ("a OR b OR c", "1 + 2 - 3") is one Chain node
    /// whose operands are applied from the left: neither its depth nor the work of evaluating
    /// or freeing it grows with the length of the run.
    enum class Kind { Literal, Name, Unary, Chain };
    Kind kind = Kind::Literal;
    int pos = 0;         ///< 0-based position in the replaced text
    int height = 1;      ///< levels of the tree below and including this node
    RuleValue literal;   ///< Literal
    QString name;        ///< Name
    Op op = Op::Add;     ///< Unary
    std::unique_ptr<Node> left;   ///< Unary: the operand; Chain: the first operand
    std::vector<ChainLink> links; ///< Chain: the further operands in order
};

/// A parse: the tree, or the failure with its place in the replaced text.
struct Parsed {
    std::unique_ptr<Node> root;
    RuleFault fault = RuleFault::None;
    int pos = -1;
    QString reason;
};

/// The deepest a rule may nest (parentheses, signs, NOT, operators of different precedence):
/// deeper texts fail, so neither parsing nor evaluating one can exhaust the stack. A long run
/// of one precedence is no nesting.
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
