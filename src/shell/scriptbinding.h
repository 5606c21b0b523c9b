#pragma once

#include <QJSValue>
#include <QObject>
#include <QPointer>

class QJSEngine;

namespace engine {
class DataSession;
class PropertyBag;
} // namespace engine

namespace shell {

/// The closed set of names a stored script reaches: the caller's named properties (a QObject's
/// readable properties of plain types, or a property bag's members; names in any letter case),
/// the cursors of the caller's data session and the message box. Nothing else is added to the
/// script engine; this object itself stays out of the script's reach.
class ScriptBinding : public QObject {
    Q_OBJECT
public:
    /// At most one of `object` and `bag` is given; with neither the script has no caller.
    ScriptBinding(QJSEngine &js, engine::DataSession &session, QObject *object,
                  engine::PropertyBag *bag);

    /// Puts `field`, `replace` and `message` into the engine's global object and returns the
    /// value that stands for the caller (null without one).
    QJSValue install();

    // The bridge the installed functions call; failures throw a script error.
    Q_INVOKABLE QJSValue field(const QString &alias, const QString &name);
    Q_INVOKABLE QJSValue replace(const QString &alias, const QString &name, const QJSValue &value);
    Q_INVOKABLE void message(const QString &text);
    Q_INVOKABLE bool hasCaller() const { return object_ || bag_; }
    Q_INVOKABLE bool has(const QString &name) const;
    Q_INVOKABLE QJSValue get(const QString &name);
    Q_INVOKABLE void set(const QString &name, const QJSValue &value);

private:
    QJSEngine &js_;
    engine::DataSession &session_;
    QPointer<QObject> object_;
    engine::PropertyBag *bag_ = nullptr;
};

} // namespace shell
