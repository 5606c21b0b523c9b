#pragma once

#include <QString>

#include <functional>

class QObject;
class QWidget;

namespace shell {

/// Classes that can be created by the names of their module and class (any letter case), as
/// command texts and lookups name them. Each library registers its own classes at start-up.
class ClassRegistry {
public:
    using WidgetFactory = std::function<QWidget *(QWidget *parent)>;
    using ObjectFactory = std::function<QObject *(QObject *parent)>;

    /// Registers (or replaces) a window or control class.
    static void addWidget(const QString &module, const QString &className, WidgetFactory factory);
    /// Registers (or replaces) a non-visual class (a component factory, a service).
    static void addObject(const QString &module, const QString &className, ObjectFactory factory);
    /// Removes a class of either kind.
    static void remove(const QString &module, const QString &className);

    static bool hasWidget(const QString &module, const QString &className);
    static bool hasObject(const QString &module, const QString &className);

    /// A new instance, or nullptr when no such class is registered ("no component").
    static QWidget *createWidget(const QString &module, const QString &className,
                                 QWidget *parent = nullptr);
    static QObject *createObject(const QString &module, const QString &className,
                                 QObject *parent = nullptr);
};

} // namespace shell
