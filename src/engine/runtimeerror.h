#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

namespace engine {

/// One run-time error as a routine reports it and then carries on: what failed, on which
/// object, why, and the chain of operations the failure passed through. Most routines report
/// a message alone; the chain is taken when the error is reported.
struct RuntimeError {
    RuntimeError() = default;
    RuntimeError(QString text) : message(std::move(text)) {}
    RuntimeError(const char *text) : message(QString::fromUtf8(text)) {}

    QString message;   ///< what went wrong, a sentence in the user's language
    QString operation; ///< the failing operation ("Otvaranje prozora", "Izvođenje skripte", ...)
    QString object;    ///< the window or component class, method, command text or script name
    QString detail;    ///< the database's or the script engine's own text
    int line = 0;      ///< the line of the script where the error was found; 0 when unknown
    int number = 0;    ///< the error number; 0: the number a message begins with ("9000: ..."), if any
    QStringList chain; ///< the operations the failure passed through, outermost first

    /// The one-line form: the message, and ": " + the detail when there is one.
    QString text() const;
    operator QString() const { return text(); }
};

/// Receives a run-time error that a routine reports and then carries on; a handler that takes
/// a QString receives its one-line form.
using RuntimeErrorHandler = std::function<void(const RuntimeError &error)>;

/// Hands a run-time error to the installed handler (by default: qWarning), with the chain of
/// the operations running now when the error brings none.
void reportRuntimeError(const RuntimeError &error);

/// Installs the run-time error handler and returns the one it replaces; an empty handler
/// restores the default.
RuntimeErrorHandler setRuntimeErrorHandler(RuntimeErrorHandler handler);

/// Names an operation (a command, a window's task, a script) in the chain of every run-time
/// error reported while it lives. Scopes may end in any order.
class OperationScope {
public:
    explicit OperationScope(const QString &name);
    ~OperationScope();
    OperationScope(const OperationScope &) = delete;
    OperationScope &operator=(const OperationScope &) = delete;

private:
    quint64 id_;
};

/// The operations running now, outermost first.
QStringList currentOperations();

} // namespace engine
