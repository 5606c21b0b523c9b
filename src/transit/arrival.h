#pragma once

// The arrival notifications (`gdarr`): factory, model, browse controller and edit view.

#include "docbrowser.h"

#include "component/appcontrollers.h"
#include "component/appviews.h"
#include "component/xpgfstd2.h"

namespace ncts {

/// The arrival notifications' factory: "viewer" (the notifications with the answers of the
/// selected one's MRN), "editor" and "data" (reads one for the exports, deletes), over `gdarr`
/// with its list of en-route events kept in the memo `are`.
class gdarrfactory : public docfactory {
    Q_OBJECT
public:
    explicit gdarrfactory(QObject *parent = nullptr);
    void initsect1() override;
    QObject *create(const QString &componentId) override;
    void createadapterconfigurationdata(const QString &componentId, component::adapterdef &def, const QString &table) override;
    void createmodelconfigurationdata(const QString &componentId, component::modelref &model, const QString &table) override;
    void createviewcommandbar(const QString &componentId, QObject *controller) override;
    component::GridConfigRef createviewgridconfigurationdata(const QString &table, QObject *controller) override;
};

/// The arrival's model: a save refuses an en-route row that names a place without its country
/// (a row without a country is not stored); the messages as the documents' model builds them.
class gdarrmodel : public docmodel {
    Q_OBJECT
public:
    explicit gdarrmodel(QObject *parent = nullptr) : docmodel(parent) {}

protected:
    bool beforesave(const QString &alias) override;
};

/// The arrival notifications' browse controller ("-> G2B" sends `CC007A`; F2 and Ctrl+P open the
/// print chooser with the arrival's print form).
class gdarrbrwctrl : public docbrwctrl {
    Q_OBJECT
public:
    explicit gdarrbrwctrl(QWidget *parent = nullptr);

    /// The print-form id of the arrival notification.
    static const QString &formId();
};

/// The arrival's edit controller: after a revert of the arrival its list of en-route events
/// shows what the arrival holds again.
class gdarredtctrl : public component::editorcontroler {
    Q_OBJECT
public:
    explicit gdarredtctrl(QWidget *parent = nullptr) : component::editorcontroler(parent) {}
    void taskdispatch(const QString &taskname, component::ParamRef &taskparams) override;
};

/// The arrival's edit window: "Osnovni podaci" and "Incidenti i pretovari".
class gdarredtview : public gd::editorview {
    Q_OBJECT
public:
    explicit gdarredtview(QWidget *parent = nullptr);
    component::xpgfstd2 *pgframe1 = nullptr;
    QWidget *pgosnovno = nullptr;
    QWidget *pginctrsh = nullptr;
    component::ctlgrid *Ctlarrere = nullptr;
};

/// Registers the arrival's classes under "ncts".
void registerArrival();

} // namespace ncts
