#pragma once

#include "engine/value.h"

#include <QString>

#include <vector>

namespace shell {

/// A command text taken apart: the procedure's name and its literal arguments.
struct CommandCall {
    QString name;
    std::vector<engine::Value> args;
    QString error; ///< why the text is not a command; empty when it is one
    bool ok() const { return error.isEmpty(); }
};

/// Parses a command text of the form name(argument, ...): a name of letters, digits and "_"
/// (not beginning with a digit), then literal arguments only: texts in "...", '...' or [...],
/// numbers (decimal point "."), .T. and .F. Nothing in the text is ever evaluated.
CommandCall parseCommandText(const QString &text);

} // namespace shell
