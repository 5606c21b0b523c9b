/*
 * Computes the value of a parsed tree by walking it from the leaves up. A result travels as an
 * Evaluated: while its fault is None the value counts, otherwise the place and reason of the
 * failure do, and it is handed up unchanged. Operators check the kinds of their operands before
 * reading them, and no kind is converted into another. Arithmetic results pass through one
 * finiteness check, so an overflow becomes a failure instead of spreading as infinity.
 */
#include "ruleast.h"

#include <cmath>

namespace pricing::rule_detail {

namespace {

using Kind = RuleValue::Kind;

Evaluated failure(RuleFault f, int pos, const QString &reason)
{
    Evaluated e;
    e.fault = f;
    e.pos = pos;
    e.reason = reason;
    return e;
}

Evaluated valueOf(RuleValue v)
{
    Evaluated e;
    e.value = std::move(v);
    return e;
}

// Turns an infinite or undefined result into a failure at the operator's place. 0 ^ -1 gives
// infinity and (-8) ^ 0.5 gives NaN; both end here as NotFinite.
Evaluated numberResult(double v, int pos)
{
    if (!std::isfinite(v)) return failure(RuleFault::NotFinite, pos, QStringLiteral("Rezultat nije konačan broj"));
    return valueOf(RuleValue::ofNumber(v));
}

Evaluated typeFailure(const Node &n, const RuleValue &a)
{
    return failure(RuleFault::Type, n.pos,
                   QStringLiteral("Operator \"%1\" ne prima vrijednost vrste %2").arg(opText(n.op), ruleKindName(a.kind)));
}

/// An operator of a chain with its place.
struct OpAt {
    Op op;
    int pos;
};

Evaluated typeFailure(const OpAt &n, const RuleValue &a, const RuleValue &b)
{
    return failure(RuleFault::Type, n.pos,
                   QStringLiteral("Operator \"%1\" ne prima vrijednosti vrsta %2 i %3")
                       .arg(opText(n.op), ruleKindName(a.kind), ruleKindName(b.kind)));
}

// The left text read over the length of the right one; a shorter left text counts as padded
// with blanks.
QString overRightLength(const QString &left, const QString &right)
{
    // The right text sets the length, so the two sides are not interchangeable: "ABC" = "AB"
    // compares "AB" with "AB" and is true, while "AB" = "ABC" compares "AB " with "ABC" and is
    // false.
    if (left.size() >= right.size()) return left.left(right.size());
    return left + QString(right.size() - left.size(), QLatin1Char(' '));
}

Evaluated compare(const OpAt &n, const RuleValue &a, const RuleValue &b)
{
    // Operands of different kinds fail before their contents are read, even for = and <>: 1 = "1"
    // is a type failure, not false.
    if (a.kind != b.kind) return typeFailure(n, a, b);
    const Op op = n.op;
    // Truth values have no order, so <, <=, > and >= on them are type failures.
    if (a.isLogical()) {
        switch (op) {
        case Op::Eq:
        case Op::ExactEq: return valueOf(RuleValue::ofLogical(a.logical == b.logical));
        case Op::Ne: return valueOf(RuleValue::ofLogical(a.logical != b.logical));
        default: return typeFailure(n, a, b);
        }
    }
    int order = 0;
    if (a.isNumber()) {
        // Numbers are compared exactly, without a tolerance: 0.1 + 0.2 = 0.3 is false in binary
        // doubles.
        order = a.number < b.number ? -1 : (a.number > b.number ? 1 : 0);
    } else if (op == Op::ExactEq) {
        // On texts == skips the cutting and padding, so "ABC" == "AB" is false although "ABC" =
        // "AB" is true.
        return valueOf(RuleValue::ofLogical(a.text == b.text));
    } else {
        order = QString::compare(overRightLength(a.text, b.text), b.text, Qt::CaseSensitive);
    }
    bool r = false;
    switch (op) {
    case Op::Eq:
    case Op::ExactEq: r = order == 0; break;
    case Op::Ne: r = order != 0; break;
    case Op::Lt: r = order < 0; break;
    case Op::Le: r = order <= 0; break;
    case Op::Gt: r = order > 0; break;
    case Op::Ge: r = order >= 0; break;
    default: break;
    }
    return valueOf(RuleValue::ofLogical(r));
}

Evaluated binaryValue(const OpAt &n, const RuleValue &a, const RuleValue &b)
{
    switch (n.op) {
    case Op::Add:
        // Add is the one arithmetic operator with two meanings, a sum of numbers or a joining of
        // texts; a mix of the two fails.
        if (a.isNumber() && b.isNumber()) return numberResult(a.number + b.number, n.pos);
        if (a.isText() && b.isText()) return valueOf(RuleValue::ofText(a.text + b.text));
        return typeFailure(n, a, b);
    case Op::Sub:
    case Op::Mul:
    case Op::Div:
    case Op::Pow:
        if (!a.isNumber() || !b.isNumber()) return typeFailure(n, a, b);
        if (n.op == Op::Sub) return numberResult(a.number - b.number, n.pos);
        if (n.op == Op::Mul) return numberResult(a.number * b.number, n.pos);
        if (n.op == Op::Pow) return numberResult(std::pow(a.number, b.number), n.pos);
        // Tested before dividing so that the reason names the zero divisor; the finiteness check
        // would otherwise report a general NotFinite. A negative zero compares equal to 0.0 and is
        // caught too.
        if (b.number == 0.0) return failure(RuleFault::DivisionByZero, n.pos, QStringLiteral("Dijeljenje nulom"));
        return numberResult(a.number / b.number, n.pos);
    case Op::And:
    case Op::Or:
        if (!a.isLogical() || !b.isLogical()) return typeFailure(n, a, b);
        return valueOf(RuleValue::ofLogical(n.op == Op::And ? (a.logical && b.logical) : (a.logical || b.logical)));
    default:
        return compare(n, a, b);
    }
}

class Evaluator {
public:
    explicit Evaluator(const RuleNames &names) : names_(names) {}

    Evaluated eval(const Node &n)
    {
        switch (n.kind) {
        case Node::Kind::Literal: return valueOf(n.literal);
        case Node::Kind::Name: {
            // Looked up anew at each occurrence of the name; a RuleNames that holds no function
            // makes the name unknown.
            std::optional<RuleValue> v = names_ ? names_(n.name) : std::nullopt;
            if (!v) return failure(RuleFault::UnknownName, n.pos, QStringLiteral("\"%1\" nije ime svojstva kalkulatora").arg(n.name));
            return valueOf(std::move(*v));
        }
        case Node::Kind::Unary: {
            Evaluated a = eval(*n.left);
            if (a.fault != RuleFault::None) return a;
            if (n.op == Op::Not) {
                if (!a.value.isLogical()) return typeFailure(n, a.value);
                return valueOf(RuleValue::ofLogical(!a.value.logical));
            }
            if (!a.value.isNumber()) return typeFailure(n, a.value);
            // Changing the sign of a finite number cannot make it infinite, so numberResult is not
            // needed here.
            return valueOf(RuleValue::ofNumber(n.op == Op::Neg ? -a.value.number : a.value.number));
        }
        case Node::Kind::Chain: {
            // Applied from the left, one operand after the other, in a loop.
            Evaluated a = eval(*n.left);
            for (const ChainLink &link : n.links) {
                // Catches a failed first operand as well as a failed earlier link. In 1 / 0 + x
                // the division fails and x is never looked up, so the zero divisor is what gets
                // told.
                if (a.fault != RuleFault::None) return a;
                Evaluated b = eval(*link.operand);
                if (b.fault != RuleFault::None) return b;
                // The result so far becomes the left operand of the next link: 1 < 2 < 3 compares
                // true with 3 and is a type failure.
                a = binaryValue(OpAt{link.op, link.pos}, a.value, b.value);
            }
            return a;
        }
        }
        return failure(RuleFault::Syntax, n.pos, QString());
    }

private:
    // Held by reference, so the RuleNames must outlive the Evaluator; evaluateRule uses it within
    // a single call.
    const RuleNames &names_;
};

} // namespace

Evaluated evaluateRule(const Node &root, const RuleNames &names) { return Evaluator(names).eval(root); }

} // namespace pricing::rule_detail
