#pragma once

#include "gdbase.h"

namespace ncts {

/// The module of the declaration's classes.
inline const QString kModule = QStringLiteral("ncts");

/// The declaration's component factory: "viewer" (the declarations with the customs'
/// answers of the selected one), "editor", "data" (reads one declaration, deletes) and
/// "printer", each over `gdhead` with its items and their lists.
class factory : public gd::factory {
    Q_OBJECT
public:
    explicit factory(QObject *parent = nullptr);

    void initsect1() override;
    QObject *create(const QString &componentId) override;
    void createadapterconfigurationdata(const QString &componentId, component::adapterdef &def, const QString &table) override;
    void createmodelconfigurationdata(const QString &componentId, component::modelref &model, const QString &table) override;
    void createviewcommandbar(const QString &componentId, QObject *controller) override;
    component::GridConfigRef createviewgridconfigurationdata(const QString &table, QObject *controller) override;
    /// The grid of one of the declaration's tables, its columns as the template's table grid
    /// makes them, before they are widened to their headings.
    component::GridConfigRef tablegrid(const QString &table, QObject *controller);

    /// The configuration of an item's guarantee-calculation grid over `table`: seven editable
    /// columns, the four calculation cells and the three results.
    component::GridConfigRef createguaamtcalcgridconfiguratondata(const QString &table, QObject *controller);
    /// Configures the grids of an editor: the item list (when `itemgrid`) and the lists of the
    /// header and of the current item.
    void configureeditorgrids(QObject *controller, bool itemgrid);

    /// The server condition of the answers of the current declaration: the rows of its LRN
    /// without an MRN and, once it has one, the rows of its MRN; both bound.
    static const QString &answersfilter();
    /// The condition of the current declaration's items.
    static const QString &itemsfilter();
};

/// Registers the declaration's classes under "ncts" (and the bases under "gd"); runs once.
void registerTransitComponents();

} // namespace ncts
