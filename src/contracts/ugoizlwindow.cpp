/*
 * Runs the contract windows over five tables: ugo_zagl holds the contracts, ugo_sta their items,
 * and below an item lie ugo_val with its ugo_row, and ugo_col. That tree is written out three
 * times, as filters in load, as parent aliases in setdatasources and as rules in setrefintrules,
 * and the three have to agree. A new item gets its matrix rows in afteraddbeforesuccess;
 * beforesave checks the rules and sets the keys again. After a move between contracts or items,
 * itemShown rebuilds the matrix. The builder at the end ties boxes to table fields and to the
 * field rules.
 */
#include "ugoizlwindow.h"

#include "ugomatrix.h"
#include "ugorulecheck.h"
#include "windowparts.h"

#include "codelists/documentwidgets.h"
#include "engine/cursor.h"
#include "engine/propertybag.h"
#include "forms/boundcontrols.h"
#include "forms/dataentrylookup.h"
#include "forms/standardformwidget.h"
#include "shell/messagebox2.h"
#include "shell/scripts.h"
#include "shell/tableaccess.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>

namespace contracts {

using engine::Value;

namespace {

// Stored in item_id of each contract added or saved here. The contract filter in load repeats it
// as a literal, so the two must change together.
const QString kKind = QStringLiteral("SPEDUGOIZL");
const QString kContracts = QStringLiteral("ugo_zagl");
const QString kItems = QStringLiteral("ugo_sta");
const QString kValues = QStringLiteral("ugo_val");
const QString kRules = QStringLiteral("ugo_row");
const QString kCols = QStringLiteral("ugo_col");
// Counts the ugo_val rows of an item and, one for one, their ugo_row partners: 60 + 60, and with
// the 10 zones 130 appended rows.
constexpr int kMatrixRows = 60;
constexpr int kZones = 10;

// The aliases are registered in capitals in setdatasources, while the constants above are lower
// case; UGO_STA with trailing blanks still matches ugo_sta.
bool is(const QString &alias, const QString &name) { return alias.trimmed().compare(name, Qt::CaseInsensitive) == 0; }

// Gives null for a table that is not open or stands past its last row, so callers can pass a
// cursor unchecked. An open table must have a uq_id field.
Value keyOf(const engine::Cursor *c) { return c && !c->eof() ? *c->value(QStringLiteral("uq_id")) : Value::null(); }

/// Appends a row to `c` with the given fields; false (with `error`) when the append fails.
bool appendRow(engine::Cursor &c, std::initializer_list<std::pair<const char *, Value>> fields, QString *error)
{
    // The fields are written to the row just appended, one by one. When one fails, the row stays
    // behind, half filled, and undoing it is left to the caller.
    if (!c.append(error)) return false;
    for (const auto &[name, value] : fields)
        if (!c.replace(QString::fromLatin1(name), value, error)) return false;
    return true;
}

} // namespace

UgoIzlFormset::UgoIzlFormset(QObject *parent) : xfrmsetdatastd(parent)
{
    setCdatasource(kContracts);
    setLmultiform(true);
    setCaption(QStringLiteral("Izlazni ugovori"));
    // beforesave copies the plain formset properties, these two among them, into the bag its
    // script receives.
    properties().setValue(QStringLiteral("citem_id"), Value::text(kKind));
    properties().setValue(QStringLiteral("coper_id"), Value::text(QString()));
    // Both added forms work on ugo_sta. The contract forms frmBrowse and frmData are not added
    // here; they come with the base class.
    for (auto [name, role, caption] :
         {std::tuple{"frmBrowse1", forms::DataFormsetForm::Role::List, "Pregled stavki ugovora"},
          std::tuple{"frmdata1", forms::DataFormsetForm::Role::Entry, "Unos / Ispravak  stavke ugovora"}}) {
        forms::DataFormsetForm *form = addMemberForm(QString::fromLatin1(name), role);
        form->setCdatasource(kItems);
        form->setCaption(QString::fromUtf8(caption));
    }
    frmBrowse()->properties().setValue(QStringLiteral("cobrasci"), Value::text(kKind));
}

bool UgoIzlFormset::load()
{
    // Each table shows the rows under the current row of its parent; the contracts those of
    // their kind. The main table last.
    const std::pair<const QString *, const char *> tables[] = {
        {&kCols, "id_parent = ugo_sta.uq_id"},   {&kRules, "id_parent = ugo_val.uq_id"},
        {&kValues, "id_parent = ugo_sta.uq_id"}, {&kItems, "id_parent = ugo_zagl.uq_id"},
        {&kContracts, "item_id = 'SPEDUGOIZL'"},
    };
    std::vector<QString> opened;
    // All tables open or none stay open: if ugo_sta, the fourth, fails, then ugo_val, ugo_row and
    // ugo_col are closed again in that order and the load is refused.
    for (const auto &[alias, filter] : tables) {
        if (!shell::DBOpenAlias(QStringLiteral("data!") + *alias, *alias)) {
            for (auto it = opened.rbegin(); it != opened.rend(); ++it) shell::DBCloseAlias(*it);
            return false;
        }
        opened.push_back(*alias);
        // The filter names the parent by alias and follows its current row. ugo_col gets its
        // filter before this loop has reached ugo_sta, so the text has to be evaluated later, when
        // rows are read.
        session().cursor(*alias)->setFilter(QString::fromLatin1(filter));
    }
    // Done after every filter is in place, so that the start row is a contract of the right kind
    // and the child tables have a parent row to follow.
    session().cursor(kContracts)->goTop();
    return true;
}

void UgoIzlFormset::unload()
{
    // Children are closed before their parents, in the order load opened them, so no table is left
    // with a filter on a parent closed before it.
    for (const QString *alias : {&kCols, &kRules, &kValues, &kItems, &kContracts}) shell::DBCloseAlias(*alias);
}

void UgoIzlFormset::setdatasources()
{
    xfrmsetdatastd::setdatasources();
    // Each pair is child first, then parent, the reverse of the entries in setrefintrules. An
    // alias is added before its property is set.
    for (auto [alias, parent] : {std::pair{"UGO_STA", "UGO_ZAGL"}, std::pair{"UGO_VAL", "UGO_STA"}, std::pair{"UGO_ROW", "UGO_VAL"},
                                 std::pair{"UGO_COL", "UGO_STA"}}) {
        adddatasource(QString::fromLatin1(alias));
        setdatasourceprop(QString::fromLatin1(alias), QStringLiteral("PARENTALIAS"), Value::text(QString::fromLatin1(parent)));
    }
}

bool UgoIzlFormset::setrefintrules()
{
    // An entry gives parent, child, the condition that ties them and a code string. The code of
    // the ugo_val to ugo_row entry differs from the other three, so do not copy one over another
    // unnoticed.
    aRefIntRules = {
        {QStringLiteral("UGO_ZAGL"), QStringLiteral("UGO_STA"), QStringLiteral("ID_PARENT=UGO_ZAGL.UQ_ID"), QStringLiteral("MUDR")},
        {QStringLiteral("UGO_STA"), QStringLiteral("UGO_VAL"), QStringLiteral("ID_PARENT=UGO_STA.UQ_ID"), QStringLiteral("MUDR")},
        {QStringLiteral("UGO_VAL"), QStringLiteral("UGO_ROW"), QStringLiteral("ID_PARENT=UGO_VAL.UQ_ID"), QStringLiteral("MUDAR")},
        {QStringLiteral("UGO_STA"), QStringLiteral("UGO_COL"), QStringLiteral("ID_PARENT=UGO_STA.UQ_ID"), QStringLiteral("MUDR")},
    };
    return true;
}

void UgoIzlFormset::adddataprepare(const QString &alias, engine::PropertyBag &record)
{
    // Without the kind the new contract would fail the filter set in load and drop out of the
    // list. beforesave writes the same value again.
    if (is(alias, kContracts)) record.set(QStringLiteral("item_id"), Value::text(kKind));
    // A new item belongs to the current contract from the start, so that the item list shows it.
    if (is(alias, kItems)) record.set(QStringLiteral("id_parent"), keyOf(session().cursor(kContracts)));
}

bool UgoIzlFormset::afteraddbeforesuccess(const QString &alias)
{
    // Only an added item needs further rows; an added contract passes straight through. For an
    // item, false means that the add has failed.
    if (!is(alias, kItems)) return true;
    engine::Cursor *items = session().cursor(kItems);
    engine::Cursor *values = session().cursor(kValues);
    engine::Cursor *rules = session().cursor(kRules);
    engine::Cursor *cols = session().cursor(kCols);
    if (!items || !values || !rules || !cols || items->eof()) return false;
    // The item's matrix: each row drew its key at append, so its rule row points to it at once.
    // All of it stays buffered until the item is saved (the add is undone whole when it fails).
    const Value item = keyOf(items);
    QString error;
    bool ok = true;
    // The order inside a pass matters: keyOf(values) reads the row appended a moment before, which
    // ties the rule row to its own matrix row. The first failure ends this loop and keeps the next
    // one from starting.
    for (int r = 0; ok && r < kMatrixRows; ++r) {
        ok = appendRow(*values, {{"id_parent", item}}, &error);
        if (ok) ok = appendRow(*rules, {{"id_parent", keyOf(values)}}, &error);
    }
    for (int c = 1; ok && c <= kZones; ++c) {
        // The number is padded to two digits: 1 gives 01 and ZONA01, 10 gives 10 and ZONA10. As
        // text, 02 therefore sorts before 10.
        const QString index = QStringLiteral("%1").arg(c, 2, 10, QLatin1Char('0'));
        ok = appendRow(*cols, {{"id_parent", item}, {"col_index", Value::text(index)}, {"col_name", Value::text(QStringLiteral("ZONA") + index)}},
                       &error);
    }
    if (!ok) {
        reportError(QStringLiteral("Nova stavka nije dodana: %1").arg(error));
        return false;
    }
    // The appends leave the tables on their last rows. ugo_val moves first, because the ugo_row
    // wanted is found by the key of the matrix row now current.
    values->goTop();
    goToRowWhere(*rules, QStringLiteral("id_parent"), keyOf(values));
    cols->goTop();
    return true;
}

bool UgoIzlFormset::rulesAccepted()
{
    const engine::Cursor *cols = session().cursor(kCols);
    const engine::Cursor *values = session().cursor(kValues);
    const engine::Cursor *rules = session().cursor(kRules);
    // With a table missing there is nothing to check, and the save may go on.
    if (!cols || !values || !rules) return true;
    // One question per rejected text. The flags 4 + 32 + 256 give Yes/No, a question icon and the
    // second button preselected; 6 is the answer Yes. The first other answer ends the loop and the
    // remaining texts are not asked about.
    for (const RejectedRule &rejected : rejectedRules(*cols, *values, *rules, keyOf(session().cursor(kItems))))
        if (shell::messagebox2(rejected.question(), 4 + 32 + 256, caption()) != 6) return false;
    return true;
}

bool UgoIzlFormset::beforesave(const QString &alias)
{
    if (is(alias, kContracts)) {
        // Its result does not stop the save.
        engine::PropertyBag caller;
        // Properties that hold objects are left out; the script gets the plain values.
        for (const QString &name : properties().names())
            if (!properties().object(name)) caller.set(name, properties().value(name));
        shell::Runscript(shell::scriptId(kKind, QString(), QStringLiteral("BEFORESAVE_Z")), caller, session());
        // Looked up after the script has run, as the script works on the same session and may have
        // moved or closed tables.
        engine::Cursor *contracts = session().cursor(kContracts);
        if (!contracts || contracts->eof()) return true;
        // Written after the script, so these three values win over what it may have put there. The
        // first refused write stops the chain and with it the save.
        return contracts->replace(QStringLiteral("item_id"), Value::text(kKind)) && contracts->replace(QStringLiteral("oper_id"), Value::text(QString()))
            && contracts->replace(QStringLiteral("oper_sign"), Value::number(1, 0));
    }
    if (is(alias, kItems)) {
        engine::Cursor *items = session().cursor(kItems);
        if (!items || items->eof()) return true;
        // Asked before anything is written: an answer of "Ne" refuses the save and leaves
        // id_parent as it was.
        if (!rulesAccepted()) return false;
        return items->replace(QStringLiteral("id_parent"), keyOf(session().cursor(kContracts)));
    }
    // The matrix tables have no check of their own here; their texts were covered when the item
    // was checked.
    return true;
}

void UgoIzlFormset::rowchanged(const QString &alias)
{
    xfrmsetdatastd::rowchanged(alias);
    // A contract change counts too, since it changes which item is current. Moves within ugo_val,
    // ugo_row or ugo_col do not rebuild the matrix.
    if (is(alias, kItems) || is(alias, kContracts)) itemShown();
}

void UgoIzlFormset::itemShown()
{
    QWidget *window = memberWindow(*this, QStringLiteral("frmdata1"));
    // The window or the matrix may not exist yet, for rows can change before the windows are
    // built; then this step is skipped.
    if (auto *matrix = window ? window->findChild<UgoMatrix *>() : nullptr) matrix->rebuild();
    // A form with changes waiting is not refreshed, so its boxes keep what was typed. The matrix
    // above is rebuilt in either case.
    if (forms::StandardForm *item = member(QStringLiteral("frmdata1")); item && !item->lupdated()) item->refreshform();
}

bool UgoIzlFormset::frmBrowseExectask(forms::StandardForm &form, const Value &taskName)
{
    const QString task = taskName.isText() ? taskName.toText() : QString();
    // For the item list, DELETE and EXIT are settled here and do not reach the base class; its
    // other tasks take the common path below.
    if (&form == member(QStringLiteral("frmBrowse1"))) {
        if (task == QLatin1String("DELETE")) {
            // An item goes with its matrix: asked first, "Ne" preselected.
            if (shell::messagebox2(QStringLiteral("Želite obrisati podatak ?"), 4 + 16 + 256, QString()) == 6) form.deleteform(kItems);
            // Runs after a "Ne" as well, when it merely shows the same item again.
            itemShown();
            return true;
        }
        // Leaving the item list leads back to the contract's entry form and does not close the
        // formset.
        if (task == QLatin1String("EXIT")) {
            swapForms(*this, QStringLiteral("frmData"), QStringLiteral("frmBrowse1"));
            return true;
        }
    }
    // The base class goes first because these tasks can change the current row, and the matrix
    // must be rebuilt for the row that results. A DELETE arriving here does not come from the item
    // list, which returned above.
    const bool done = xfrmsetdatastd::frmBrowseExectask(form, taskName);
    if (task == QLatin1String("NEW") || task == QLatin1String("DELETE") || task == QLatin1String("EDIT")) {
        itemShown();
        if (forms::StandardForm *items = member(QStringLiteral("frmBrowse1"))) items->refreshform();
    }
    return done;
}

void UgoIzlFormset::frmDataExectask(forms::StandardForm &form, const Value &taskName)
{
    const QString task = taskName.isText() ? taskName.toText() : QString();
    if (&form == frmData() && task == QLatin1String("STAVKE")) {
        // The contract is stored before its items are entered; a refused save keeps it in its form.
        if (form.saveform(kContracts)) {
            browseMode(*this, kContracts);
            showList(*this, QStringLiteral("frmBrowse1"));
        }
        // Both outcomes end here, so the base class does not see this task from the contract form.
        return;
    }
    forms::StandardForm *item = member(QStringLiteral("frmdata1"));
    if (&form == item) {
        // Tasks other than these two are dropped in the item form. STAVKE, for example, has an
        // effect in the contract form alone.
        if (task != QLatin1String("SAVE") && task != QLatin1String("REVERT")) return;
        // The call returns no result, so success is read afterwards from the form's changed flag:
        // still set means that the save or revert did not finish.
        xfrmsetdatastd::frmDataExectask(form, taskName);
        // Done: back to the item list. A refused save stays in the item form, still editing.
        if (!form.lupdated()) {
            form.setVisible(false);
            // After a revert the matrix has to drop the discarded cells, and after reverting a new
            // item it has to show another one.
            itemShown();
        }
        return;
    }
    xfrmsetdatastd::frmDataExectask(form, taskName);
}

// --- field rules --------------------------------------------------------------------------------

bool UgoIzlFormset::currencyRule(engine::Array &result)
{
    engine::Cursor *contracts = session().cursor(kContracts);
    if (!contracts || contracts->eof()) return true;
    // An emptied currency leaves the contract in the home currency: its codes go with it, or
    // the price calculator would go on converting from the currency that was there before.
    const std::optional<Value> typed = contracts->value(QStringLiteral("cid_val"));
    // A currency of blanks counts as empty. The lookup result is not consulted in this case, and a
    // refused write makes the rule fail.
    if (!typed || engine::rtrim(typed->toText()).isEmpty())
        return contracts->replace(QStringLiteral("nid_val"), Value::text(QString()))
            && contracts->replace(QStringLiteral("kid_val"), Value::text(QString()));
    // A column missing from the lookup result leaves its code field as it was; SIFRA feeds nid_val
    // and KOZN feeds kid_val.
    const std::optional<Value> sifra = forms::lookupResultValue(result, QStringLiteral("SIFRA"));
    const std::optional<Value> kozn = forms::lookupResultValue(result, QStringLiteral("KOZN"));
    bool ok = true;
    if (sifra) ok = contracts->replace(QStringLiteral("nid_val"), Value::text(sifra->toText().trimmed()));
    if (ok && kozn) ok = contracts->replace(QStringLiteral("kid_val"), Value::text(kozn->toText().trimmed()));
    return ok;
}

bool UgoIzlFormset::customerRule(engine::Array &result)
{
    engine::Cursor *contracts = session().cursor(kContracts);
    // With no current contract there is nothing to fill and the rule accepts.
    return !contracts || contracts->eof() || contracts->replace(QStringLiteral("tx_kupca"), Value::memo(nadOfResult(result)));
}

bool UgoIzlFormset::ruleNameRule(engine::Array &)
{
    engine::Cursor *rules = session().cursor(kRules);
    engine::Cursor *values = session().cursor(kValues);
    // Copies between the current rows of both tables, so ugo_val must stand on the matrix row that
    // owns the current ugo_row.
    if (!rules || !values || rules->eof() || values->eof()) return true;
    if (!values->replace(QStringLiteral("row_name"), *rules->value(QStringLiteral("row_name")))) return false;
    QWidget *window = memberWindow(*this, QStringLiteral("frmdata1"));
    // The names are a view of their own; repainting it is enough, as the rows themselves have not
    // changed.
    if (auto *matrix = window ? window->findChild<UgoMatrix *>() : nullptr) matrix->names()->viewport()->update();
    return true;
}

// --- windows ------------------------------------------------------------------------------------

namespace {

using Rule = bool (UgoIzlFormset::*)(engine::Array &);

RuleBox *ruleBox(UgoIzlFormset &formset, Rule rule, QWidget *parent)
{
    // The box may outlive the formset. The guarded pointer then turns null and the rule accepts
    // without calling anything.
    QPointer<UgoIzlFormset> owner(&formset);
    return new RuleBox([owner, rule](engine::Array &result) { return owner ? (owner.data()->*rule)(result) : true; }, parent);
}

/// A box with a unit after it: "1 Lm=" [box] "kg".
void addWithUnit(QFormLayout *form, QWidget *parent, const QString &caption, const QString &source, const QString &unit)
{
    auto *box = new forms::DataEntryBox(parent);
    // The object name is the part after the dot: ugo_zagl.lademkg gives lademkg.
    box->setObjectName(source.section(QLatin1Char('.'), 1));
    box->setControlSource(source);
    auto *row = new QHBoxLayout;
    row->addWidget(box);
    row->addWidget(new QLabel(unit, parent));
    row->addStretch();
    form->addRow(caption, row);
    box->init();
    box->setEntryMask(QStringLiteral("999999999.99"));
}

// Returns the widget it was given, so that it can wrap a call. ugo_col and ugo_row both have a
// sel_rules field, and separate object names keep the two memos apart.
QWidget *renamed(QWidget *w, const char *name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

void refreshAll(QWidget *group)
{
    // Picks the widgets by their refresh() slot, whatever their class; labels and others without
    // one are passed over.
    for (QWidget *w : group->findChildren<QWidget *>())
        if (w->metaObject()->indexOfSlot("refresh()") >= 0) QMetaObject::invokeMethod(w, "refresh");
}

} // namespace

void buildUgoIzlWindows(forms::DocumentHost &host)
{
    // The cast is unchecked: this builder may be used only with the formset that
    // registerUgoIzlWindow creates.
    auto &formset = static_cast<UgoIzlFormset &>(host.formset());
    for (auto [name, alias] : {std::pair{"frmBrowse", kContracts}, std::pair{"frmBrowse1", kItems}}) {
        forms::StandardFormWidget &window = *host.window(QString::fromLatin1(name));
        auto *layout = new QVBoxLayout(&window);
        codelists::documentGrid(window, layout, alias, formset);
        codelists::taskButtons(window, layout, {{"Novi", "NEW"}, {"Ispravak", "EDIT"}, {"Izlaz", "EXIT"}});
    }

    const QString z = kContracts + QLatin1Char('.');
    forms::StandardFormWidget &contract = *host.window(QStringLiteral("frmData"));
    auto *contractLayout = new QVBoxLayout(&contract);
    auto *contractForm = new QFormLayout;
    contractLayout->addLayout(contractForm);
    addBox(contractForm, new forms::DataEntryBox(&contract), QStringLiteral("Broj ugovora:"), z + QStringLiteral("ozn_ugo"));
    addBox(contractForm, new forms::DataEntryBox(&contract), QStringLiteral("Datum :"), z + QStringLiteral("datum_ugo"));
    {
        auto *from = new forms::DataEntryBox(&contract);
        auto *to = new forms::DataEntryBox(&contract);
        auto *row = new QHBoxLayout;
        row->addWidget(from);
        row->addWidget(new QLabel(QStringLiteral("do"), &contract));
        row->addWidget(to);
        contractForm->addRow(QStringLiteral("Vrijedi od:"), row);
        for (auto [box, field] : {std::pair{from, "vrijedi_od"}, std::pair{to, "vrijedi_do"}}) {
            box->setObjectName(QString::fromLatin1(field));
            box->setControlSource(z + QString::fromLatin1(field));
            box->init();
        }
    }
    addBox(contractForm, ruleBox(formset, &UgoIzlFormset::customerRule, &contract), QStringLiteral("Kupac:"), z + QStringLiteral("id_kupca"));
    addBox(contractForm, ruleBox(formset, &UgoIzlFormset::currencyRule, &contract), QStringLiteral("Valuta:"), z + QStringLiteral("cid_val"),
           QStringLiteral("XXX"));
    addWithUnit(contractForm, &contract, QStringLiteral("1 Lm="), z + QStringLiteral("lademkg"), QStringLiteral("kg"));
    addWithUnit(contractForm, &contract, QStringLiteral("1 m3="), z + QStringLiteral("volkg"), QStringLiteral("kg"));
    addBox(contractForm, new forms::DataEntryBox(&contract), QStringLiteral("Vrijedi za države:"), z + QStringLiteral("cdrzlist"));
    addMemo(contractForm, &contract, QStringLiteral("Napomena:"), z + QStringLiteral("napomena"), false);
    codelists::taskButtons(contract, contractLayout, {{"Spremi", "SAVE"}, {"Odustani", "REVERT"}, {"Stavke", "STAVKE"}});

    forms::StandardFormWidget &item = *host.window(QStringLiteral("frmdata1"));
    auto *itemLayout = new QVBoxLayout(&item);
    auto *itemForm = new QFormLayout;
    itemLayout->addLayout(itemForm);
    addBox(itemForm, new forms::DataEntryBox(&item), QStringLiteral("Opis usluge:"), kItems + QStringLiteral(".tekst"));
    auto *matrix = new UgoMatrix(formset, &item);
    matrix->setMinimumHeight(240);
    // Fills the matrix for the item current at this moment; later changes come through itemShown.
    matrix->rebuild();
    itemLayout->addWidget(matrix, 1);

    auto *fields = new QHBoxLayout;
    itemLayout->addLayout(fields);
    auto *zone = new QGroupBox(QStringLiteral("Zona"), &item);
    auto *zoneForm = new QFormLayout(zone);
    addBox(zoneForm, new forms::DataEntryBox(zone), QStringLiteral("Naziv:"), kCols + QStringLiteral(".col_name"));
    QWidget *colRule = renamed(addMemo(zoneForm, zone, QStringLiteral("Pravilo:"), kCols + QStringLiteral(".sel_rules")), "col_sel_rules");
    // A notation the rule language accepts.
    colRule->setToolTip(QStringLiteral("Format naredbi:\n#PB# >= '10000' .AND. #PB# <= '10999'"));
    addBox(zoneForm, new forms::DataEntryBox(zone), QStringLiteral("Usluga:"), kCols + QStringLiteral(".sifra"));
    fields->addWidget(zone);
    auto *rule = new QGroupBox(QStringLiteral("Red"), &item);
    auto *ruleForm = new QFormLayout(rule);
    addBox(ruleForm, ruleBox(formset, &UgoIzlFormset::ruleNameRule, rule), QStringLiteral("Naziv:"), kRules + QStringLiteral(".row_name"));
    renamed(addMemo(ruleForm, rule, QStringLiteral("Pravilo:"), kRules + QStringLiteral(".sel_rules")), "row_sel_rules");
    addMemo(ruleForm, rule, QStringLiteral("Formula:"), kRules + QStringLiteral(".calc_formula"));
    fields->addWidget(rule);
    // The zone and rule boxes show the current ugo_col and ugo_row, so they are read anew when
    // another cell becomes current.
    QObject::connect(matrix, &UgoMatrix::currentChanged, zone, [zone, rule] {
        refreshAll(zone);
        refreshAll(rule);
    });
    // A typed cell marks the item as changed, so that leaving it asks and the save writes it.
    QPointer<forms::xfrmsetdatastd> owner(&formset);
    // Tied to the model the cells have now; a matrix that replaced its model would need this
    // connection made again. While the form holds typing, the flag is left alone.
    QObject::connect(matrix->cells()->model(), &QAbstractItemModel::dataChanged, &item, [owner] {
        if (forms::StandardForm *form = owner ? owner->member(QStringLiteral("frmdata1")) : nullptr; form && !form->holdsTyping())
            form->setLupdated(true);
    });
    codelists::taskButtons(item, itemLayout, {{"Spremi", "SAVE"}, {"Odustani", "REVERT"}});

    for (const char *name : {"frmBrowse", "frmBrowse1"}) host.window(QString::fromLatin1(name))->resize(620, 300);
    host.window(QStringLiteral("frmData"))->resize(520, 440);
    host.window(QStringLiteral("frmdata1"))->resize(900, 640);
}

void registerUgoIzlWindow()
{
    forms::registerDocument(QStringLiteral("ugoizl"), [] { return new UgoIzlFormset; }, buildUgoIzlWindows);
}

} // namespace contracts
