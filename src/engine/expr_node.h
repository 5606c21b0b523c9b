#pragma once

#include "value.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace engine::expr_detail {

/// How the operators and functions see a value's type. `Any` is a static type that is known
/// only when the expression runs (a field, NVL of mixed kinds); `Null` is the untyped null.
enum class VKind : std::uint8_t { Any, Null, Text, Number, Date, DateTime, Logical };

/// The kind of a value of type `t` (a typed null keeps the kind of its type).
VKind kindOf(Type t);
inline VKind kindOf(const Value &v) { return kindOf(v.type()); }
/// The type whose null stands for an unknown value of kind `k`.
Type typeOfKind(VKind k);
/// Name of a kind for error texts ("text", "number", ...).
const char *kindName(VKind k);

/// Operators of the expression language.
enum class Op : std::uint8_t {
    Or, And, Not,
    Eq, ExactEq, Ne, Lt, Le, Gt, Ge, Contains,
    Add, Sub, Mul, Div, Mod, Pow,
    Neg, Plus,
};

enum class NodeKind : std::uint8_t { Literal, Field, Unary, Binary, Call };

struct FunctionDef;

/// One node of a parsed expression. Names are kept as written for the resolver and in upper
/// case for the reference lists, so evaluation builds no name text.
struct Node {
    NodeKind kind = NodeKind::Literal;
    Op op = Op::Add;            ///< Unary and Binary
    VKind type = VKind::Any;    ///< static type, checked when the expression was parsed
    int depth = 1;              ///< height of the subtree (bounds the evaluator's recursion)
    Value literal;              ///< Literal
    QString alias;              ///< Field: as written, empty for an unqualified name
    QString name;               ///< Field: as written
    QString aliasUpper;
    QString nameUpper;
    const FunctionDef *function = nullptr; ///< Call
    bool checkArgs = false;     ///< Call: some argument's kind is known only at run time
    std::vector<std::unique_ptr<Node>> args; ///< operands or call arguments, in order
};

/// Error raised inside the parser and the evaluator; the public API turns it into a message.
struct ExprError {
    QString message;
};

[[noreturn]] void fail(const QString &message);
[[noreturn]] void failMismatch();

} // namespace engine::expr_detail
