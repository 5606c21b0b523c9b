// Writing a condition of the expression language as SQL over one table's columns, for cursors
// whose rows come from that table: the database then returns only rows the condition may hold
// for. Only what has the same meaning there is written; the rest stays with the cursor.

#include "expression.h"

#include "expr_functions.h"
#include "expr_node.h"

namespace engine {

using expr_detail::Node;
using expr_detail::NodeKind;
using expr_detail::Op;

namespace {

// Writes a tree from the leaves up, where nullopt means that a part cannot be written. The `exact`
// flag of a SqlText tells whether its condition can stand for the whole part; when it is false the
// SQL may let more rows through, which the cursor still has to test.
struct Writer {
    const SqlWriter &out;
    Exactness exact;

    /// A literal operand, or another cursor's field as it stands now.
    std::optional<Value> operandValue(const Node &n) const
    {
        if (n.kind == NodeKind::Literal) return n.literal.isNull() ? std::nullopt : std::optional<Value>(n.literal);
        // The parser has no negative literals: -5 is a Neg node over the literal 5, so the sign is
        // folded in here.
        if (n.kind == NodeKind::Unary && (n.op == Op::Neg || n.op == Op::Plus) && n.args.size() == 1
            && n.args[0]->kind == NodeKind::Literal && n.args[0]->literal.isNumber() && !n.args[0]->literal.isNull()) {
            const Value &v = n.args[0]->literal;
            return n.op == Op::Neg ? Value::number(-v.toNumber(), v.decimals()) : v;
        }
        // A column of the table itself differs from row to row and cannot serve as a constant. The
        // value of another cursor's field is fixed at this moment, so the text has to be written
        // anew once that field changes.
        if (n.kind == NodeKind::Field && !out.column(n.alias, n.name)) {
            auto v = out.value(n.alias, n.name);
            if (v && !v->isNull()) return v;
        }
        return std::nullopt;
    }

    // Stricter than the language, which also compares a date with a date-time; such a mixed pair
    // is left to the cursor.
    static bool sameKind(const FieldDef &column, const Value &v)
    {
        if (isTextType(column.type)) return v.isText();
        if (isNumericType(column.type)) return v.isNumber();
        if (column.type == Type::Date) return v.isDate();
        if (column.type == Type::DateTime) return v.isDateTime();
        if (column.type == Type::Logical) return v.isLogical();
        return false;
    }

    static std::optional<SqlCompare> compareOf(Op op)
    {
        switch (op) {
        case Op::Eq: return SqlCompare::Equal;
        case Op::ExactEq: return SqlCompare::ExactEqual;
        case Op::Ne: return SqlCompare::NotEqual;
        case Op::Lt: return SqlCompare::Less;
        case Op::Le: return SqlCompare::LessEqual;
        case Op::Gt: return SqlCompare::Greater;
        case Op::Ge: return SqlCompare::GreaterEqual;
        // Contains and the arithmetic operators have no counterpart here, so conditions built on
        // them are not written.
        default: return std::nullopt;
        }
    }

    /// The same comparison with its operands swapped (value op column → column op' value).
    static std::optional<SqlCompare> swapped(SqlCompare c)
    {
        // Swapping is not negating: 5 < x becomes x > 5, not x >= 5. Equality and inequality read
        // the same both ways.
        switch (c) {
        case SqlCompare::Less: return SqlCompare::Greater;
        case SqlCompare::LessEqual: return SqlCompare::GreaterEqual;
        case SqlCompare::Greater: return SqlCompare::Less;
        case SqlCompare::GreaterEqual: return SqlCompare::LessEqual;
        default: return c;
        }
    }

    std::optional<SqlText> comparison(const Node &n) const
    {
        auto op = compareOf(n.op);
        if (!op) return std::nullopt;
        const Node &l = *n.args[0];
        const Node &r = *n.args[1];
        std::optional<FieldDef> column;
        std::optional<Value> value;
        // The assignment within the test leaves `column` empty when the left side is no column,
        // and the right side is then tried. With columns on both sides operandValue finds no
        // constant, so the comparison is not written.
        if (l.kind == NodeKind::Field && (column = out.column(l.alias, l.name))) {
            value = operandValue(r);
        } else if (r.kind == NodeKind::Field && (column = out.column(r.alias, r.name))) {
            // "=" on texts tests a prefix of its right side: a column there is not that test.
            if (isTextType(column->type)) return std::nullopt;
            value = operandValue(l);
            op = swapped(*op);
        }
        if (!column || !value || !sameKind(*column, *value)) return std::nullopt;
        SqlText t;
        // Passes t.params to the writer along with the value, so the parameters end up beside the
        // text they belong to.
        auto sql = out.compare(*column, *op, *value, exact, t.params);
        if (!sql) return std::nullopt;
        t.sql = *sql;
        return t;
    }

    // `top` is true while only ANDs lie between this node and the root. There a part may be
    // dropped, because that only lets more rows through; below an OR or a NOT it could lose rows.
    std::optional<SqlText> write(const Node &n, bool top) const
    {
        switch (n.kind) {
        case NodeKind::Literal:
            if (n.literal.isLogical() && !n.literal.isNull())
                return SqlText{n.literal.toBool() ? QStringLiteral("1 = 1") : QStringLiteral("1 = 0"), {}, true};
            return std::nullopt;
        case NodeKind::Field: {
            // A logical column on its own: the rows where it is true.
            const auto column = out.column(n.alias, n.name);
            if (!column || column->type != Type::Logical) return std::nullopt;
            SqlText t;
            auto sql = out.compare(*column, SqlCompare::Equal, Value::logical(true), exact, t.params);
            if (!sql) return std::nullopt;
            t.sql = *sql;
            return t;
        }
        case NodeKind::Unary: {
            if (n.op != Op::Not) return std::nullopt;
            auto inner = write(*n.args[0], false);
            // A wider condition turns narrower under NOT. If the inner SQL accepts rows 1, 2 and 3
            // but the condition holds only for 1 and 2, its negation would wrongly drop row 3.
            if (!inner || !inner->exact) return std::nullopt;
            inner->sql = QStringLiteral("NOT (%1)").arg(inner->sql);
            return inner;
        }
        case NodeKind::Binary: {
            if (n.op == Op::And || n.op == Op::Or) {
                const bool isAnd = n.op == Op::And;
                auto a = write(*n.args[0], top && isAnd);
                auto b = write(*n.args[1], top && isAnd);
                // For a = 1 AND b + 1 = 2 with columns a and b, only the test on a is written, and
                // the result is marked as not exact. With neither side written there is nothing to
                // send.
                if (isAnd && top) {
                    // A side that cannot be written is left to the cursor.
                    if (!a) return b ? std::optional<SqlText>(SqlText{b->sql, b->params, false}) : std::nullopt;
                    if (!b) return SqlText{a->sql, a->params, false};
                } else if (!a || !b || !a->exact || !b->exact) {
                    // An OR needs both sides: with one left out, rows that match only that side
                    // would be missing from the result.
                    return std::nullopt;
                }
                // The single arg() call fills all three markers at once, so a percent sign
                // followed by a digit inside a->sql is not taken for a marker.
                SqlText t{QStringLiteral("(%1) %2 (%3)").arg(a->sql, QLatin1String(isAnd ? "AND" : "OR"), b->sql), a->params,
                          a->exact && b->exact};
                // Parameters are kept in the order of the two sides in the text, left before
                // right.
                t.params.insert(t.params.end(), b->params.begin(), b->params.end());
                return t;
            }
            return comparison(n);
        }
        case NodeKind::Call: {
            // EMPTY of a plain column is the only call written; any other argument or function
            // goes to the cursor.
            if (!n.function || QLatin1String(n.function->name) != QLatin1String("EMPTY") || n.args.size() != 1) return std::nullopt;
            const Node &arg = *n.args[0];
            if (arg.kind != NodeKind::Field) return std::nullopt;
            const auto column = out.column(arg.alias, arg.name);
            if (!column) return std::nullopt;
            auto sql = out.isEmpty(*column);
            if (!sql) return std::nullopt;
            return SqlText{*sql, {}, true};
        }
        }
        return std::nullopt;
    }
};

} // namespace

std::optional<SqlText> Expression::toSql(const SqlWriter &writer, Exactness exact) const
{
    // Without a tree there is no condition to write. The root counts as top, so its ANDs may be
    // written in part.
    if (!root_) return std::nullopt;
    return Writer{writer, exact}.write(*root_, true);
}

} // namespace engine
