#include "memberops.h"

#include <QMetaMethod>
#include <QObject>

namespace forms {

namespace {
int operationIndex(const QObject *object, const char *name)
{
    if (!object) return -1;
    // The most derived class first: a control that declares its own operation of a name (its
    // `refresh`, its `Valid`) replaces the one of the class it derives from.
    for (const QMetaObject *meta = object->metaObject(); meta; meta = meta->superClass()) {
        for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
            const QMetaMethod method = meta->method(i);
            if (method.parameterCount() == 0 && method.name().compare(name, Qt::CaseInsensitive) == 0) return i;
        }
    }
    return -1;
}
} // namespace

bool hasOperation(const QObject *object, const char *name) { return operationIndex(object, name) >= 0; }

bool callOperation(QObject *object, const char *name)
{
    const int index = operationIndex(object, name);
    if (index < 0) return false;
    return object->metaObject()->method(index).invoke(object, Qt::DirectConnection);
}

} // namespace forms
