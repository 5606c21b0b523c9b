#pragma once

#include "value.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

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

    /// Upper-case aliases of the qualified references ("TECLIST" for TECLIST.UQ_ID), each once.
    QStringList referencedAliases() const;
    /// Upper-case names of the unqualified field references, each once.
    QStringList referencedFields() const;

private:
    QString text_;
    std::shared_ptr<const expr_detail::Node> root_;
};

} // namespace engine
