/*
 * Wraps the parser and the evaluator for callers: parse builds the tree, evaluate and isTrue run
 * it against a context, and the two list methods walk it for names. An ExprError ends in parse or
 * evaluate and becomes a text in the optional `error`. A default-built Expression has no tree,
 * which each user of root_ tests first.
 */
#include "expression.h"

#include "expr_eval.h"
#include "expr_node.h"
#include "expr_parser.h"

namespace engine {

using expr_detail::ExprError;
using expr_detail::Node;
using expr_detail::NodeKind;

Expression::Expression() = default;
Expression::~Expression() = default;
Expression::Expression(const Expression &) = default;
Expression &Expression::operator=(const Expression &) = default;
Expression::Expression(Expression &&) noexcept = default;
Expression &Expression::operator=(Expression &&) noexcept = default;

std::optional<Expression> Expression::parse(const QString &text, QString *error)
{
    try {
        Expression e;
        e.root_ = expr_detail::parseExpression(text);
        e.text_ = text;
        return e;
    } catch (const ExprError &err) {
        // Written only on failure, so an old text in *error survives a successful parse; the
        // returned optional is the reliable sign.
        if (error) *error = err.message;
        return std::nullopt;
    }
}

std::optional<Expression> Expression::parse(const QString &text, const std::vector<Value> &bound, QString *error)
{
    try {
        Expression e;
        e.root_ = expr_detail::parseExpression(text, bound);
        e.text_ = text;
        return e;
    } catch (const ExprError &err) {
        if (error) *error = err.message;
        return std::nullopt;
    }
}

// A null value can be a result or a failure, and only `error` tells them apart, so it should be
// empty before the call.
Value Expression::evaluate(const EvalContext &ctx, QString *error) const
{
    if (!root_) {
        if (error) *error = QStringLiteral("empty expression");
        return Value();
    }
    try {
        return expr_detail::evaluateNode(*root_, ctx);
    } catch (const ExprError &err) {
        if (error) *error = err.message;
        return Value();
    }
}

bool Expression::isTrue(const EvalContext &ctx, QString *error) const
{
    // A local text, so that a failure is noticed even when the caller passes no `error`.
    QString err;
    const Value v = evaluate(ctx, &err);
    if (err.isEmpty() && !v.isNull() && !v.isLogical()) err = QStringLiteral("the expression does not give a logical value");
    if (!err.isEmpty()) {
        if (error) *error = err;
        return false;
    }
    return v.toBool();
}

namespace {

// Lists each name once, in order of first appearance. For a.x + y + A.z it gives A when
// `qualified` is set, otherwise Y.
void collect(const Node &n, bool qualified, QStringList &out)
{
    if (n.kind == NodeKind::Field) {
        if (qualified && !n.alias.isEmpty() && !out.contains(n.aliasUpper)) out.append(n.aliasUpper);
        if (!qualified && n.alias.isEmpty() && !out.contains(n.nameUpper)) out.append(n.nameUpper);
    }
    for (const auto &a : n.args) collect(*a, qualified, out);
}

} // namespace

QStringList Expression::referencedAliases() const
{
    QStringList out;
    if (root_) collect(*root_, true, out);
    return out;
}

QStringList Expression::referencedFields() const
{
    QStringList out;
    if (root_) collect(*root_, false, out);
    return out;
}

} // namespace engine
