#pragma once

#include "component/appfactory.h"

namespace printing {

/// The module of the print chooser's library.
inline const QString kPrintmanModule = QStringLiteral("printman");

/// The factory of the library "printman" (class `factory`): it builds the component "chooser",
/// the print chooser `choosecontroler` "Ispis dokumenta" with a model over the print tables
/// (cursors `ca__obrasci`, `ca__obl_obr`, `ca__prn_path`, read once when it is made) and the
/// view `chooseview`, its grid configured over the list `ca__printman_obr`.
class chooserfactory : public component::factory {
    Q_OBJECT
public:
    explicit chooserfactory(QObject *parent = nullptr);
    /// Describes "chooser".
    void initsect1() override;
    /// Builds "chooser" and finishes it (caption, grid, normal window); null for another id.
    QObject *create(const QString &componentId) override;
};

/// Registers the library "printman" (its factory, controller and view) in the class registry;
/// runs once.
void registerPrintChooser();

} // namespace printing
