#pragma once

#include "expression.h"
#include "expr_node.h"

#include <QStringView>

#include <array>
#include <cstdint>

namespace engine::expr_detail {

/// What an argument position accepts.
enum class ArgKind : std::uint8_t { Any, Text, Number, DateLike, Logical };

/// One function of the language: its argument rules, its result and its implementation.
struct FunctionDef {
    const char *name;                 ///< upper case
    int minArgs;
    int maxArgs;                      ///< -1: no upper limit
    std::uint32_t counts;             ///< 0: every count from min to max; else bit n allows n arguments
    std::array<ArgKind, 6> argKinds;  ///< per position; positions past the sixth follow the sixth
    VKind result;                     ///< Any: taken from the arguments from `resultArg` on
    int resultArg;                    ///< -1, or the first argument whose kind the result shares
    bool nullAware;                   ///< handles null arguments itself; else a null argument gives null
    bool sameKind;                    ///< all arguments of one kind (dates and date-times together)
    Value (*eager)(Value *args, int count, const EvalContext &ctx); ///< may consume its arguments
    Value (*lazy)(const Node &call, const EvalContext &ctx); ///< evaluates its own arguments (IIF)
};

/// The function of an upper-case name; nullptr for an unknown function.
const FunctionDef *findFunction(QStringView upperName);

/// Whether a value kind suits an argument position (Any and Null always do).
bool argKindFits(ArgKind want, VKind have);
/// The argument rule of position `index` (0-based).
ArgKind argKindAt(const FunctionDef &f, int index);
/// Whether two kinds count as one for `sameKind` (Any and Null fit every kind).
bool sameKindFits(VKind a, VKind b);

} // namespace engine::expr_detail
