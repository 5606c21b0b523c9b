/*
 * Passes each reported error to one process-wide handler and fills an empty chain from a
 * process-wide list of running operations. An OperationScope adds its entry to that list when
 * built and takes it out when destroyed, and reportRuntimeError copies the names in between.
 */
#include "runtimeerror.h"

#include <QDebug>

#include <utility>
#include <vector>

namespace engine {

namespace {

RuntimeErrorHandler &installedHandler()
{
    static RuntimeErrorHandler handler;
    return handler;
}

struct RunningOperation {
    quint64 id;
    QString name;
};

std::vector<RunningOperation> &runningOperations()
{
    static std::vector<RunningOperation> operations;
    return operations;
}

} // namespace

QString RuntimeError::text() const
{
    if (detail.isEmpty()) return message;
    if (message.isEmpty()) return detail;
    return message + QStringLiteral(": ") + detail;
}

void reportRuntimeError(const RuntimeError &error)
{
    RuntimeError e = error;
    if (e.chain.isEmpty()) e.chain = currentOperations();
    const RuntimeErrorHandler &handler = installedHandler();
    if (handler)
        handler(e);
    else
        qWarning().noquote() << e.text();
}

RuntimeErrorHandler setRuntimeErrorHandler(RuntimeErrorHandler handler)
{
    return std::exchange(installedHandler(), std::move(handler));
}

OperationScope::OperationScope(const QString &name)
{
    static quint64 lastId = 0;
    // Names may repeat, so the number is what identifies a scope's entry.
    id_ = ++lastId;
    runningOperations().push_back({id_, name});
}

OperationScope::~OperationScope()
{
    // A window's task may end after one it started; each scope takes only its own entry.
    auto &ops = runningOperations();
    // Searches from the newest entry back; with 1, 2, 3 running, ending 2 leaves 1, 3 in order.
    for (auto it = ops.end(); it != ops.begin();) {
        --it;
        if (it->id == id_) {
            ops.erase(it);
            return;
        }
    }
}

QStringList currentOperations()
{
    QStringList names;
    for (const RunningOperation &op : runningOperations()) names << op.name;
    return names;
}

} // namespace engine
