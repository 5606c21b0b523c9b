#pragma once

#include "g2bintake.h"

#include "shell/componentlaunch.h"

#include <QObject>

namespace customs {

/// The module and factory of the stored customs documents (`doCompFactory("data", "factory",
/// "g2bmsg")`).
inline const QString kG2bModule = QStringLiteral("g2bmsg");

/// The data component of `g2bmsg`: task "G2BTODB" runs one intake pass over the G2B documents
/// folder of the run's settings on the run's connection, in slices between the window's events.
/// It keeps no state of a pass: the run has one open pass at a time. A task while a pass is
/// taken in slices (a tick) does nothing; a task after a pass was cut off by the end of the
/// event loop finishes that pass first and then makes its own.
class g2bmsg_datacontroler : public QObject, public shell::DataController {
    Q_OBJECT
public:
    using QObject::QObject;

    void filterdata(const engine::PropertyBag &) override {}
    bool exectask(const QString &task) override;
    bool finddata(const engine::PropertyBag &) override { return false; }
    int getdata(const engine::PropertyBag &, engine::PropertyBag &) override { return 0; }

    /// What the last pass of this component did.
    const G2bPassCounts &lastPass() const { return last_; }

private:
    G2bPassCounts last_;
};

/// The factory of library g2bmsg: component "data" (the intake).
class g2bfactory : public shell::ComponentFactory {
    Q_OBJECT
public:
    using shell::ComponentFactory::ComponentFactory;
    void setParameters(const engine::PropertyBag &) override {}
    QObject *create(const QString &componentId) override;
};

/// The options of the next pass from the run's settings: the G2B documents folder of
/// `oapp.config.g2b`, the size limit "G2B/maxDocumentSize", and whether it is the run's first.
G2bPassOptions g2bPassOptions();

/// For tests: how many documents one slice of a pass takes at most (0: the default).
void setG2bSliceDocuments(int documents);

/// Registers the factory under "g2bmsg" unless a factory is registered there already.
void registerG2bComponents();

} // namespace customs
