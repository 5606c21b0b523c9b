// The four windows of an invoice formset: the header list, the header entry form with its two
// pages and the header's field rules (parties and their snapshots, currency, dates and term,
// the amount to pay, the customs control number, the consignment pick), the line list, and the
// line entry form whose fields run the line rule chain.

#include "invoiceformset.h"

#include "codelists/documentwidgets.h"
#include "contracts/windowparts.h"
#include "engine/cursor.h"
#include "base/notices.h"
#include "forms/boundcontrols.h"
#include "forms/dataentrylookup.h"
#include "forms/documenthost.h"
#include "forms/griddelegate.h"
#include "forms/gridmemo.h"
#include "forms/standardformwidget.h"
#include "invoicing/goodsvalue.h"
#include "invoicing/headerrules.h"
#include "invoicing/linerules.h"
#include "invoicing/worklist.h"
#include "shipments/controlnumber.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTabWidget>

#include <functional>

namespace invoicewindows {

using engine::Value;

namespace {

const QString kHeader = QStringLiteral("faktura_z");
const QString kLines = QStringLiteral("faktura_s");
const QString kGoods = QStringLiteral("faktura_fakvripos");

/// A data-entry box that runs its window's rule once it accepted a value. It keeps the row the
/// user picked in its lookup window while that row's value is being checked, so that the rule
/// gets the picked row and not the first one with the same value.
class InvoiceBox : public forms::DataEntryBox {
public:
    using Rule = std::function<bool(InvoiceBox &box, engine::Array &result)>;
    InvoiceBox(Rule rule, QWidget *parent) : DataEntryBox(parent), rule_(std::move(rule)) {}
    using DataEntryBox::proclookup;
    bool updateruledobjects(engine::Array &result) override
    {
        if (!rule_) return true;
        if (picked_) {
            const std::optional<Value> mine = forms::lookupResultValue(*picked_, lookup_retfld);
            if (mine && engine::rtrim(mine->toText()) == engine::rtrim(value().toText())) return rule_(*this, *picked_);
        }
        return rule_(*this, result);
    }
    bool proclookup(engine::Array &result) override
    {
        picked_ = result;
        const bool ok = DataEntryBox::proclookup(result);
        picked_.reset();
        return ok;
    }

private:
    Rule rule_;
    std::optional<engine::Array> picked_;
};

/// Whether a lookup result names a record.
bool found(const engine::Array &result)
{
    for (int c = 0; result.rows() >= 2 && c < result.cols(); ++c)
        if (!result.at(1, c).toText().trimmed().isEmpty()) return true;
    return false;
}

invoicing::CodeRecord recordOf(const engine::Array &result)
{
    invoicing::CodeRecord record;
    if (!found(result)) return record;
    for (int c = 0; c < result.cols(); ++c) record[result.at(0, c).toText().trimmed().toUpper()] = result.at(1, c);
    return record;
}

/// What the rules of one window reach: the formset, its cursors and the boxes of a form.
class Rules {
public:
    explicit Rules(InvoiceFormset &formset) : formset_(&formset) {}

    engine::Cursor *cursor(const QString &alias) const { return formset_ ? formset_->session().cursor(alias) : nullptr; }
    QWidget *window(const char *member) const
    {
        return formset_ ? contracts::memberWindow(*formset_, QString::fromLatin1(member)) : nullptr;
    }
    forms::DataEntryBox *box(const char *member, const QString &field) const
    {
        QWidget *w = window(member);
        return w ? w->findChild<forms::DataEntryBox *>(field) : nullptr;
    }
    Value value(const QString &alias, const QString &field) const
    {
        engine::Cursor *c = cursor(alias);
        const std::optional<Value> v = c && !c->eof() ? c->value(field) : std::nullopt;
        return v.value_or(Value::text(QString()));
    }
    /// Sets a header field as if typed: validated, and its rule runs.
    void type(const QString &field, const Value &v) const
    {
        if (formset_) contracts::setAsTyped(window("frmData"), *formset_, kHeader, field, v);
    }
    /// Writes a field straight into the row; the box that shows it shows the new value.
    void store(const char *member, const QString &alias, const QString &field, const Value &v) const
    {
        engine::Cursor *c = cursor(alias);
        if (!c || c->eof()) return;
        c->replace(field, v);
        if (forms::DataEntryBox *b = box(member, field)) b->refresh();
    }
    void storeHeader(const QString &field, const Value &v) const { store("frmData", kHeader, field, v); }
    /// Whether the user's typing waits in the box of a field.
    bool pending(const char *member, const QString &field) const
    {
        forms::DataEntryBox *b = box(member, field);
        return b && b->hasUnwrittenEdit();
    }
    InvoiceFormset *formset() const { return formset_.data(); }

private:
    QPointer<InvoiceFormset> formset_;
};

using HeaderRule = std::function<bool(const Rules &rules, InvoiceBox &box, engine::Array &result)>;

InvoiceBox *ruleBox(const std::shared_ptr<Rules> &rules, HeaderRule rule, QWidget *parent)
{
    std::weak_ptr<Rules> weak = rules;
    return new InvoiceBox(
        [weak, rule](InvoiceBox &box, engine::Array &result) {
            auto r = weak.lock();
            return rule && r && r->formset() ? rule(*r, box, result) : true;
        },
        parent);
}

HeaderRule snapshotInto(const char *field)
{
    return [field = QString::fromLatin1(field)](const Rules &r, InvoiceBox &, engine::Array &result) {
        r.storeHeader(field, Value::memo(contracts::nadOfResult(result)));
        return true;
    };
}

/// The header's due date, term and paid amount, its currency codes and the customs control number.
std::map<QString, HeaderRule> headerRules()
{
    std::map<QString, HeaderRule> rules;
    rules[QStringLiteral("id_kupca")] = snapshotInto("tx_kupca");
    rules[QStringLiteral("cid_val")] = [](const Rules &r, InvoiceBox &, engine::Array &result) {
        const auto sifra = forms::lookupResultValue(result, QStringLiteral("SIFRA"));
        const auto kozn = forms::lookupResultValue(result, QStringLiteral("KOZN"));
        r.storeHeader(QStringLiteral("nid_val"), Value::text(sifra ? sifra->toText().trimmed() : QString()));
        r.storeHeader(QStringLiteral("kid_val"), Value::text(kozn ? kozn->toText().trimmed() : QString()));
        return true;
    };
    const auto moveDue = [](const Rules &r, InvoiceBox &, engine::Array &) {
        if (r.pending("frmData", QStringLiteral("datum_val"))) return true;
        const QDate dvo = r.value(kHeader, QStringLiteral("datum_dvo")).toDate();
        const int term = int(r.value(kHeader, QStringLiteral("rok_plac")).toNumber());
        if (dvo.isValid()) r.storeHeader(QStringLiteral("datum_val"), Value::date(invoicing::dueDate(dvo, term)));
        return true;
    };
    rules[QStringLiteral("datum_dvo")] = moveDue;
    rules[QStringLiteral("rok_plac")] = moveDue;
    rules[QStringLiteral("datum_val")] = [](const Rules &r, InvoiceBox &, engine::Array &) {
        if (r.pending("frmData", QStringLiteral("rok_plac"))) return true;
        const QDate dvo = r.value(kHeader, QStringLiteral("datum_dvo")).toDate();
        const QDate due = r.value(kHeader, QStringLiteral("datum_val")).toDate();
        if (dvo.isValid() && due.isValid()) r.storeHeader(QStringLiteral("rok_plac"), Value::number(invoicing::termDays(dvo, due)));
        return true;
    };
    rules[QStringLiteral("uk_iznupl")] = [](const Rules &r, InvoiceBox &, engine::Array &) {
        const double total = r.value(kHeader, QStringLiteral("uk_iznfak")).toNumber();
        const double paid = r.value(kHeader, QStringLiteral("uk_iznupl")).toNumber();
        r.storeHeader(QStringLiteral("uk_iznpla"), Value::number(invoicing::amountToPay(total, paid), 2));
        const QString payments = r.value(kHeader, QStringLiteral("uplate")).toText();
        if (payments.trimmed().isEmpty()) {
            r.storeHeader(QStringLiteral("uplate"), Value::memo(invoicing::paymentsText(payments)));
            if (QWidget *w = r.window("frmData"))
                if (auto *memo = w->findChild<forms::BoundEditBox *>(QStringLiteral("uplate"))) memo->refresh();
        }
        return true;
    };
    rules[QStringLiteral("id_uvoz")] = [](const Rules &r, InvoiceBox &box, engine::Array &result) {
        if (r.value(kHeader, QStringLiteral("id_koris")).toText().trimmed().isEmpty() && !box.value().toText().trimmed().isEmpty())
            r.type(QStringLiteral("id_koris"), Value::text(box.value().toText()));
        r.storeHeader(QStringLiteral("tx_uvoz"), Value::memo(contracts::nadOfResult(result)));
        return true;
    };
    rules[QStringLiteral("id_koris")] = snapshotInto("tx_koris");
    rules[QStringLiteral("id_posilj")] = snapshotInto("tx_posilj");
    const QString number = QStringLiteral("ci_pr_kontbr");
    rules[QStringLiteral("ci_prijave_id")] = [number](const Rules &r, InvoiceBox &box, engine::Array &) {
        const QString now = r.value(kHeader, number).toText();
        const QString moved = shipments::controlNumberWithOffice(now, box.value().toText());
        if (moved != now) r.type(number, Value::text(moved));
        return true;
    };
    rules[QStringLiteral("ci_pr_datum")] = [number](const Rules &r, InvoiceBox &box, engine::Array &) {
        const QString now = r.value(kHeader, number).toText();
        // An emptied date leaves four blanks, not a year 0.
        const QString moved = shipments::controlNumberWithYear(now, box.value().toDate());
        if (moved != now) r.type(number, Value::text(moved));
        return true;
    };
    rules[number] = [number](const Rules &r, InvoiceBox &, engine::Array &) {
        const QString now = r.value(kHeader, number).toText();
        const QString normal = shipments::normalisedControlNumber(now);
        if (normal != now) r.storeHeader(number, Value::text(normal));
        return true;
    };
    return rules;
}

/// "Id pošiljke:": the picked consignment's fields into the header in a fixed order, each as if
/// typed, its goods value into the memo, and its cost lines into the work list, whose first
/// payer becomes the customer.
bool pickConsignment(const Rules &r, InvoiceBox &, engine::Array &result)
{
    InvoiceFormset *formset = r.formset();
    if (!found(result) || !formset) return true;
    engine::PropertyBag record;
    for (int c = 0; c < result.cols(); ++c) record.set(result.at(0, c).toText().trimmed().toLower(), result.at(1, c));
    const QString key = formset->headerKey();
    for (const QString &name : invoicing::consignmentCopyOrder()) {
        const std::optional<Value> v = forms::lookupResultValue(result, name);
        if (!v) continue;
        const QString field = name.toLower();
        if (name == QLatin1String("ID_OTPR")) continue; // a payer only; the header has no field for it
        if (name == QLatin1String("FAKVRIPOS")) {
            r.storeHeader(field, Value::memo(v->toText()));
            if (engine::Cursor *goods = r.cursor(kGoods)) invoicing::refillGoodsValues(*goods, v->toText());
            if (QWidget *w = r.window("frmData"))
                for (forms::xgrdstdmemo *grid : w->findChildren<forms::xgrdstdmemo *>()) grid->refresh();
            continue;
        }
        if (name == QLatin1String("OBRACUN")) {
            engine::Connection *conn = formset->connection();
            if (!conn) continue;
            QString error;
            std::optional<invoicing::WorkList> list = invoicing::WorkList::build(*conn, key, record, &error);
            if (!list) {
                if (!error.isEmpty()) formset->setWorkList(std::nullopt);
                continue; // a header with stored lines takes no cost lines
            }
            const QString payer = list->firstPayer();
            formset->setWorkList(std::move(list));
            r.type(QStringLiteral("id_kupca"), Value::text(payer));
            continue;
        }
        r.type(field, *v);
    }
    return true;
}

// --- the line rules -------------------------------------------------------------------------

enum class LineEntry { Service, Tariff, Rate, Exemption, Percent, Unit, Price, Quantity, Net, Tax };

invoicing::LineFields readLine(const engine::Cursor &c)
{
    const auto t = [&](const char *f) { return engine::rtrim(c.value(QString::fromLatin1(f)).value_or(Value()).toText()); };
    const auto n = [&](const char *f) { return c.value(QString::fromLatin1(f)).value_or(Value::number(0)).toNumber(); };
    invoicing::LineFields l;
    l.sifra = t("sifra");
    l.tekst = t("tekst");
    l.por_tar = t("por_tar");
    l.sifra_por = t("sifra_por");
    l.id_porosl = t("id_porosl");
    l.tx_porosl = t("tx_porosl");
    l.sif_mje_t = t("sif_mje_t");
    l.cid_val = t("cid_val");
    l.sch_knj = t("sch_knj");
    l.por_stopa = n("por_stopa");
    l.osl_stopa = n("osl_stopa");
    l.cijena = n("cijena");
    l.kolicina = n("kolicina");
    l.iznbp = n("iznbp");
    l.iznpor = n("iznpor");
    l.iznos = n("iznos");
    return l;
}

Value fieldValue(const invoicing::LineFields &l, const QString &field)
{
    const std::map<QString, Value> values{
        {QStringLiteral("tekst"), Value::text(l.tekst)},         {QStringLiteral("por_tar"), Value::text(l.por_tar)},
        {QStringLiteral("sifra_por"), Value::text(l.sifra_por)}, {QStringLiteral("id_porosl"), Value::text(l.id_porosl)},
        {QStringLiteral("tx_porosl"), Value::memo(l.tx_porosl)}, {QStringLiteral("sif_mje_t"), Value::text(l.sif_mje_t)},
        {QStringLiteral("cid_val"), Value::text(l.cid_val)},     {QStringLiteral("sch_knj"), Value::text(l.sch_knj)},
        {QStringLiteral("por_stopa"), Value::number(l.por_stopa, 2)}, {QStringLiteral("osl_stopa"), Value::number(l.osl_stopa, 2)},
        {QStringLiteral("iznbp"), Value::number(l.iznbp, 2)},    {QStringLiteral("iznpor"), Value::number(l.iznpor, 2)},
        {QStringLiteral("iznos"), Value::number(l.iznos, 2)},
    };
    const auto it = values.find(field);
    return it == values.end() ? Value() : it->second;
}

invoicing::PriceHeader priceHeader(const Rules &r)
{
    const auto t = [&](const char *f) { return engine::rtrim(r.value(kHeader, QString::fromLatin1(f)).toText()); };
    const auto n = [&](const char *f) { return r.value(kHeader, QString::fromLatin1(f)).toNumber(); };
    invoicing::PriceHeader h;
    h.tx_posilj = r.value(kHeader, QStringLiteral("tx_posilj")).toText();
    h.brutto = n("brutto");
    h.brkoleta = n("brkoleta");
    h.lade_m = n("lade_m");
    h.volumen = n("volumen");
    h.ozn_ugo = t("ozn_ugo");
    h.cid_val = t("cid_val");
    h.nid_val = t("nid_val");
    h.id_banke = t("id_banke");
    h.datum_dok = r.value(kHeader, QStringLiteral("datum_dok")).toDate();
    return h;
}

bool runLineRule(const Rules &r, LineEntry entry, engine::Array &result)
{
    engine::Cursor *lines = r.cursor(kLines);
    if (!lines || lines->eof()) return true;
    invoicing::LineFields fields = readLine(*lines);
    const invoicing::PriceHeader header = priceHeader(r);
    invoicing::LineRules rules(fields, [header](const invoicing::PriceLine &line) { return invoicing::linePrice(header, line); });
    for (const char *f : {"iznbp", "iznpor", "iznos"})
        if (r.pending("frmdata1", QString::fromLatin1(f))) rules.pending.insert(QString::fromLatin1(f));
    switch (entry) {
    case LineEntry::Service: rules.service(recordOf(result)); break;
    case LineEntry::Tariff: rules.tariff(recordOf(result)); break;
    case LineEntry::Rate: rules.rate(); break;
    case LineEntry::Exemption: rules.exemption(recordOf(result)); break;
    case LineEntry::Percent: rules.exemptionPercent(); break;
    case LineEntry::Unit: rules.unit(); break;
    case LineEntry::Price: rules.price(); break;
    case LineEntry::Quantity: rules.quantity(); break;
    case LineEntry::Net: rules.net(); break;
    case LineEntry::Tax: rules.tax(); break;
    }
    for (const QString &field : rules.changed()) r.store("frmdata1", kLines, field, fieldValue(fields, field));
    if (entry == LineEntry::Unit || rules.changed().contains(QStringLiteral("sif_mje_t")))
        for (const char *f : {"cijena", "kolicina"})
            if (forms::DataEntryBox *b = r.box("frmdata1", QString::fromLatin1(f))) b->setEnabled(rules.priceEnabled());
    for (const QString &text : rules.notices()) base::showMessage(text, false);
    return true;
}

InvoiceBox *lineBox(const std::shared_ptr<Rules> &rules, LineEntry entry, QWidget *parent)
{
    return ruleBox(rules, [entry](const Rules &r, InvoiceBox &, engine::Array &result) { return runLineRule(r, entry, result); },
                   parent);
}

// --- the windows ------------------------------------------------------------------------------

/// The goods-value grid of the header: amounts and currencies kept in the memo `fakvripos`.
forms::xgrdstdmemo *goodsGrid(QWidget *page, InvoiceFormset &formset)
{
    auto *grid = new forms::xgrdstdmemo(page);
    grid->setObjectName(QStringLiteral("fakvripos"));
    grid->setRecordSource(kGoods, &formset.session());
    grid->cdatasource = QStringLiteral("faktura_z.fakvripos");
    grid->cflddelimiter = QStringLiteral("/");
    grid->init();
    const std::tuple<int, const char *, int, QString> columns[] = {
        {0, "Iznos", 130, QStringLiteral("InputMask=9999999999999.99;StatusBarText=Iznos fakture;lCanBeEmpty=.T.")},
        {1, "Val", 60,
         QStringLiteral("InputMask=XXX;StatusBarText=Slovna šifra valute;cConvertCodes=U;Lookup_id=VALUTA;"
                        "Lookup_template=CVALUTA;Lookup_RetFld=tekst;lCanBeEmpty=.T.;lMustBeInLookUp=.T.;lAutoComplete=.T.")}};
    for (const auto &[field, caption, width, settings] : columns) {
        forms::xclmnstd *column = grid->columnOf(field);
        if (!column) continue;
        column->header()->setCaption(QString::fromUtf8(caption));
        column->setWidth(width);
        column->setCurrentControl(forms::dataEntryCells(), settings);
    }
    engine::DataSession *session = &formset.session();
    grid->rowRule = [session] {
        const engine::Cursor *c = session->cursor(kGoods);
        return c && !c->eof() && c->value(0).toNumber() > 0 && !c->value(1).toText().trimmed().isEmpty();
    };
    grid->setFixedHeight(110);
    return grid;
}

class HeaderBuilder {
public:
    HeaderBuilder(std::shared_ptr<Rules> rules, const InvoiceProfile &profile)
        : rules_(std::move(rules)), profile_(profile), fieldRules_(headerRules())
    {
    }
    /// A captioned box of a header field, with the field's rule when it has one; null where the
    /// window leaves the field out.
    InvoiceBox *box(QFormLayout *form, QWidget *page, const char *caption, const char *field, const QString &mask = {},
                    HeaderRule rule = {})
    {
        const QString name = QString::fromLatin1(field);
        if (!profile_.shows(name)) return nullptr;
        if (!rule) {
            const auto it = fieldRules_.find(name);
            if (it != fieldRules_.end()) rule = it->second;
        }
        auto *b = ruleBox(rules_, rule, page);
        contracts::addBox(form, b, profile_.captionOf(name, QString::fromUtf8(caption)), kHeader + QLatin1Char('.') + name, mask);
        return b;
    }
    void memo(QFormLayout *form, QWidget *page, const char *caption, const char *field)
    {
        const QString name = QString::fromLatin1(field);
        if (profile_.shows(name)) contracts::addMemo(form, page, QString::fromUtf8(caption), kHeader + QLatin1Char('.') + name);
    }

private:
    std::shared_ptr<Rules> rules_;
    const InvoiceProfile &profile_;
    std::map<QString, HeaderRule> fieldRules_;
};

/// Keeps the rules' shared state alive with the window whose boxes run them.
class RulesHolder : public QObject {
public:
    RulesHolder(QObject *parent, std::shared_ptr<Rules> rules) : QObject(parent), rules_(std::move(rules)) {}

private:
    std::shared_ptr<Rules> rules_;
};

void buildHeaderEntry(forms::StandardFormWidget &entry, InvoiceFormset &formset, const std::shared_ptr<Rules> &rules)
{
    const InvoiceProfile &profile = formset.profile();
    HeaderBuilder b(rules, profile);
    const QString money = QStringLiteral("9,999,999,999.99");
    const QString weight = QStringLiteral("99,999,999.99");
    auto *layout = new QVBoxLayout(&entry);
    auto *top = new QFormLayout;
    layout->addLayout(top);
    b.box(top, &entry, "Broj fakture:", "ozn_dok");
    auto *stavke = new QPushButton(QStringLiteral("Stavke"), &entry);
    stavke->setObjectName(QStringLiteral("cmdstavke"));
    stavke->setFocusPolicy(Qt::NoFocus);
    QPointer<forms::StandardFormWidget> window(&entry);
    QObject::connect(stavke, &QPushButton::clicked, &entry, [window] {
        if (window) window->form().exectask(Value::text(QStringLiteral("STAVKE")));
    });
    top->addRow(QString(), stavke);

    auto *pages = new QTabWidget(&entry);
    pages->setObjectName(QStringLiteral("pageframe1"));
    layout->addWidget(pages);
    auto *head = new QWidget(pages);
    auto *goods = new QWidget(pages);
    pages->addTab(head, QStringLiteral("Zaglavlje"));
    pages->addTab(goods, QStringLiteral("Podaci o robi"));

    auto *headGrid = new QGridLayout(head);
    auto *left = new QFormLayout;
    auto *right = new QFormLayout;
    headGrid->addLayout(left, 0, 0);
    headGrid->addLayout(right, 0, 1);
    if (InvoiceBox *pick = b.box(left, head, "Id pošiljke:", "id_pojpos", {}, pickConsignment)) {
        pick->lookup_id = profile.consignmentLookup;
        pick->lookup_retfld = profile.consignmentReturnField;
    }
    b.box(left, head, "Pozicija:", "pozicija");
    b.box(left, head, "Kupac:", "id_kupca");
    b.box(left, head, "Valuta:", "cid_val", QStringLiteral("XXX"));
    b.box(left, head, "Tečajna lista:", "id_banke");
    b.box(left, head, "Ugovor:", "ozn_ugo");
    b.box(left, head, "Šema knjiženja:", "sch_knj");
    b.box(left, head, "Datum računa:", "datum_dok");
    b.box(left, head, "DVO:", "datum_dvo");
    b.box(left, head, "Rok :", "rok_plac", QStringLiteral("9999"));
    b.box(left, head, "Dospijeće:", "datum_val");
    b.box(right, head, "Žiro Rn.:", "zirornupl");
    b.box(right, head, "Poz. br.:", "pozbr", QStringLiteral("## #################"));
    for (auto [caption, field, enabled] : {std::tuple{"Izn. bez por.:", "uk_iznbp", false}, std::tuple{"Izn. por.:", "uk_iznpor", false},
                                           std::tuple{"Izn. sa por.:", "uk_iznfak", false}, std::tuple{"Uplaćeno:", "uk_iznupl", true},
                                           std::tuple{"Za platiti:", "uk_iznpla", false}})
        if (InvoiceBox *amount = b.box(right, head, caption, field, money)) amount->setEnabled(enabled);
    b.memo(right, head, "Uplate:", "uplate");
    b.memo(right, head, "Prilozi:", "prilozi");

    auto *goodsGridLayout = new QGridLayout(goods);
    auto *gl = new QFormLayout;
    auto *gr = new QFormLayout;
    goodsGridLayout->addLayout(gl, 0, 0);
    goodsGridLayout->addLayout(gr, 0, 1);
    b.box(gl, goods, "Uvoznik/Izvoznik:", "id_uvoz", QString(40, QLatin1Char('X')));
    b.box(gl, goods, "Korisnik:", "id_koris", QString(40, QLatin1Char('X')));
    b.box(gl, goods, "Posiljalac:", "id_posilj", QString(40, QLatin1Char('X')));
    b.box(gl, goods, "Brutto:", "brutto", weight);
    b.box(gl, goods, "Kolete:", "brkoleta", QStringLiteral("99999"));
    b.memo(gl, goods, "", "opikoleta");
    b.memo(gl, goods, "Opisrobe:", "opirobe");
    b.box(gl, goods, "Paritet:", "id_parit");
    b.box(gl, goods, "", "opiparit");
    b.box(gr, goods, "CI prijave", "ci_prijave_id", QStringLiteral("XXXXX"));
    b.box(gr, goods, "Br. pri.:", "ci_pr_kontbr", QStringLiteral("XXXXX/XXX/XXXXXX/XXXX"));
    b.box(gr, goods, "Datum ", "ci_pr_datum");
    b.box(gr, goods, "Obr_kg:", "obr_kg", weight);
    b.box(gr, goods, "Lade_m:", "lade_m", weight);
    b.box(gr, goods, "Volumen:", "volumen", weight);
    gr->addRow(QStringLiteral("Vrijednost:"), goodsGrid(goods, formset));
    codelists::taskButtons(entry, layout, {{"Spremi", "SAVE"}, {"Odustani", "REVERT"}});
    entry.resize(900, 600);
}

void buildLineEntry(forms::StandardFormWidget &line, const std::shared_ptr<Rules> &rules)
{
    auto *layout = new QVBoxLayout(&line);
    auto *form = new QFormLayout;
    layout->addLayout(form);
    const QString s = kLines + QLatin1Char('.');
    const QString amount = QStringLiteral("9999999999.99");
    const QString rate = QStringLiteral("999.99%");
    const auto plain = [&](const char *caption, const char *field, const QString &mask = {}) {
        contracts::addBox(form, new forms::DataEntryBox(&line), QString::fromUtf8(caption), s + QString::fromLatin1(field), mask);
    };
    const auto ruled = [&](const char *caption, const char *field, LineEntry entry, const QString &mask = {}) {
        contracts::addBox(form, lineBox(rules, entry, &line), QString::fromUtf8(caption), s + QString::fromLatin1(field), mask);
    };
    ruled("Šifra:", "sifra", LineEntry::Service);
    plain("Tekst:", "tekst");
    ruled("Por. tar.:", "por_tar", LineEntry::Tariff);
    plain("", "sifra_por");
    ruled("", "por_stopa", LineEntry::Rate, rate);
    ruled("Osl. por.:", "id_porosl", LineEntry::Exemption);
    ruled("", "osl_stopa", LineEntry::Percent, rate);
    ruled("Mjera:", "sif_mje_t", LineEntry::Unit);
    plain("Valuta:", "cid_val", QStringLiteral("XXX"));
    ruled("Cijena:", "cijena", LineEntry::Price, amount);
    ruled("Kolicina:", "kolicina", LineEntry::Quantity, amount);
    ruled("Iznos: bez poreza", "iznbp", LineEntry::Net, amount);
    ruled("porez", "iznpor", LineEntry::Tax, amount);
    plain("ukupno", "iznos", amount);
    plain("Šema knjiženja:", "sch_knj");
    codelists::taskButtons(line, layout, {{"Spremi", "SAVE"}, {"Odustani", "REVERT"}});
    line.resize(520, 560);
}

} // namespace

void buildInvoiceWindows(forms::DocumentHost &host)
{
    auto &formset = static_cast<InvoiceFormset &>(host.formset());
    auto rules = std::make_shared<Rules>(formset);
    for (auto [name, alias, size] : {std::tuple{"frmBrowse", kHeader, QSize(900, 420)}, std::tuple{"frmBrowse1", kLines, QSize(800, 320)}}) {
        forms::StandardFormWidget &window = *host.window(QString::fromLatin1(name));
        auto *layout = new QVBoxLayout(&window);
        codelists::documentGrid(window, layout, alias, formset);
        codelists::taskButtons(window, layout, {{"Novi", "NEW"}, {"Ispravak", "EDIT"}, {"Brisanje", "DELETE"}, {"Izlaz", "EXIT"}});
        window.resize(size);
    }
    forms::StandardFormWidget &entry = *host.window(QStringLiteral("frmData"));
    buildHeaderEntry(entry, formset, rules);
    forms::StandardFormWidget &line = *host.window(QStringLiteral("frmdata1"));
    buildLineEntry(line, rules);
    std::weak_ptr<Rules> weak = rules;
    const InvoiceProfile &profile = formset.profile();
    formset.applyNewDefaults = [weak, &profile] {
        auto r = weak.lock();
        if (!r) return;
        for (const auto &[field, value] : profile.newDefaults) r->type(field, Value::text(value));
    };
    new RulesHolder(&entry, rules);
}

void registerInvoiceWindows()
{
    for (const InvoiceProfile *profile : {&domesticInvoiceProfile()})
        forms::registerDocument(profile->name, [profile] { return new InvoiceFormset(*profile); }, buildInvoiceWindows);
}

} // namespace invoicewindows
