#pragma once

#include <QString>

#include <functional>

namespace engine {

/// Receives the message of a run-time error that a routine reports and then carries on.
using RuntimeErrorHandler = std::function<void(const QString &message)>;

/// Hands a run-time error message to the installed handler (by default: qWarning).
void reportRuntimeError(const QString &message);

/// Installs the run-time error handler and returns the one it replaces; an empty handler
/// restores the default.
RuntimeErrorHandler setRuntimeErrorHandler(RuntimeErrorHandler handler);

} // namespace engine
