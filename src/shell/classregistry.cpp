#include "classregistry.h"

#include <QHash>

namespace shell {

namespace {
QString key(const QString &module, const QString &className)
{
    return module.trimmed().toLower() + QLatin1Char('.') + className.trimmed().toLower();
}

QHash<QString, ClassRegistry::WidgetFactory> &widgets()
{
    static QHash<QString, ClassRegistry::WidgetFactory> map;
    return map;
}

QHash<QString, ClassRegistry::ObjectFactory> &objects()
{
    static QHash<QString, ClassRegistry::ObjectFactory> map;
    return map;
}
} // namespace

void ClassRegistry::addWidget(const QString &module, const QString &className,
                              WidgetFactory factory)
{
    widgets().insert(key(module, className), std::move(factory));
}

void ClassRegistry::addObject(const QString &module, const QString &className,
                              ObjectFactory factory)
{
    objects().insert(key(module, className), std::move(factory));
}

void ClassRegistry::remove(const QString &module, const QString &className)
{
    widgets().remove(key(module, className));
    objects().remove(key(module, className));
}

bool ClassRegistry::hasWidget(const QString &module, const QString &className)
{
    return widgets().contains(key(module, className));
}

bool ClassRegistry::hasObject(const QString &module, const QString &className)
{
    return objects().contains(key(module, className));
}

QWidget *ClassRegistry::createWidget(const QString &module, const QString &className,
                                     QWidget *parent)
{
    const auto it = widgets().constFind(key(module, className));
    return it == widgets().constEnd() || !*it ? nullptr : (*it)(parent);
}

QObject *ClassRegistry::createObject(const QString &module, const QString &className,
                                     QObject *parent)
{
    const auto it = objects().constFind(key(module, className));
    return it == objects().constEnd() || !*it ? nullptr : (*it)(parent);
}

} // namespace shell
