#pragma once

#include "treecontainer.h"

#include <QFrame>

namespace component {

/// The framework's container, base of every view and composite field block: a borderless
/// frame that takes part in the component tree, its text colour blue while something in it
/// holds unsaved changes. Faults inside its operations are taken silently.
class xcntstd2 : public QFrame, public TreeContainer {
    Q_OBJECT
    Q_PROPERTY(bool lupdated READ lupdated WRITE setLupdated)
public:
    explicit xcntstd2(QWidget *parent = nullptr);
    QWidget *asWidget() override { return this; }

    /// The text colour (the palette's window text).
    QColor textColor() const;
    bool setTextColor(const QColor &color) override;
    /// The container's own error hook: the fault is not reported.
    void fault(const QString &message) override {}

protected:
    const QMetaObject *frameworkBase() const override { return &QFrame::staticMetaObject; }
};

} // namespace component
