#pragma once

#include "fielddef.h"
#include "value.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace engine {

/// Gives the evaluator the values of the names an expression refers to.
/// `alias` is empty for an unqualified name ("sifra"); for "teclist.uq_id" it is "teclist".
class FieldResolver {
public:
    virtual ~FieldResolver() = default;
    /// The value of the field, or nullopt when there is no such field (an evaluation error).
    virtual std::optional<Value> field(const QString &alias, const QString &name) const = 0;
};

/// Settings an evaluation depends on.
struct EvalContext {
    const FieldResolver *resolver = nullptr; ///< may be null when the expression names no field
    Exactness exact = Exactness::Off;        ///< SET EXACT: governs "=" on texts
};

/// A comparison of a table column with a value, as Expression::toSql hands it to a writer.
enum class SqlCompare { Equal, ExactEqual, NotEqual, Less, LessEqual, Greater, GreaterEqual };

/// Writes the parts of a condition as SQL over the columns of one table (Expression::toSql).
class SqlWriter {
public:
    virtual ~SqlWriter() = default;
    /// The column a field reference names (no alias, or the table's own); nullopt: none.
    virtual std::optional<FieldDef> column(const QString &alias, const QString &name) const = 0;
    /// The value a reference to another cursor's field has now; nullopt: none.
    virtual std::optional<Value> value(const QString &alias, const QString &name) const = 0;
    /// `column op value` with the legacy meaning of the operator under `exact`; appends the
    /// values bound to its `?`. Nullopt when the database cannot test it exactly.
    virtual std::optional<QString> compare(const FieldDef &column, SqlCompare op, const Value &value, Exactness exact,
                                           std::vector<Value> &params) const = 0;
    /// EMPTY(column); nullopt when the database cannot test it exactly.
    virtual std::optional<QString> isEmpty(const FieldDef &column) const = 0;
};

/// A condition as SQL with its bound values; `exact` when it holds for exactly the rows the
/// expression holds for (else for those and maybe more).
struct SqlText {
    QString sql;
    std::vector<Value> params;
    bool exact = true;
};

namespace expr_detail {
struct Node;
}

/// A parsed expression of the legacy engine's closed expression language (field and
/// alias.field references, literals, comparisons, .AND./.OR./.NOT./!, arithmetic, "+" joins
/// and a fixed set of functions). Parsed once, evaluated many times. Never runs code.
class Expression {
public:
    Expression();
    ~Expression();
    Expression(const Expression &);
    Expression &operator=(const Expression &);
    Expression(Expression &&) noexcept;
    Expression &operator=(Expression &&) noexcept;

    /// Parses `text`; nullopt with `error` set for a syntax error, an unknown function, a wrong
    /// argument count or a type mismatch that is visible without evaluating (as in "a"+1).
    static std::optional<Expression> parse(const QString &text, QString *error = nullptr);
    /// Parses `text` in which each "?" stands for the next of `bound`, in order, as a constant:
    /// a condition built from a user's values never has them read as expression text. Nullopt
    /// also when the counts of "?" and of values differ.
    static std::optional<Expression> parse(const QString &text, const std::vector<Value> &bound, QString *error = nullptr);

    /// Evaluates; on a run-time error (type mismatch, unknown field, division by zero) returns
    /// the untyped null and sets `error`.
    Value evaluate(const EvalContext &ctx, QString *error = nullptr) const;

    /// Convenience: evaluates and tells whether the result is logical true (false on error).
    bool isTrue(const EvalContext &ctx, QString *error = nullptr) const;

    /// The source text as given to parse().
    const QString &text() const { return text_; }

    /// Whether the expression keeps to the plain condition language of report selections:
    /// comparisons (= == <> # != < <= > >=) whose operands are fields, alias.field references or
    /// literals (text, number, .T., .F.), joined by AND, OR, NOT and parentheses; no function, no
    /// arithmetic. False with `error` naming what lies outside it.
    bool isPlainCondition(QString *error = nullptr) const;

    /// The condition as SQL over one table's columns: comparisons of a column with a literal or
    /// another cursor's field (its value now), EMPTY() of a column and logical literals, joined
    /// by AND, OR and NOT. Parts joined by AND at the top that cannot be written are left out
    /// (the result is then not exact); nullopt when nothing can be written.
    std::optional<SqlText> toSql(const SqlWriter &writer, Exactness exact) const;

    /// Upper-case aliases of the qualified references ("TECLIST" for TECLIST.UQ_ID), each once.
    QStringList referencedAliases() const;
    /// Upper-case names of the unqualified field references, each once.
    QStringList referencedFields() const;

private:
    QString text_;
    std::shared_ptr<const expr_detail::Node> root_;
};

} // namespace engine
