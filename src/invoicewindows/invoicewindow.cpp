// The four windows of an invoice formset: the header list, the header entry form with its two
// pages and the goods-value list, the line list, and the line entry form; their boxes run the
// field rules of invoicefieldrules.h.

#include "invoicefieldrules.h"
#include "invoicelookup.h"

#include "codelists/documentwidgets.h"
#include "contracts/windowparts.h"
#include "forms/documenthost.h"
#include "forms/griddelegate.h"
#include "forms/gridmemo.h"
#include "forms/standardformwidget.h"
#include "invoicing/goodsvalue.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTabWidget>

#include <functional>

namespace invoicewindows {

using engine::Value;

namespace {

const QString &kHeader = kHeaderAlias;
const QString &kLines = kLinesAlias;
const QString &kGoods = kGoodsAlias;

// --- the windows ------------------------------------------------------------------------------

/// The goods-value grid of the header: amounts and currencies kept in the memo `fakvripos`.
forms::xgrdstdmemo *goodsGrid(QWidget *page, InvoiceFormset &formset)
{
    auto *grid = new forms::xgrdstdmemo(page);
    grid->setObjectName(QStringLiteral("fakvripos"));
    grid->setRecordSource(kGoods, &formset.session());
    // The memo's text is read as rows of fields parted by "/". Record source, data source and
    // delimiter are all given before init(), and the columns are asked for only after it; keep
    // that order.
    grid->cdatasource = QStringLiteral("faktura_z.fakvripos");
    grid->cflddelimiter = QStringLiteral("/");
    grid->init();
    // Each entry gives the field's index in the goods cursor, the caption, the width and a
    // semicolon-separated list of control settings. The indexes are the ones the row rule below
    // reads: 0 for the amount, 1 for the currency.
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
    // Each cell on its own may be empty, but a row satisfies this rule only when both are filled:
    // 150.00 with EUR does, 0 with EUR or 150.00 with a blank currency does not. The cursor is
    // looked up anew on each call, so a missing cursor or one at its end simply answers false.
    grid->rowRule = [session] {
        const engine::Cursor *c = session->cursor(kGoods);
        return c && !c->eof() && c->value(0).toNumber() > 0 && !c->value(1).toText().trimmed().isEmpty();
    };
    grid->setFixedHeight(110);
    return grid;
}

// Adds the boxes of header fields to a form, letting the profile decide whether a field appears
// and under which caption. It keeps the profile by reference, so it must not outlive it;
// buildHeaderEntry() uses it as a local only.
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
        // Callers that go on to set properties of the box must therefore test the result for null
        // first.
        if (!profile_.shows(name)) return nullptr;
        // A rule passed in replaces the field's usual one from headerRules(); the two are not
        // chained. An empty HeaderRule means "use the usual one", and a field with neither gets a
        // box with an empty rule.
        if (!rule) {
            const auto it = fieldRules_.find(name);
            if (it != fieldRules_.end()) rule = it->second;
        }
        auto *b = ruleBox(rules_, rule, page);
        contracts::addBox(form, b, profile_.captionOf(name, QString::fromUtf8(caption)), kHeader + QLatin1Char('.') + name, mask);
        return b;
    }
    // Memos follow the profile's choice of fields as boxes do, but they run no field rule and keep
    // the caption given here, since captionOf() is not asked.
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
    // As a child of the window it is deleted with it, which gives up this share of the rules.
    RulesHolder(QObject *parent, std::shared_ptr<Rules> rules) : QObject(parent), rules_(std::move(rules)) {}

private:
    std::shared_ptr<Rules> rules_;
};

/// The credit note's "Račun broj:" where the invoices have "Id pošiljke:": the credited
/// invoice's number, looked up in the invoices, its data copied by the field's rule.
void linkedInvoiceBox(HeaderBuilder &b, QFormLayout *form, QWidget *page)
{
    // copyLinkedInvoice is passed explicitly, so it runs in place of whatever headerRules() may
    // hold for this field.
    InvoiceBox *link = b.box(form, page, "Račun broj:", "vez_ozn_dok", {}, copyLinkedInvoice);
    if (!link) return;
    // Whatever the field dictionary says, these four hold.
    link->lookup_id = QStringLiteral("FAKTURA_ID");
    // The lookup runs over invoices, so the value it returns is the chosen invoice's `ozn_dok`,
    // which lands in this header's `vez_ozn_dok`.
    link->lookup_template = QStringLiteral("FAKTURA");
    link->lookup_retfld = QStringLiteral("ozn_dok");
    link->setSetting(QStringLiteral("StatusBarText"), Value::text(QStringLiteral("Broj računa")));
}

// Builds the header window from top to bottom: number and lines button, the two pages, then the
// task buttons. Rows appear in the order of the calls, and Qt's default tab order follows the
// order in which widgets are created, so moving a call moves both.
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
    // Without focus on click, the box being edited keeps the focus while the task runs.
    stavke->setFocusPolicy(Qt::NoFocus);
    // The lambda holds a guarded pointer, and the connection has the window as its context, so a
    // click can't reach a window that is already gone.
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
    // The consignment's rule depends on the profile: one reads the picked consignment through a
    // provider, the other does not. The lookup and its return field are set after box() has bound
    // the field, and only if the profile shows it.
    if (InvoiceBox *pick = b.box(left, head, "Id pošiljke:", "id_pojpos", {},
                                 profile.consignmentByProvider ? HeaderRule(pickConsignmentByProvider) : HeaderRule(pickConsignment))) {
        pick->lookup_id = profile.consignmentLookup;
        pick->lookup_retfld = profile.consignmentReturnField;
    }
    if (profile.invoiceLink) linkedInvoiceBox(b, left, head);
    b.box(left, head, "Pozicija:", "pozicija");
    // These three fields stand here or on the goods page, never on both: with `waybillNumbers`
    // they are here, with `foreignCurrency` alone they are on the goods page, and with neither
    // they get no box.
    if (profile.waybillNumbers) {
        b.box(left, head, "HAWB:", "inosped_pozicija", QString(20, QLatin1Char('X')));
        b.box(left, head, "MAWB:", "vozilo_regbr", QString(10, QLatin1Char('X')));
        b.box(left, head, "", "vozilo_regbr_prik", QString(10, QLatin1Char('X')));
    }
    if (profile.foreignCurrency) b.box(left, head, "Pozicija kupca:", "pozicija_kupca");
    // customerWithContact takes the place of the usual customer rule, which is why it stores
    // `tx_kupca` itself before it fills `ref_kupca`. For other profiles the empty HeaderRule makes
    // box() fall back on the usual rule.
    b.box(left, head, "Kupac:", "id_kupca", {}, profile.contactFromPartner ? HeaderRule(customerWithContact) : HeaderRule());
    if (profile.foreignCurrency) {
        b.box(left, head, "Kontakt osoba:", "ref_kupca");
        b.box(left, head, "Oznaka jezika:", "lang_id");
    }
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
    // Only the paid amount can be typed into; the other four boxes are disabled and just show
    // their values. A profile may leave out any of them, hence the null test.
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
    b.box(gl, goods, "Pošiljatelj:", "id_posilj", QString(40, QLatin1Char('X')));
    b.box(gl, goods, "Brutto:", "brutto", weight);
    b.box(gl, goods, "Kolete:", "brkoleta", QStringLiteral("99999"));
    b.memo(gl, goods, "", "opikoleta");
    b.memo(gl, goods, "Opis robe:", "opirobe");
    b.box(gl, goods, "Paritet:", "id_parit");
    b.box(gl, goods, "", "opiparit");
    b.box(gr, goods, "CI prijave", "ci_prijave_id", QStringLiteral("XXXXX"));
    // The mask is 21 characters wide: groups of 5, 3, 6 and 4 with three slashes between them.
    b.box(gr, goods, "Br. pri.:", "ci_pr_kontbr", QStringLiteral("XXXXX/XXX/XXXXXX/XXXX"));
    b.box(gr, goods, "Datum ", "ci_pr_datum");
    b.box(gr, goods, "Obr. kg:", "obr_kg", weight);
    b.box(gr, goods, "Lade (m):", "lade_m", weight);
    b.box(gr, goods, "Volumen:", "volumen", weight);
    // The second half of the condition keeps the waybill fields from getting a second box when the
    // first page already has them. The container box depends on the same test, so a profile with
    // `waybillNumbers` has none.
    if (profile.foreignCurrency && !profile.waybillNumbers) {
        b.box(gr, goods, "Ino. poz./HAWB/HBL:", "inosped_pozicija", QString(20, QLatin1Char('X')));
        b.box(gr, goods, "Reg. br./MAWB/MBL:", "vozilo_regbr", QString(10, QLatin1Char('X')));
        b.box(gr, goods, "", "vozilo_regbr_prik", QString(10, QLatin1Char('X')));
        b.box(gr, goods, "Kontejner:", "kontejner");
    }
    // The grid is added directly and not through the builder, so every profile has it.
    gr->addRow(QStringLiteral("Vrijednost:"), goodsGrid(goods, formset));
    codelists::taskButtons(entry, layout, {{"Spremi", "SAVE"}, {"Odustani", "REVERT"}});
    entry.resize(900, 600);
}

// Builds the line window. Unlike the header, it leaves no field out for any profile; the profile
// changes only the caption of the net amount.
void buildLineEntry(forms::StandardFormWidget &line, const std::shared_ptr<Rules> &rules, const InvoiceProfile &profile)
{
    auto *layout = new QVBoxLayout(&line);
    auto *form = new QFormLayout;
    layout->addLayout(form);
    const QString s = kLines + QLatin1Char('.');
    const QString amount = QStringLiteral("9999999999.99");
    const QString rate = QStringLiteral("999.99%");
    // A plain box is bound to its field but runs no line rule. Both helpers capture locals by
    // reference and must not be kept beyond this function.
    const auto plain = [&](const char *caption, const char *field, const QString &mask = {}) {
        contracts::addBox(form, new forms::DataEntryBox(&line), QString::fromUtf8(caption), s + QString::fromLatin1(field), mask);
    };
    // The LineEntry value tells the shared rules which entry the box stands for, so a box wired
    // with the wrong one would run another field's rule.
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
    ruled(profile.lineAmountsCaption ? "Iznos: bez poreza" : "bez poreza", "iznbp", LineEntry::Net, amount);
    // Net and tax each run a rule when entered, while the total below them is a plain box.
    ruled("porez", "iznpor", LineEntry::Tax, amount);
    plain("ukupno", "iznos", amount);
    plain("Šema knjiženja:", "sch_knj");
    codelists::taskButtons(line, layout, {{"Spremi", "SAVE"}, {"Odustani", "REVERT"}});
    line.resize(520, 560);
}

} // namespace

// Fills the four windows of a formset the host has already created. One Rules object serves both
// the header and the line entry, so state kept in it is common to the two windows.
void buildInvoiceWindows(forms::DocumentHost &host)
{
    // The cast is unchecked. It holds because each registration below pairs this builder with a
    // factory that makes an InvoiceFormset; registering it with another formset type would break
    // it.
    auto &formset = static_cast<InvoiceFormset &>(host.formset());
    auto rules = std::make_shared<Rules>(formset);
    for (auto [name, alias, size] : {std::tuple{"frmBrowse", kHeader, QSize(900, 420)}, std::tuple{"frmBrowse1", kLines, QSize(800, 320)}}) {
        // The result is dereferenced untested, so the host must have a window of each name used
        // here, spelled exactly so: `frmData`, but `frmdata1`.
        forms::StandardFormWidget &window = *host.window(QString::fromLatin1(name));
        auto *layout = new QVBoxLayout(&window);
        codelists::documentGrid(window, layout, alias, formset);
        codelists::taskButtons(window, layout, {{"Novi", "NEW"}, {"Ispravak", "EDIT"}, {"Brisanje", "DELETE"}, {"Izlaz", "EXIT"}});
        window.resize(size);
    }
    forms::StandardFormWidget &entry = *host.window(QStringLiteral("frmData"));
    buildHeaderEntry(entry, formset, rules);
    forms::StandardFormWidget &line = *host.window(QStringLiteral("frmdata1"));
    buildLineEntry(line, rules, formset.profile());
    // The formset keeps the function below, so a strong pointer in it would hold the rules for as
    // long as the formset does. With the weak one, new defaults do nothing once the rules are
    // gone.
    std::weak_ptr<Rules> weak = rules;
    const InvoiceProfile &profile = formset.profile();
    formset.applyNewDefaults = [weak, &profile] {
        auto r = weak.lock();
        if (!r) return;
        // Defaults go in through type(), as entries into the fields, one after another in the
        // order the profile gives them.
        for (const auto &[field, value] : profile.newHeaderDefaults()) r->type(field, Value::text(value));
    };
    // The local `rules` ends with this function; the holder's share lasts as long as the header
    // window, and the weak pointer above relies on a share like it. Qt's parent ownership deletes
    // the holder, so the bare `new` needs no matching delete.
    new RulesHolder(&entry, rules);
}

namespace {

/// The air-waybill and sea-shipment invoices.
void registerWaybillInvoiceWindows()
{
    // Each factory keeps the profile's address, not a copy, so the profile functions must return
    // objects that live as long as the registration.
    for (const InvoiceProfile *profile :
         {&airWaybillInvoiceProfile(), &airWaybillForeignInvoiceProfile(), &seaWaybillForeignInvoiceProfile()})
        forms::registerDocument(profile->name, [profile] { return new InvoiceFormset(*profile); }, buildInvoiceWindows);
}

} // namespace

// Registers six invoice documents, three here and three waybill ones, all built by the same
// function; what differs between them comes from their profiles. The lookup is registered last.
void registerInvoiceWindows()
{
    for (const InvoiceProfile *profile : {&domesticInvoiceProfile(), &foreignInvoiceProfile(), &creditNoteProfile()})
        forms::registerDocument(profile->name, [profile] { return new InvoiceFormset(*profile); }, buildInvoiceWindows);
    registerWaybillInvoiceWindows();
    registerInvoiceLookup();
}

} // namespace invoicewindows
