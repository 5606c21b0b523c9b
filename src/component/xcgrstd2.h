#pragma once

#include "frameworkobject.h"
#include "tree.h"

#include <QFrame>

namespace component {

/// The framework's command group, base of the command bars: a group created with no buttons
/// that passes notes on. Its parameters add every member (TEMPLATE replaced by its settings).
class xcgrstd2 : public QFrame, public FrameworkObject, public TreeNotes {
    Q_OBJECT
public:
    explicit xcgrstd2(QWidget *parent = nullptr);
    QObject *asObject() override { return this; }

    void parseparam(const ParamObject &params) override { readAddAll(params); }
    void notifyparent(QObject *sender, const QString &note, ParamRef para) override;
    void notifychildren(QObject *sender, const QString &note, ParamRef para) override;

protected:
    const QMetaObject *frameworkBase() const override { return &QFrame::staticMetaObject; }
};

} // namespace component
