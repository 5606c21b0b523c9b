#pragma once

#include "expr_node.h"

#include <QString>

#include <memory>

namespace engine::expr_detail {

/// Parses an expression into its tree, checking function names, argument counts and the
/// operand types that are known before evaluation. Throws ExprError with the reason.
std::unique_ptr<Node> parseExpression(const QString &text);

} // namespace engine::expr_detail
