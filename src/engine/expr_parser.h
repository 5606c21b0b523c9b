#pragma once

#include "expr_node.h"

#include <QString>

#include <memory>

namespace engine::expr_detail {

/// Parses an expression into its tree, checking function names, argument counts and the
/// operand types that are known before evaluation. Throws ExprError with the reason.
std::unique_ptr<Node> parseExpression(const QString &text);

/// The same, each "?" of `text` standing for the next of `bound` as a constant.
std::unique_ptr<Node> parseExpression(const QString &text, const std::vector<Value> &bound);

} // namespace engine::expr_detail
