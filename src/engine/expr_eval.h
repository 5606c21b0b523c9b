#pragma once

#include "expression.h"
#include "expr_node.h"

namespace engine::expr_detail {

/// Evaluates a parsed node. Throws ExprError for a run-time error.
Value evaluateNode(const Node &node, const EvalContext &ctx);

} // namespace engine::expr_detail
