#pragma once

#include "codelistcomponent.h"

#include "component/appfactory.h"
#include "component/appviews.h"
#include "component/xtxtstd2.h"

namespace codelists {

/// The module of the currencies' table component.
inline const QString kValutaModule = QStringLiteral("valuta");

/// The factory of the table component `valuta`: the currencies "Valute", ordered by their
/// numeric code; its viewer is "Valute - pregled".
class valutafactory : public component::factory {
    Q_OBJECT
public:
    explicit valutafactory(QObject *parent = nullptr);
};

/// The editor of a currency: the numeric and the letter code under the heading "Šifra", the
/// name and the commercial designation.
class valutaeditorview : public component::editorview {
    Q_OBJECT
public:
    explicit valutaeditorview(QWidget *parent = nullptr);
    component::ctlcomplex *sifraBlock = nullptr;
    component::xtxtstd2 *sifra = nullptr;
    component::xtxtstd2 *tekst = nullptr;
    component::xtxtstd2 *imeval = nullptr;
    component::xtxtstd2 *kozn = nullptr;
};

/// Registers the currencies' component under its module.
void registerValutaComponent();

} // namespace codelists
