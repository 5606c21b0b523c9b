#pragma once

#include "engine/value.h"

#include <QHash>
#include <QString>

#include <functional>
#include <vector>

namespace shell {

/// The procedures that command texts (menu lines, side-bar buttons, configured commands) may
/// call, by name (any letter case). A command text is parsed, never evaluated as code.
class CommandRegistry {
public:
    using Handler = std::function<bool(const std::vector<engine::Value> &)>;

    /// The registry of the running program.
    static CommandRegistry &instance();

    /// Registers (or replaces) the procedure `name`.
    void add(const QString &name, Handler handler);
    bool contains(const QString &name) const;

    /// Parses and runs a command text; returns the procedure's result. A malformed text or an
    /// unknown name runs nothing, shows a message box naming the problem and returns false.
    bool run(const QString &commandText) const;

private:
    QHash<QString, Handler> handlers_;
};

} // namespace shell
