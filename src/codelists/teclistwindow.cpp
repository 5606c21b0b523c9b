/*
 * Runs a two-level document: exchange-rate lists in teclist and the rates of the current list in
 * tecaji, each with a browse and an entry window. The base formset handles the common tasks, and
 * the overrides here add what the second level needs. A filter and the field id_liste tie a rate
 * to its list, on adding and again on saving. The task TECAJI saves the list and moves from its
 * entry form to the rates browse; EXIT there moves back. Both aliases are opened in load and
 * closed in unload, and the windows are filled by a separate builder.
 */
#include "teclistwindow.h"

#include "documentwidgets.h"

#include "engine/cursor.h"
#include "forms/dataentrybox.h"
#include "forms/dataentrylookup.h"
#include "forms/standardformwidget.h"
#include "shell/tableaccess.h"

#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace codelists {

using engine::Value;

namespace {

// Also the name the document is registered under and its citem_id, besides being the alias.
const QString kList = QStringLiteral("teclist");
const QString kRates = QStringLiteral("tecaji");

// Compares without regard to case or outer blanks, as aliases are written both ways here: "TECAJI"
// in the data sources and rules, "tecaji" in kRates.
bool is(const QString &alias, const QString &name) { return alias.trimmed().compare(name, Qt::CaseInsensitive) == 0; }

/// The list's base currency: the numeric code of the currency picked goes with its letter code.
class BaseCurrencyBox : public forms::DataEntryBox {
public:
    BaseCurrencyBox(forms::xfrmsetdatastd &formset, QWidget *parent) : DataEntryBox(parent), formset_(&formset) {}
    // Takes SIFRA from the looked-up row and writes it, trimmed and as text, to nid_val of the
    // current list. It returns true even when there is no such column or no current row, so the
    // lookup itself is not refused.
    bool updateruledobjects(engine::Array &result) override
    {
        const std::optional<Value> sifra = forms::lookupResultValue(result, QStringLiteral("SIFRA"));
        engine::Cursor *list = formset_ ? formset_->session().cursor(kList) : nullptr;
        if (sifra && list && !list->eof()) list->replace(QStringLiteral("nid_val"), Value::text(sifra->toText().trimmed()));
        return true;
    }

private:
    // A QPointer turns null when the formset is destroyed, so a box that outlives it skips the
    // write instead of using a dangling pointer.
    QPointer<forms::xfrmsetdatastd> formset_;
};

/// A box of `characters` places (0: as wide as the form) under its caption.
void addBox(QFormLayout *form, forms::DataEntryBox *box, const char *caption, const QString &source, int characters = 0,
            const QString &mask = {})
{
    // The object name is the part after the dot: "teclist.id_banke" gives "id_banke".
    box->setObjectName(source.section(QLatin1Char('.'), 1));
    box->setControlSource(source);
    form->addRow(QString::fromUtf8(caption), box);
    box->init(); // its settings from the field dictionary
    // Set after init, so that an explicit mask has the last word over the dictionary's settings.
    if (!mask.isEmpty()) box->setEntryMask(mask);
    // Ten characters give the width of ten nines in the box's font plus 16 pixels.
    if (characters > 0) box->setFixedWidth(box->fontMetrics().horizontalAdvance(QString(characters, QLatin1Char('9'))) + 16);
}

} // namespace

TeclistFormset::TeclistFormset(QObject *parent) : xfrmsetdatastd(parent)
{
    setCdatasource(kList);
    setLmultiform(false);
    // Document kind and sign: the save scripts of the rate lists are "teclist;;BEFORESAVE" …
    properties().setValue(QStringLiteral("citem_id"), Value::text(kList));
    properties().setValue(QStringLiteral("noper_sign"), Value::integer(1));
    // The list uses the base's frmBrowse and frmData; these two extra forms work on the rates.
    // Their names are looked up again below in this exact spelling, with a small "d" in
    // "frmdata1".
    for (auto [name, role, caption] : {std::tuple{"frmBrowse1", forms::DataFormsetForm::Role::List, "Pregled tečaja"},
                                       std::tuple{"frmdata1", forms::DataFormsetForm::Role::Entry, "Unos / Ispravak  tečaja"}}) {
        forms::DataFormsetForm *form = addMemberForm(QString::fromLatin1(name), role);
        form->setCdatasource(kRates);
        form->setCaption(QString::fromUtf8(caption));
    }
    // The list browse offers the rate list's print form.
    frmBrowse()->properties().setValue(QStringLiteral("cobrasci"), Value::text(QStringLiteral("TECLIST")));
}

// Either both aliases are open on return or, after a failure, neither is left open by this call.
bool TeclistFormset::load()
{
    if (!shell::DBOpenAlias(QStringLiteral("data!tecaji"), kRates)) return false;
    // The rates shown follow the current list.
    session().cursor(kRates)->setFilter(QStringLiteral("id_liste = teclist.uq_id"));
    // The filter just set on the rates refers to teclist.uq_id, so the rates depend on this alias
    // being open too. If it cannot be opened, the rates are closed again before false is returned.
    if (shell::DBOpenAlias(QStringLiteral("data!teclist"), kList)) return true;
    shell::DBCloseAlias(kRates);
    return false;
}

void TeclistFormset::unload()
{
    // The rates are closed first because their filter refers to the list.
    shell::DBCloseAlias(kRates);
    shell::DBCloseAlias(kList);
}

void TeclistFormset::setdatasources()
{
    // The base sets up its own sources first; the rates are then added with the list as their
    // parent alias.
    xfrmsetdatastd::setdatasources();
    adddatasource(QStringLiteral("TECAJI"));
    setdatasourceprop(QStringLiteral("TECAJI"), QStringLiteral("PARENTALIAS"), Value::text(QStringLiteral("TECLIST")));
}

bool TeclistFormset::setrefintrules()
{
    // The rule joins list and rates by the same condition as the filter in load; a change of the
    // key has to be made in both. The assignment replaces any rules held before.
    aRefIntRules = {{QStringLiteral("TECLIST"), QStringLiteral("TECAJI"), QStringLiteral("ID_LISTE=TECLIST.UQ_ID"),
                     QStringLiteral("MUDR")}};
    return true;
}

void TeclistFormset::adddataprepare(const QString &alias, engine::PropertyBag &record)
{
    // A new rate belongs to the current list from the start, so that the list's rates show it.
    const engine::Cursor *list = session().cursor(kList);
    // With no current list the record is left without id_liste.
    if (is(alias, kRates) && list && !list->eof()) record.set(QStringLiteral("id_liste"), *list->value(QStringLiteral("uq_id")));
}

// Writes the link again just before a rate is saved, so the list current at that moment counts: a
// rate added under list 7 but saved while list 9 is current goes to 9. Other aliases pass
// unchanged.
bool TeclistFormset::beforesave(const QString &alias)
{
    if (!is(alias, kRates)) return true;
    const engine::Cursor *list = session().cursor(kList);
    engine::Cursor *rates = session().cursor(kRates);
    // Without a current list or rate there is nothing to link, and the save is not held up.
    if (!list || !rates || list->eof() || rates->eof()) return true;
    // A refused write returns false.
    return rates->replace(QStringLiteral("id_liste"), *list->value(QStringLiteral("uq_id")));
}

bool TeclistFormset::aftersave(const QString &alias)
{
    // A saved rate also refreshes the list's entry form, which is a different window from the one
    // that saved.
    if (is(alias, kRates))
        if (forms::StandardForm *entry = frmData()) entry->refreshform();
    return true;
}

// Puts the alias back to mode 0 with navigation allowed; frmDataExectask calls it for the list and
// for the rates after their entry tasks.
void TeclistFormset::browseMode(const QString &alias)
{
    setdatasourceprop(alias, QStringLiteral("NDATAMANMODE"), Value::integer(0));
    setdatasourceprop(alias, QStringLiteral("LCANNAVIGATE"), Value::logical(true));
}

void TeclistFormset::swap(const char *shown, const char *hidden)
{
    // The new window appears before the old one goes, so one of the two is visible throughout. A
    // name without a member form is passed over.
    if (forms::StandardForm *form = member(QString::fromLatin1(shown))) form->setVisible(true);
    if (forms::StandardForm *form = member(QString::fromLatin1(hidden))) form->setVisible(false);
}

// Handles DELETE and EXIT for the rates browse itself; its other tasks, and those of the list
// browse, go to the base. Task names are compared case-sensitively.
bool TeclistFormset::frmBrowseExectask(forms::StandardForm &form, const Value &taskName)
{
    if (&form == member(QStringLiteral("frmBrowse1")) && taskName.isText()) {
        const QString task = taskName.toText();
        // A rate goes at once; the rates browse returns to the list's entry form.
        if (task == QLatin1String("DELETE")) {
            // Names the rates alias explicitly; the task counts as handled whatever deleteform
            // reports.
            form.deleteform(kRates);
            return true;
        }
        if (task == QLatin1String("EXIT")) {
            // Leaving the rates swaps windows and keeps the document open.
            swap("frmData", "frmBrowse1");
            return true;
        }
    }
    return xfrmsetdatastd::frmBrowseExectask(form, taskName);
}

void TeclistFormset::frmDataExectask(forms::StandardForm &form, const Value &taskName)
{
    // A task that is not text becomes an empty string, matches nothing here and reaches the base
    // as it came.
    const QString task = taskName.isText() ? taskName.toText() : QString();
    if (&form == frmData() && task == QLatin1String("TECAJI")) {
        // The list is saved before its rates are entered.
        if (form.saveform(kList)) {
            // Reached only after a successful save, so the rates browse opens on a list that is
            // stored; a refused save leaves the entry form in view.
            refreshform();
            swap("frmBrowse1", "frmData");
        }
        browseMode(kList);
        return;
    }
    // The base has to finish the save or revert before the rates' mode is reset below.
    xfrmsetdatastd::frmDataExectask(form, taskName);
    // Whatever the rate's save or revert did, the rates browse and move again.
    if (&form == member(QStringLiteral("frmdata1"))) browseMode(kRates);
}

void buildTeclistWindows(forms::DocumentHost &host)
{
    forms::xfrmsetdatastd &formset = host.formset();
    // Both browses get the same grid, hidden keys and buttons, and differ in their alias.
    for (auto [name, alias] : {std::pair{"frmBrowse", kList}, std::pair{"frmBrowse1", kRates}}) {
        forms::StandardFormWidget &window = *host.window(QString::fromLatin1(name));
        auto *layout = new QVBoxLayout(&window);
        forms::xgrdstd *grid = documentGrid(window, layout, alias, formset);
        // The keys are the program's own (the row key, the row GUID, the rate's list): not shown.
        hideColumns(*grid, {QStringLiteral("uq_id"), QStringLiteral("cguid"), QStringLiteral("id_liste")});
        taskButtons(window, layout, {{"Novi", "NEW"}, {"Ispravak", "EDIT"}, {"Izlaz", "EXIT"}});
    }

    forms::StandardFormWidget &list = *host.window(QStringLiteral("frmData"));
    auto *listLayout = new QVBoxLayout(&list);
    auto *listForm = new QFormLayout;
    listLayout->addLayout(listForm);
    addBox(listForm, new forms::DataEntryBox(&list), "Banka:", QStringLiteral("teclist.id_banke"), 10);
    addBox(listForm, new forms::DataEntryBox(&list), "Broj liste:", QStringLiteral("teclist.brliste"), 10);
    addBox(listForm, new forms::DataEntryBox(&list), "Datum:", QStringLiteral("teclist.datum"), 10);
    // Four places suffice for the letter code; picking a currency also fills nid_val, which has no
    // box of its own in this form.
    addBox(listForm, new BaseCurrencyBox(formset, &list), "Valuta:", QStringLiteral("teclist.cid_val"), 4);
    // The third button sends TECAJI, which frmDataExectask handles when it comes from this form.
    taskButtons(list, listLayout, {{"Spremi", "SAVE"}, {"Odustani", "REVERT"}, {"Tečaji", "TECAJI"}});

    forms::StandardFormWidget &rate = *host.window(QStringLiteral("frmdata1"));
    auto *rateLayout = new QVBoxLayout(&rate);
    auto *rateForm = new QFormLayout;
    rateLayout->addLayout(rateForm);
    addBox(rateForm, new forms::DataEntryBox(&rate), "Valuta", QStringLiteral("tecaji.nid_val"), 4);
    addBox(rateForm, new forms::DataEntryBox(&rate), "", QStringLiteral("tecaji.cid_val"), 4);
    // The mask "999" limits the unit to three digits.
    addBox(rateForm, new forms::DataEntryBox(&rate), "Jed.", QStringLiteral("tecaji.jedinica"), 4, QStringLiteral("999"));
    // The three rates under their heading, seven integer digits and eight decimals each.
    auto *heading = new QLabel(QStringLiteral("Tečaj"), &rate);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    rateForm->addRow(heading);
    // Each field name is joined to the alias, as in "tecaji.ktecaj". The mask takes 7 + 1 + 8 = 16
    // characters, and the width of 17 leaves one to spare.
    for (auto [caption, field] : {std::pair{"Kupovni", "ktecaj"}, std::pair{"Srednji", "stecaj"}, std::pair{"Prodajni", "ptecaj"}})
        addBox(rateForm, new forms::DataEntryBox(&rate), caption, QStringLiteral("tecaji.") + QString::fromLatin1(field),
               17, QStringLiteral("9999999.99999999"));
    taskButtons(rate, rateLayout, {{"Spremi", "SAVE"}, {"Odustani", "REVERT"}});
    // One size for all four windows, so the frame does not change size when swap exchanges them.
    for (const char *name : {"frmBrowse", "frmData", "frmBrowse1", "frmdata1"}) host.window(QString::fromLatin1(name))->resize(520, 300);
    // The rates are left by their buttons and keys, which return to the list's entry form.
    for (const char *name : {"frmBrowse1", "frmdata1"}) host.window(QString::fromLatin1(name))->setClosable(false);
}

void registerTeclistWindow()
{
    // The lambda makes a new formset at each call, and the builder then fills the windows of the
    // host it is given.
    forms::registerDocument(kList, [] { return new TeclistFormset; }, buildTeclistWindows);
}

} // namespace codelists
