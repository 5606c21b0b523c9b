/*
 * Builds the four windows of the position calculation and keeps a line's dependent fields in step
 * while it is typed. Boxes made by `ruleBox` and `amountBox` call a rule of the formset, and a
 * rule writes other fields through `setLine` as if they were typed, so one entry can set off the
 * next rule. A service thus brings its tariff and exemption, these bring the rates, the rates the
 * tax, and the tax the total. The rules read the line cursor rather than the boxes, so they depend
 * on values already written there. Print data are opened and closed for one print form only.
 */
#include "obracunwindow.h"

#include "obracunprint.h"
#include "windowparts.h"

#include "codelists/documentwidgets.h"
#include "codelists/linetax.h"
#include "engine/cursor.h"
#include "forms/dataentrylookup.h"
#include "forms/standardformwidget.h"
#include "shell/tableaccess.h"

#include <QGroupBox>
#include <QLabel>

namespace contracts {

using engine::Value;

namespace {

const QString kHeader = QStringLiteral("obracun_z");
const QString kLines = QStringLiteral("obracun_s");
// The only print form id that `openprintdata` and `closeprintdata` act on; the comparison ignores
// outer blanks but not case.
const QString kPrintForm = QStringLiteral("SPEDOBRACUN");

std::optional<Value> column(const engine::Array &result, const char *name)
{
    return forms::lookupResultValue(result, QString::fromLatin1(name));
}

/// Whether the record a lookup handed over is one (the empty result names no column).
bool found(const engine::Array &result)
{
    // Row 0 holds the column names and row 1 the record, so fewer than two rows mean no record. A
    // single column name that is not blank is enough.
    for (int c = 0; result.rows() >= 2 && c < result.cols(); ++c)
        if (!result.at(0, c).toText().trimmed().isEmpty()) return true;
    return false;
}

} // namespace

ObracunFormset::ObracunFormset(QObject *parent)
    : HeaderLinesFormset(kHeader, kLines, QStringLiteral("uq_idobrac"), QStringLiteral("Obračun pozicije"),
                         QStringLiteral("OBRACUN"), parent)
{
    // Runs after the base constructor has added the two line forms, so they too can be given the
    // print form.
    for (forms::StandardForm *form : members()) form->properties().setValue(QStringLiteral("cobrasci"), Value::text(kPrintForm));
}

void ObracunFormset::unload()
{
    // The print cursors are closed before the tables; the call does nothing for a cursor that is
    // not open, so it also fits a window that never printed.
    closeObracunPrintData(session());
    HeaderLinesFormset::unload();
}

bool ObracunFormset::openprintdata(const QString &formId)
{
    // Another form needs nothing prepared here, which counts as success; only the calculation's
    // own form can fail.
    if (formId.trimmed() != kPrintForm) return true;
    const engine::Cursor *header = session().cursor(kHeader);
    if (!header || header->eof()) return false;
    // Only the key is passed on: the print rows are queried from the tables, not taken from this
    // cursor.
    return openObracunPrintData(session(), *header->value(QStringLiteral("uq_id")));
}

bool ObracunFormset::closeprintdata(const QString &formId)
{
    if (formId.trimmed() == kPrintForm) closeObracunPrintData(session());
    return true;
}

bool ObracunFormset::frmBrowseExectask(forms::StandardForm &form, const Value &taskName)
{
    // The line list takes only new, edit, search, delete and exit.
    if (&form == member(QStringLiteral("frmBrowse1")) && taskName.isText()) {
        const QString task = taskName.toText();
        // A task outside the list returns true, so it ends here as handled and never reaches the
        // base. `DELETE` and `EXIT` are then carried out by `HeaderLinesFormset`, the other three
        // by its base class.
        if (task != QLatin1String("NEW") && task != QLatin1String("EDIT") && task != QLatin1String("SEARCH")
            && task != QLatin1String("DELETE") && task != QLatin1String("EXIT"))
            return true;
    }
    return HeaderLinesFormset::frmBrowseExectask(form, taskName);
}

void ObracunFormset::frmDataExectask(forms::StandardForm &form, const Value &taskName)
{
    // A task that is not text becomes an empty string, which the line entry form below ignores
    // like any other task it does not take.
    const QString task = taskName.isText() ? taskName.toText() : QString();
    if (&form == frmData() && task == QLatin1String("STAVKE")) {
        // The calculation is stored before its lines are typed. A refused save leaves it in
        // its entry form, still being edited, so that nothing typed is left behind unsaved.
        if (form.saveform(kHeader)) {
            browseMode(*this, kHeader);
            form.setLupdated(false);
            showList(*this, QStringLiteral("frmBrowse1"));
        }
        // `STAVKE` from the header form ends here whether or not the save succeeded, so the base
        // never sees it.
        return;
    }
    // The line entry form passes on only save and revert.
    if (&form == member(QStringLiteral("frmdata1")) && task != QLatin1String("SAVE") && task != QLatin1String("REVERT")) return;
    HeaderLinesFormset::frmDataExectask(form, taskName);
}

// --- field rules --------------------------------------------------------------------------------

bool ObracunFormset::setLine(const QString &field, const Value &value)
{
    // Writes through the field's box, not straight into the cursor, so that the box can check the
    // value and its own rule can follow. The result also decides whether the field counts as a
    // refused computation.
    const bool ok = setAsTyped(memberWindow(*this, QStringLiteral("frmdata1")), *this, kLines, field, value);
    // A computed value its box refused is no typing of the user's: the next computation replaces it.
    if (ok)
        refusedComputed_.remove(field);
    else
        refusedComputed_.insert(field);
    return ok;
}

bool ObracunFormset::typedAndWaiting(const QString &field) const
{
    QWidget *window = memberWindow(*this, QStringLiteral("frmdata1"));
    auto *box = window ? window->findChild<forms::DataEntryBox *>(field) : nullptr;
    // An unwritten edit may come from the user or from a computed value the box refused, and the
    // set tells them apart. If a computed `iznpor` is refused, its name is in the set, so this
    // gives false and the next computation may overwrite it. Without a window or box nothing is
    // waiting.
    return box && box->hasUnwrittenEdit() && !refusedComputed_.contains(field);
}

double ObracunFormset::lineNumber(const QString &field) const
{
    // The cast only reaches `session()` from a const method; the cursor is just read. No current
    // line, or no such field, gives 0, so the computations need no check of their own.
    const engine::Cursor *lines = const_cast<ObracunFormset *>(this)->session().cursor(kLines);
    if (!lines || lines->eof()) return 0;
    const std::optional<Value> v = lines->value(field);
    return v ? v->toNumber() : 0;
}

bool ObracunFormset::consignmentRule(engine::Array &result)
{
    // The consignment's columns in the order it returned them; the others are not copied.
    static const std::pair<const char *, const char *> copied[] = {
        {"ID_POSILJ", "id_posilj"}, {"BRUTTO", "brutto"},     {"ID_SCHOBR", "ozn_scheme"},
        {"OPIROBE", "opirobe"},     {"BRKOLETA", "brkoleta"}, {"OPIKOLETA", "opikoleta"},
    };
    QWidget *window = memberWindow(*this, QStringLiteral("frmData"));
    // An empty result has fewer than two rows and copies nothing, so the header keeps its values.
    // Names are compared in upper case: a column `ID_SCHOBR`, for example, fills `ozn_scheme`. A
    // value its box refuses does not fail the rule, as the result of the write is not used.
    for (int c = 0; result.rows() >= 2 && c < result.cols(); ++c) {
        const QString name = result.at(0, c).toText().trimmed().toUpper();
        for (auto [from, to] : copied)
            if (name == QLatin1String(from)) setAsTyped(window, *this, kHeader, QString::fromLatin1(to), result.at(1, c));
    }
    return true;
}

bool ObracunFormset::senderRule(engine::Array &result)
{
    engine::Cursor *header = session().cursor(kHeader);
    // There is no check for a found record: an empty result also rewrites the text, with what
    // `nadOfResult` gives for it, so the text follows the code. With no current header there is
    // nothing to write, and the rule passes.
    return !header || header->eof() || header->replace(QStringLiteral("tx_posilj"), Value::memo(nadOfResult(result)));
}

bool ObracunFormset::partyRule(engine::Array &result)
{
    engine::Cursor *lines = session().cursor(kLines);
    // Works on the line as `senderRule` does on the header; the print takes `tx_stranke` from the
    // party's last line.
    return !lines || lines->eof() || lines->replace(QStringLiteral("tx_stranke"), Value::memo(nadOfResult(result)));
}

bool ObracunFormset::serviceRule(engine::Array &result)
{
    // Without a record the line keeps the text, currency, tariff and exemption it has.
    if (!found(result)) return true;
    // A fixed order, so that the exemption sees the tax kind of the service's own tariff.
    for (auto [from, to] : {std::pair{"TEKST", "txt_stavke"}, std::pair{"CID_VAL", "cid_val"}, std::pair{"POR_TAR", "por_tar"},
                            std::pair{"ID_POROSL", "id_porosl"}})
        if (const std::optional<Value> v = column(result, from)) setLine(QString::fromLatin1(to), Value::text(v->toText().trimmed()));
    return true;
}

bool ObracunFormset::tariffRule(engine::Array &result)
{
    if (!found(result)) return true;
    if (const std::optional<Value> kind = column(result, "SIFRA_POR")) setLine(QStringLiteral("sifra_por"), Value::text(kind->toText().trimmed()));
    // The rate goes in after the tax kind because its box carries `amountRule`, which recomputes
    // the tax from it.
    if (const std::optional<Value> rate = column(result, "STOPA")) setLine(QStringLiteral("por_stopa"), Value::number(rate->toNumber(), 2));
    return true;
}

bool ObracunFormset::exemptionRule(engine::Array &result)
{
    engine::Cursor *lines = session().cursor(kLines);
    if (!lines || lines->eof()) return true;
    // The code is read from the line, not from the result, to tell a cleared exemption from one
    // that was not found: the first sets the rate to 0, the second leaves text and rate alone.
    const QString code = lines->value(QStringLiteral("id_porosl"))->toText().trimmed();
    if (code.isEmpty()) {
        // A cleared exemption waives nothing: its rate goes, and tax and total follow.
        lines->replace(QStringLiteral("tx_porosl"), Value::memo(nadOfResult(forms::emptyLookupResult())));
        return setLine(QStringLiteral("osl_stopa"), Value::number(0, 2));
    }
    if (!found(result)) return true;
    lines->replace(QStringLiteral("tx_porosl"), Value::memo(nadOfResult(result)));
    const std::optional<Value> list = column(result, "OSL_DAV");
    const QString kind = lines->value(QStringLiteral("sifra_por"))->toText().trimmed().toUpper();
    // List and tax kind are both upper-cased, so their stored case makes no difference to the
    // match. A result without `OSL_DAV` gives 0 percent.
    const double percent = list ? codelists::exemptionPercent(list->toText().toUpper(), kind) : 0;
    return setLine(QStringLiteral("osl_stopa"), Value::number(percent, 2));
}

bool ObracunFormset::amountRule()
{
    if (typedAndWaiting(QStringLiteral("iznpor"))) return true; // a tax typed and not yet accepted stays
    // Shared by the boxes of net amount, tax rate and exemption rate, so a change to one of them
    // recomputes the tax from all three. Storing `iznpor` then brings in `taxRule`, which is why
    // the total is not written here.
    const codelists::LineTax line =
        codelists::lineTax(lineNumber(QStringLiteral("iznbp_s")), lineNumber(QStringLiteral("por_stopa")), lineNumber(QStringLiteral("osl_stopa")));
    return setLine(QStringLiteral("iznpor"), Value::number(line.keptTax, 2));
}

bool ObracunFormset::taxRule()
{
    if (typedAndWaiting(QStringLiteral("iznos"))) return true;
    // The tax as its field keeps it, two decimals, plus the net.
    return setLine(QStringLiteral("iznos"), Value::number(lineNumber(QStringLiteral("iznbp_s")) + lineNumber(QStringLiteral("iznpor")), 2));
}

// --- windows ------------------------------------------------------------------------------------

namespace {

using Rule = bool (ObracunFormset::*)(engine::Array &);

RuleBox *ruleBox(ObracunFormset &formset, Rule rule, QWidget *parent)
{
    QPointer<ObracunFormset> owner(&formset);
    // The box holds a guarded pointer, since it may still be called when the formset is gone; the
    // rule then passes without doing anything.
    return new RuleBox([owner, rule](engine::Array &result) { return owner ? (owner.data()->*rule)(result) : true; }, parent);
}

RuleBox *amountBox(ObracunFormset &formset, bool (ObracunFormset::*rule)(), QWidget *parent)
{
    QPointer<ObracunFormset> owner(&formset);
    // The same guard as in `ruleBox`, for rules that work from the line's own numbers and have no
    // use for the lookup result.
    return new RuleBox([owner, rule](engine::Array &) { return owner ? (owner.data()->*rule)() : true; }, parent);
}

QFormLayout *formIn(QWidget &window, QVBoxLayout *&layout)
{
    // The outer layout is handed back through `layout`, so that the caller can put the task
    // buttons below the form rows.
    layout = new QVBoxLayout(&window);
    auto *form = new QFormLayout;
    layout->addLayout(form);
    return form;
}

} // namespace

void buildObracunWindows(forms::DocumentHost &host)
{
    // The cast holds because `registerObracunWindow` registers this builder together with a
    // factory that creates an `ObracunFormset`.
    auto &formset = static_cast<ObracunFormset &>(host.formset());
    for (auto [name, alias] : {std::pair{"frmBrowse", kHeader}, std::pair{"frmBrowse1", kLines}}) {
        forms::StandardFormWidget &window = *host.window(QString::fromLatin1(name));
        auto *layout = new QVBoxLayout(&window);
        codelists::documentGrid(window, layout, alias, formset);
        // Both lists get the same three buttons; for the lines, `frmBrowseExectask` also takes
        // search and delete.
        codelists::taskButtons(window, layout, {{"Novi", "NEW"}, {"Ispravak", "EDIT"}, {"Izlaz", "EXIT"}});
    }

    // Prefix of the control sources, giving for example `obracun_z.ozn_obrac`; the part after the
    // dot must be a field of the header table.
    const QString z = kHeader + QLatin1Char('.');
    forms::StandardFormWidget &header = *host.window(QStringLiteral("frmData"));
    QVBoxLayout *headerLayout = nullptr;
    QFormLayout *headerForm = formIn(header, headerLayout);
    addBox(headerForm, new forms::DataEntryBox(&header), QStringLiteral("Oznaka obračuna:"), z + QStringLiteral("ozn_obrac"));
    // This box fills several boxes below it, among them the sender, whose own rule supplies the
    // sender's text.
    addBox(headerForm, ruleBox(formset, &ObracunFormset::consignmentRule, &header), QStringLiteral("Ozn. poš.:"), z + QStringLiteral("ozn_pos"));
    addBox(headerForm, ruleBox(formset, &ObracunFormset::senderRule, &header), QStringLiteral("Pošiljatelj:"), z + QStringLiteral("id_posilj"),
           QStringLiteral("XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX"));
    addBox(headerForm, new forms::DataEntryBox(&header), QStringLiteral("Oznaka sheme:"), z + QStringLiteral("ozn_scheme"));
    addBox(headerForm, new forms::DataEntryBox(&header), QStringLiteral("Brutto:"), z + QStringLiteral("brutto"), QStringLiteral("99,999,999.99"));
    addBox(headerForm, new forms::DataEntryBox(&header), QStringLiteral("Kolete:"), z + QStringLiteral("brkoleta"), QStringLiteral("99999"));
    addMemo(headerForm, &header, QStringLiteral("Opis robe:"), z + QStringLiteral("opirobe"));
    addMemo(headerForm, &header, QString(), z + QStringLiteral("opikoleta"));
    addMemo(headerForm, &header, QStringLiteral("Napomena"), z + QStringLiteral("napomena"));
    // `STAVKE` is handled in `frmDataExectask`: it saves the header, then shows the line list.
    codelists::taskButtons(header, headerLayout, {{"Spremi", "SAVE"}, {"Odustani", "REVERT"}, {"Stavke", "STAVKE"}});

    const QString s = kLines + QLatin1Char('.');
    const QString amount = QStringLiteral("999999999.99");
    const QString rate = QStringLiteral("999.99%");
    forms::StandardFormWidget &line = *host.window(QStringLiteral("frmdata1"));
    QVBoxLayout *lineLayout = nullptr;
    QFormLayout *lineForm = formIn(line, lineLayout);
    addBox(lineForm, ruleBox(formset, &ObracunFormset::partyRule, &line), QStringLiteral("ID stranke"), s + QStringLiteral("id_stranke"),
           QStringLiteral("XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX"));
    addBox(lineForm, ruleBox(formset, &ObracunFormset::serviceRule, &line), QStringLiteral("Šifra"), s + QStringLiteral("ozn_stavke"));
    addBox(lineForm, new forms::DataEntryBox(&line), QStringLiteral("Tekst"), s + QStringLiteral("txt_stavke"));
    addBox(lineForm, new forms::DataEntryBox(&line), QStringLiteral("Valuta"), s + QStringLiteral("cid_val"), QStringLiteral("XXX"));
    addBox(lineForm, new forms::DataEntryBox(&line), QStringLiteral("T/F"), s + QStringLiteral("t_f"));
    addBox(lineForm, ruleBox(formset, &ObracunFormset::tariffRule, &line), QStringLiteral("Por. tar.:"), s + QStringLiteral("por_tar"));
    // Usually filled by `tariffRule`, but a rate typed here recomputes the tax in the same way.
    addBox(lineForm, amountBox(formset, &ObracunFormset::amountRule, &line), QStringLiteral("Stopa poreza"), s + QStringLiteral("por_stopa"), rate);
    addBox(lineForm, ruleBox(formset, &ObracunFormset::exemptionRule, &line), QStringLiteral("Osl. por.:"), s + QStringLiteral("id_porosl"));
    addBox(lineForm, amountBox(formset, &ObracunFormset::amountRule, &line), QStringLiteral("Oslobođenje"), s + QStringLiteral("osl_stopa"), rate);
    auto *heading = new QLabel(QStringLiteral("Iznos"), &line);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    lineForm->addRow(heading);
    // A plain box: the offered amount takes no part in tax or total, which are computed from
    // `iznbp_s` below.
    addBox(lineForm, new forms::DataEntryBox(&line), QStringLiteral("bez por. - ponuda"), s + QStringLiteral("iznbp_p"), amount);
    addBox(lineForm, amountBox(formset, &ObracunFormset::amountRule, &line), QStringLiteral("bez por. - stvarni"), s + QStringLiteral("iznbp_s"), amount);
    // Carries `taxRule`, not `amountRule`, so a changed tax moves the total and is not itself
    // computed anew.
    addBox(lineForm, amountBox(formset, &ObracunFormset::taxRule, &line), QStringLiteral("Porez"), s + QStringLiteral("iznpor"), amount);
    // The end of the chain: it has no rule, so a typed total changes neither net nor tax.
    addBox(lineForm, new forms::DataEntryBox(&line), QStringLiteral("Iznos"), s + QStringLiteral("iznos"), amount);
    addMemo(lineForm, &line, QStringLiteral("Napomena:"), s + QStringLiteral("napomena"));
    codelists::taskButtons(line, lineLayout, {{"Spremi", "SAVE"}, {"Odustani", "REVERT"}});

    for (const char *name : {"frmBrowse", "frmBrowse1"}) host.window(QString::fromLatin1(name))->resize(620, 300);
    for (const char *name : {"frmData", "frmdata1"}) host.window(QString::fromLatin1(name))->resize(520, 560);
}

void registerObracunWindow()
{
    // The document is registered under the header table's name, `obracun_z`.
    forms::registerDocument(kHeader, [] { return new ObracunFormset; }, buildObracunWindows);
}

} // namespace contracts
