#pragma once

#include "treecontainer.h"

#include <QTabWidget>

namespace component {

/// The framework's page frame: a page frame without pages that takes part in the component
/// tree. Its changed status colours nothing; a task requested by name alone goes on with an
/// empty `taskparams`; a refresh reaches every page, hidden ones too.
class xpgfstd2 : public QTabWidget, public TreeContainer {
    Q_OBJECT
    Q_PROPERTY(bool lupdated READ lupdated WRITE setLupdated)
public:
    explicit xpgfstd2(QWidget *parent = nullptr);
    QWidget *asWidget() override { return this; }

protected:
    const QMetaObject *frameworkBase() const override { return &QTabWidget::staticMetaObject; }
    ParamRef taskParamsOfName() override { return ParamObject::create(); }
};

} // namespace component
