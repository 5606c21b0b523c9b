#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace pricing {

/// A value of the contract rule language: a number (double), a text or a truth value.
struct RuleValue {
    enum class Kind { Number, Text, Logical };

    Kind kind = Kind::Number;
    double number = 0.0;
    QString text;
    bool logical = false;

    static RuleValue ofNumber(double v) { return {Kind::Number, v, QString(), false}; }
    static RuleValue ofText(const QString &s) { return {Kind::Text, 0.0, s, false}; }
    static RuleValue ofLogical(bool b) { return {Kind::Logical, 0.0, QString(), b}; }

    bool isNumber() const { return kind == Kind::Number; }
    bool isText() const { return kind == Kind::Text; }
    bool isLogical() const { return kind == Kind::Logical; }
};

/// The Croatian name of a value kind ("broj", "tekst", "logička vrijednost"), for the reasons.
QString ruleKindName(RuleValue::Kind kind);

/// Gives the evaluator the value of a name (letter case as written); nullopt when no property of
/// that name exists, which makes the evaluation fail.
using RuleNames = std::function<std::optional<RuleValue>(const QString &name)>;

/// Why a rule or formula gives no usable value; None when it gave one.
enum class RuleFault {
    None,
    Token,          ///< a "#" without its pair, or a word between two "#" that is no token
    DeadToken,      ///< a token that names no property of the calculator ("#DAN#", "#TJ#", "#MJ#" ...)
    Empty,          ///< nothing to evaluate
    Syntax,         ///< text the grammar does not accept (an unclosed literal included)
    Parenthesis,    ///< unbalanced parentheses
    UnknownName,    ///< a name outside the calculator's properties
    Type,           ///< an operand of the wrong kind
    DivisionByZero,
    NotFinite,      ///< a result that is no finite number (as 0 ^ -1 or (-8) ^ 0.5)
    WrongResult,    ///< a rule that gives no truth value, or a formula that gives no number
};

/// The outcome of evaluating a rule or formula: its value, or why and where it failed.
struct RuleCheck {
    RuleFault fault = RuleFault::None;
    /// 0-based character position in the text as it was written (before token replacement)
    /// of what failed; -1 when the failure has no place (an empty text, a wrong result).
    int position = -1;
    /// The reason in Croatian, without the position.
    QString reason;
    RuleValue value;

    /// A failure with its place in the text as written (-1 for none) and its reason.
    static RuleCheck failed(RuleFault f, int position, const QString &reason)
    {
        RuleCheck c;
        c.fault = f;
        c.position = position;
        c.reason = reason;
        return c;
    }

    bool ok() const { return fault == RuleFault::None; }
    /// The reason followed by the place, counted from 1: "Dijeljenje nulom (znak 9)".
    QString message() const;
};

} // namespace pricing
