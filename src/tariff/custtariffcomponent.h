#pragma once

#include "component/appcontrollers.h"
#include "component/appfactory.h"
#include "component/appviews.h"

namespace tariff {

/// The module of the customs tariff component.
inline const QString kCusttariffModule = QStringLiteral("custtariff");

/// The factory of the customs tariff "Carinska tarifa". Its components read nothing from the
/// server (every rule carries the condition " 0 = 1 "): the viewer lists the workstation's local
/// tariff copy, five columns of it, and serves the lookup "CUSTTARIFF" of tariff numbers.
class factory : public component::factory {
    Q_OBJECT
public:
    explicit factory(QObject *parent = nullptr);

    /// The template's components, the viewer on this library's browser and view.
    void initsect1() override;
    /// For the tariff the columns `tarbr`, `tartxt`, `jedmje`, `mjera` and `wto_stopa`.
    component::GridConfigRef createviewgridconfigurationdata(const QString &table, QObject *controller) override;
    /// The template's adapter; the editor's and the data component's open without data.
    void createadapterconfigurationdata(const QString &componentId, component::adapterdef &def, const QString &table) override;
    /// The template's model with the server condition " 0 = 1 " on its rule.
    void createmodelconfigurationdata(const QString &componentId, component::modelref &model, const QString &table) override;
    /// The template's build; the viewer is then filled from the local tariff copy.
    QObject *create(const QString &componentId) override;
    /// The viewer offers search, reload and the moves; nothing that would write.
    void createviewcommandbar(const QString &componentId, QObject *controller) override;
};

/// The view of the viewer: the template's, its grid rows 54 pixels high.
class browserview : public component::browserview {
    Q_OBJECT
public:
    explicit browserview(QWidget *parent = nullptr);
};

/// The editor's view: it holds no field controls.
class editorview : public component::editorview {
    Q_OBJECT
public:
    explicit editorview(QWidget *parent = nullptr) : component::editorview(parent) {}
};

/// The browser of the tariff: RELOAD fills it from the local copy again; new, edit, delete and
/// export have nothing to work on and do nothing.
class browser : public component::browsercontroler {
    Q_OBJECT
public:
    explicit browser(QWidget *parent = nullptr) : component::browsercontroler(parent) {}
    void taskdispatch(const QString &taskname, component::ParamRef &taskparams) override;
};

/// Appends every row of the local tariff copy to the controller's `ca__custtariff`, field by
/// field by name; without a copy the list stays empty. False when the rows cannot be taken.
bool fillfromlocalcopy(component::ControllerBase &controller);

/// Registers the tariff component under its module.
void registerTariffComponent();

} // namespace tariff
