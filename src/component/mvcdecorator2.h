#pragma once

#include "frameworkobject.h"
#include "tree.h"

#include <QObject>

namespace component {

/// Lends the tree protocol to a page frame or page of another base: the decorated object keeps
/// one decorator and performs each operation as one call to the decorator's operation of the
/// same name with itself as the first argument. Its place in the tree, its children and its
/// text colour count, not the decorator's. Faults inside its operations are taken silently.
class mvcdecorator2 : public QObject, public FrameworkObject {
    Q_OBJECT
public:
    explicit mvcdecorator2(QObject *parent = nullptr);
    QObject *asObject() override { return this; }

    void notifyparent(QObject *decorated, QObject *sender, const QString &note, ParamRef para);
    void notifychildren(QObject *decorated, QObject *sender, const QString &note, ParamRef para);
    /// The changed-status walk over the decorated object; it marks the decorated object's
    /// `lupdated` and colours its text where it has a text colour.
    void setupdatedstatus(QObject *decorated, bool value, QObject *sender);
    bool movefirst(QObject *decorated, const QString &alias, bool onlyChildren = false);
    bool movelast(QObject *decorated, const QString &alias, bool onlyChildren = false);
    bool movenext(QObject *decorated, const QString &alias, bool onlyChildren = false);
    bool moveprev(QObject *decorated, const QString &alias, bool onlyChildren = false);
    bool moveinchildren(QObject *decorated, const QString &alias, const QString &direction);
    DataSourceProp getdatasourceprop(QObject *decorated, const QString &alias, const QString &property);
    bool chkisunique(QObject *decorated, const ParamObject &searchparams);

    /// The decorator's own error hook: the fault is not reported.
    void fault(const QString &message) override {}

protected:
    const QMetaObject *frameworkBase() const override { return &QObject::staticMetaObject; }
};

} // namespace component
