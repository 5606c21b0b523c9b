#pragma once

#include "expr_node.h"

#include <optional>

namespace engine::expr_detail {

/// Kind of the result of a unary operator on an operand of kind `a`; nullopt when the operand
/// does not suit the operator. Used with static kinds by the parser and with value kinds by
/// the evaluator, so both apply the same rules.
std::optional<VKind> unaryResultKind(Op op, VKind a);
/// Kind of the result of a binary operator; nullopt for an operator/operand type mismatch.
std::optional<VKind> binaryResultKind(Op op, VKind a, VKind b);

/// Whether an operator is one of the comparisons (= == != < <= > >= $).
bool isComparison(Op op);

/// Applies -, + or NOT to a value. Throws ExprError on a type mismatch.
Value applyUnary(Op op, const Value &a);
/// Applies a comparison or an arithmetic operator (not AND/OR, which the evaluator runs
/// itself to skip the right side). Throws ExprError on a type mismatch, a division by zero
/// or a result that is not a finite number.
Value applyBinary(Op op, const Value &a, const Value &b, Exactness exact);

} // namespace engine::expr_detail
