#pragma once

#include "frameworkobject.h"
#include "tree.h"

#include <QPushButton>

namespace component {

/// The framework's command button: caption empty until set, parameters that add every member
/// (TEMPLATE replaced by its settings), and a click that runs `onclick` while the button is
/// unavailable, so a second click cannot start it again before the first has returned.
class xcmdstd2 : public QPushButton, public FrameworkObject, public TreeNotes {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ text WRITE setText)
    Q_PROPERTY(QString ToolTipText READ toolTip WRITE setToolTip)
public:
    explicit xcmdstd2(QWidget *parent = nullptr);
    QObject *asObject() override { return this; }

    void parseparam(const ParamObject &params) override { readAddAll(params); }
    void notifyparent(QObject *sender, const QString &note, ParamRef para) override;
    /// A button has no children: the note ends here.
    void notifychildren(QObject *sender, const QString &note, ParamRef para) override;

    /// Makes the button unavailable, calls `onclick` and makes it available again.
    void Click();

protected:
    /// The work of a click; empty here (the command-bar buttons send their task from it).
    virtual void onclick() {}
    const QMetaObject *frameworkBase() const override { return &QPushButton::staticMetaObject; }
};

/// The command-bar button: passed over by the Tab key, with its tool tip
/// "Ovo je command button" until a subclass sets its own.
class xcmdcbar : public xcmdstd2 {
    Q_OBJECT
public:
    explicit xcmdcbar(QWidget *parent = nullptr);
};

} // namespace component
