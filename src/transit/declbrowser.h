#pragma once

#include "gdbase.h"

#include "component/appcontrollers.h"

namespace ncts {

/// The declarations' browse view: the declarations grid `grid1` above the grid of the
/// selected declaration's answers from the customs, `gridg2bmsg`.
class gdheadbrwview : public gd::browserview {
    Q_OBJECT
public:
    explicit gdheadbrwview(QWidget *parent = nullptr);
    component::xgrdstd2 *gridg2bmsg = nullptr;
};

/// The declarations' browse controller: the answers grid follows the selected declaration;
/// a delete asks first (naming the MRN of a declaration registered at the customs); the
/// commands whose windows and messages are not built yet say so.
class browsercontroler : public component::browsercontroler {
    Q_OBJECT
public:
    explicit browsercontroler(QWidget *parent = nullptr);

    /// The model's move; after a move of the declarations the answers grid is configured
    /// again and redrawn, so it shows the answers the move read.
    bool movefirst(const QString &alias, bool onlyChildren = false) override;
    void taskdispatch(const QString &taskname, component::ParamRef &taskparams) override;
    /// F2 and Ctrl+P: printing is not available yet.
    bool KeyPress(QKeyEvent *event) override;

    /// The answers grid of the view; null when the view has none.
    component::xgrdstd2 *gridg2bmsg() const;

    /// The text a command that is not available yet shows; empty for any other task.
    static QString notyet(const QString &taskname);

protected:
    bool confirmdelete() override;
    bool printform(const QString &alias, component::ParamRef taskparams) override;
};

} // namespace ncts
