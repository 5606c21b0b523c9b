#include "runtimeerror.h"

#include <QDebug>

#include <utility>

namespace engine {

namespace {
RuntimeErrorHandler &installedHandler()
{
    static RuntimeErrorHandler handler;
    return handler;
}
} // namespace

void reportRuntimeError(const QString &message)
{
    const RuntimeErrorHandler &handler = installedHandler();
    if (handler)
        handler(message);
    else
        qWarning().noquote() << message;
}

RuntimeErrorHandler setRuntimeErrorHandler(RuntimeErrorHandler handler)
{
    return std::exchange(installedHandler(), std::move(handler));
}

} // namespace engine
