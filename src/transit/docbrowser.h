#pragma once

// The browse windows of the arrival notifications and of the unloading remarks: the documents
// grid with, under it, the answers of the selected document's MRN; "-> G2B" writes the stored
// document's message as a G2B draft, "-> XML" the stored header row.

#include "answerbrowser.h"
#include "gdbase.h"

#include "component/appcontrollers.h"
#include "component/model.h"

namespace ncts {

/// The browse view: the documents grid `grid1` above the answers grid `gridg2bmsg`.
class docbrwview : public gd::browserview {
    Q_OBJECT
public:
    explicit docbrwview(QWidget *parent = nullptr);
    component::xgrdstd2 *gridg2bmsg = nullptr;
};

/// What one kind of document sends and exports.
struct docsending {
    QString head;        ///< the header cursor, upper case
    QString messagetype; ///< "CC007A", "CC044A"
    QString xmlname;     ///< the name the XML save dialog proposes
    QString document;    ///< what the user calls one, for messages ("obavijest o dolasku")
    QString factory;     ///< the factory whose "printer" component prints it
    QString printform;   ///< the print form the chooser offers ("IE007OSNPOD", "IE044OSNPOD")
};

/// The browse controller of one kind of document.
class docbrwctrl : public answerbrowser {
    Q_OBJECT
public:
    docbrwctrl(const docsending &kind, QWidget *parent);

    /// The model's move; after a move of the documents the answers grid is configured again and
    /// redrawn over the answers the move read.
    bool movefirst(const QString &alias, bool onlyChildren = false) override;
    void taskdispatch(const QString &taskname, component::ParamRef &taskparams) override;

    /// "-> G2B": the document of the current row, read now from the table by the "export"
    /// component, goes as the B2G envelope of its message into the G2B drafts folder, named by
    /// the message and the MRN. A refusal of the writer or a failed write is told; the result
    /// is false then.
    bool export_g2b(const QString &alias, component::ParamRef taskparams);

    component::xgrdstd2 *gridg2bmsg() const;
    const docsending &kind() const { return kind_; }

protected:
    QString savefiledialog() override;
    /// F2 and Ctrl+P: the print chooser offers the kind's print form for the current document,
    /// printed by the kind's factory's "printer" component from the stored document.
    bool printform(const QString &alias, component::ParamRef taskparams) override;

private:
    void tell(const QString &text);
    docsending kind_;
};

/// The factory both documents share: the viewer's links to its editor and data component, its
/// answers grid and its first row.
class docfactory : public gd::factory {
    Q_OBJECT
public:
    explicit docfactory(QObject *parent = nullptr) : gd::factory(parent) {}

protected:
    /// Finishes a viewer built by this factory (named `factoryname`): Edit and New open its
    /// "editor", Export and Delete go to its "data", the answers grid is configured and the
    /// browser stands on the first document of `head`.
    void finishviewer(QObject *built, const QString &factoryname, const QString &head);
};

/// The model of the two documents: format "G2B" gives the B2G envelope around the message the
/// scheme names, built from this component's cursors (`data`, result 1; a refusal puts its
/// reason into `error`, result 0). Any other request is the template's (for "XML" the default
/// cursor as XML).
class docmodel : public component::model {
    Q_OBJECT
public:
    explicit docmodel(QObject *parent = nullptr) : component::model(parent) {}
    int getdata(const component::ParamObject &datarequest, component::ParamObject &result) override;
};

/// The server condition of the answers of the current document of `head`: the rows of its MRN,
/// none while it has none; the MRN is bound.
QString answersbymrn(const QString &head);

/// A rule of the cascade over all five operations, or none of them.
component::refintrule cascaderule(const QString &master, const QString &slave, bool all);

/// A class reference with an empty parameter object.
component::classref classof(const QString &cls, const QString &module);

/// Configures the grid of an embedded list: themes off, local navigation, editable bound sparse
/// columns with white headers; `lookup` empty where the column has none.
struct listcolumn {
    const char *field;
    const char *caption;
    int width;
    const char *mask;
    const char *lookup;
    const char *retfld;
};
void configurelistgrid(component::ctlgrid *block, const QString &alias, std::initializer_list<listcolumn> columns);

} // namespace ncts
