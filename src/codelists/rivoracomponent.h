#pragma once

#include "partyaddress.h"

#include "component/appfactory.h"
#include "component/appviews.h"
#include "component/plainbound.h"
#include "component/xtxtstd2.h"

namespace codelists {

/// The module of the partners' table component.
inline const QString kRivoraModule = QStringLiteral("rivora");

/// The factory of the partners' component "Rivora": ordered by name; the editor's model is the
/// library's own (the code rule); the browser shows name, seat address, seat place, country,
/// OIB and code.
class rivorafactory : public component::factory {
    Q_OBJECT
public:
    explicit rivorafactory(QObject *parent = nullptr);
    void initsect1() override;
    component::GridConfigRef createviewgridconfigurationdata(const QString &table, QObject *controller) override;
};

/// The model of the partners' editor: a partner saved with a blank code gets the first free
/// generated one; when the database's unique index refuses that code (another workstation
/// stored it meanwhile) the code goes back to blank and the generation runs again. A typed code
/// that another partner holds is refused with "Šifra partnera već postoji.".
class rivoramodel : public component::model {
    Q_OBJECT
public:
    explicit rivoramodel(QObject *parent = nullptr) : component::model(parent) {}
    bool datasave(const QString &alias) override;

protected:
    /// The code rule on the alias "CA__RIVORA": a blank code becomes the first candidate no
    /// other stored partner holds; false, with the code blank again, when all are taken.
    bool beforesave(const QString &alias) override;

private:
    /// Whether no other stored partner has the code (exact, trailing blanks ignored).
    bool codeisfree(const QString &alias, const engine::Value &code);
    bool generated_ = false; ///< the last beforesave wrote a generated code
};

/// The partner code box: a field control that names why a code another partner holds is refused.
class partnercodebox : public component::xtxtstd2 {
    Q_OBJECT
public:
    explicit partnercodebox(QWidget *parent = nullptr) : component::xtxtstd2(parent) {}
    bool procdataentry() override;
};

/// The partner's editor "Rivora": every field of the partner with its label, the seat and the
/// business address in their groups, the role flags as check boxes.
class rivoraeditorview : public component::editorview {
    Q_OBJECT
public:
    explicit rivoraeditorview(QWidget *parent = nullptr);
    partnercodebox *skr_naziv = nullptr;
    component::xtxtstd2 *naziv = nullptr;
    component::xplaintxt2 *oib = nullptr;
    partyaddress address;
    component::xtxtstd2 *id_otpr = nullptr;
    component::xplainchk2 *lnasaf = nullptr;
    component::xplainchk2 *lotpremnik = nullptr;
    component::xplainchk2 *luvoznik = nullptr;
    component::xplainchk2 *lprev = nullptr;
};

/// Registers the partners' component under its module.
void registerRivoraComponent();

} // namespace codelists
