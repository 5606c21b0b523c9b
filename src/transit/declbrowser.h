#pragma once

#include "answerbrowser.h"
#include "gdbase.h"

#include "component/appcontrollers.h"

namespace engine {
class Cursor;
}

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
/// a delete asks first (naming the MRN of a declaration registered at the customs); "-> G2B"
/// and "X -> G2B" write the declaration's G2B draft, "-> XML" its plain message; F2 opens the
/// print chooser with the declaration's print forms; the commands whose windows are not built
/// yet say so.
class browsercontroler : public answerbrowser {
    Q_OBJECT
public:
    explicit browsercontroler(QWidget *parent = nullptr);

    /// The model's move; after a move of the declarations the answers grid is configured
    /// again and redrawn, so it shows the answers the move read.
    bool movefirst(const QString &alias, bool onlyChildren = false) override;
    void taskdispatch(const QString &taskname, component::ParamRef &taskparams) override;

    /// "-> G2B" (`CC015B`, or `CC013B` once the declaration read now has its MRN) and, with
    /// the scheme "CC014A" in the task's parameters, "X -> G2B" with the reason asked for:
    /// the B2G envelope is written as the draft named by the message and its key into the G2B
    /// drafts folder. A refusal or a failed write is told; a cancelled reason writes nothing.
    bool export_g2b(const QString &alias, component::ParamRef taskparams);
    /// "-> XML": the plain `CC015B` of the declaration read now, without the access code, at
    /// the path the save dialog gives; a cancelled dialog writes nothing.
    bool exportform(const QString &alias, component::ParamRef taskparams) override;

    /// The answers grid of the view; null when the view has none.
    component::xgrdstd2 *gridg2bmsg() const;

    /// The text a command that is not available yet shows; empty for any other task.

protected:
    bool confirmdelete() override;

private:
    /// The declaration of the browser's current row read afresh by the "export" component;
    /// null (after telling why) when there is none.
    const engine::Cursor *readcurrent(component::ControllerBase *&data, const QString &messageType);
    /// Shows what went wrong with a send or an export.
    void tell(const QString &text, const QString &caption);
    /// F2, Ctrl+P: the print chooser with the current declaration's forms (`offeredforms`); each
    /// form's printer reads the stored declaration (or the accompanying document) afresh.
    bool printform(const QString &alias, component::ParamRef taskparams) override;

public:
    /// The print forms of the current declaration: its basic data and its guarantee calculation,
    /// and the accompanying document when its answers hold a "DM101" of its stored MRN.
    QStringList offeredforms() const;

private:
    /// The row of the answers cursor holding the current declaration's accompanying document;
    /// 0 when there is none (always for a declaration without an MRN).
    int accompanyingrow() const;
    /// The ObjId of that answer; an empty object when there is none.
    component::ParamRef accompanyingdocument() const;
};

} // namespace ncts
