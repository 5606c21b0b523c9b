/*
 * Decides whether a parsed expression is a plain selection: comparisons of simple operands joined
 * by .AND., .OR. and .NOT. The check walks the node tree without evaluating it, isCondition
 * handling the logical structure and isOperand the two sides of a comparison. The first refusal
 * ends the walk and supplies the error text.
 */
#include "expression.h"

#include "expr_functions.h"
#include "expr_node.h"

namespace engine {

using expr_detail::Node;
using expr_detail::NodeKind;
using expr_detail::Op;

namespace {

bool fail(QString *error, const QString &why)
{
    if (error) *error = why;
    return false;
}

// An operand: a field, or a literal text, number (a signed one too) or logical.
bool isOperand(const Node &n, QString *error)
{
    // Field types are unknown to this check, so a field passes whatever it holds.
    if (n.kind == NodeKind::Field) return true;
    if (n.kind == NodeKind::Literal) {
        const Value &v = n.literal;
        if (!v.isNull() && (v.isText() || v.isNumber() || v.isLogical())) return true;
        return fail(error, QStringLiteral("only texts, numbers, .T. and .F. can be compared"));
    }
    // A sign is a node of its own: -5 is Neg over the literal 5 and passes, while a sign over a
    // field or over another sign is refused as arithmetic.
    if (n.kind == NodeKind::Unary && (n.op == Op::Neg || n.op == Op::Plus) && n.args.size() == 1
        && n.args[0]->kind == NodeKind::Literal && n.args[0]->literal.isNumber())
        return true;
    if (n.kind == NodeKind::Call)
        return fail(error, QStringLiteral("the function %1() is not allowed in a selection").arg(QLatin1String(n.function ? n.function->name : "?")));
    return fail(error, QStringLiteral("arithmetic is not allowed in a selection"));
}

bool isCondition(const Node &n, QString *error)
{
    switch (n.kind) {
    case NodeKind::Binary:
        switch (n.op) {
        case Op::And:
        // The right side is skipped once the left is refused, so its message is not overwritten.
        case Op::Or: return isCondition(*n.args[0], error) && isCondition(*n.args[1], error);
        case Op::Eq:
        case Op::ExactEq:
        case Op::Ne:
        case Op::Lt:
        case Op::Le:
        case Op::Gt:
        case Op::Ge: return isOperand(*n.args[0], error) && isOperand(*n.args[1], error);
        case Op::Contains: return fail(error, QStringLiteral("the operator $ is not allowed in a selection"));
        default: return fail(error, QStringLiteral("arithmetic is not allowed in a selection"));
        }
    case NodeKind::Unary:
        if (n.op == Op::Not) return isCondition(*n.args[0], error);
        return fail(error, QStringLiteral("arithmetic is not allowed in a selection"));
    case NodeKind::Call:
        return fail(error, QStringLiteral("the function %1() is not allowed in a selection").arg(QLatin1String(n.function ? n.function->name : "?")));
    // A lone field or literal ends here, even a logical one: a field must be written as field =
    // .T. to count as a condition, also under .NOT.
    default: return fail(error, QStringLiteral("a selection is a comparison of two operands"));
    }
}

} // namespace

bool Expression::isPlainCondition(QString *error) const
{
    if (!root_) return fail(error, QStringLiteral("empty expression"));
    return isCondition(*root_, error);
}

} // namespace engine
