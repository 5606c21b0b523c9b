// The four windows of a consolidated-shipment formset side by side: the transports and the
// transport's form with its totals, the transport's consignments and the consignment's form,
// with the field rules that keep the position, the control numbers, the parties and their
// snapshots and the warehouse figures in step.

#include "consignmentpick.h"
#include "consignmentprofile.h"
#include "consolidatedformset.h"
#include "controlnumber.h"
#include "driverpick.h"
#include "shipmentgrids.h"

#include "codelists/documentwidgets.h"
#include "contracts/windowparts.h"
#include "engine/cursor.h"
#include "engine/textprocs.h"
#include "forms/dataentrylookup.h"
#include "forms/standardformwidget.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>

namespace shipments {

using engine::Value;

namespace {

// Masks the gross, obr_kg, volumen and lade_m boxes of both forms, so a change of its width or
// decimals reaches all of them.
const QString kMoney = QStringLiteral("99,999,999.99");
// Has kControlNumberWidth characters (5+1+3+1+6+1+4 = 21) with its slashes at offsets 5, 9 and 16,
// where normalisedControlNumber writes them. The mask and those offsets have to change together.
const QString kControlMask = QStringLiteral("XXXXX/XXX/XXXXXX/XXXX");

/// The NAD text of the record a lookup found; empty when it found none (an emptied field).
QString nadText(const engine::Array &result) { return result.rows() >= 2 ? contracts::nadOfResult(result) : QString(); }

/// Builds one form's boxes, each bound to a field of the form's table, with the rule it runs
/// once it accepted a value.
class FormBuilder {
public:
    // The formset and the window are held as QPointers and the alias by value, so a copy of the
    // builder can live on inside a box's rule after the building function has returned and still
    // notice that either object is gone.
    FormBuilder(ConsolidatedFormset &formset, QWidget *window, QString alias)
        : owner_(&formset), window_(window), alias_(std::move(alias))
    {
    }

    /// A box without its caption.
    forms::DataEntryBox *make(QWidget *parent, const char *field, const QString &mask = {}, contracts::FieldRule rule = {})
    {
        // The rule is moved into the box, which runs it after accepting a value. The default,
        // empty rule leaves a plain bound box.
        auto *box = new contracts::RuleBox(std::move(rule), parent);
        // store() finds the box again by this bare field name, without the alias, so a window
        // should hold one box per field; a second one of the same name would not be refreshed.
        box->setObjectName(QString::fromLatin1(field));
        box->setControlSource(alias_ + QLatin1Char('.') + QString::fromLatin1(field));
        box->init();
        // Decided by the field name alone, so a field shown in both forms, such as sklbrutto,
        // treats a minus sign alike in each.
        box->lnegativerefused = refusesNegative(QString::fromLatin1(field));
        if (!mask.isEmpty()) box->setEntryMask(mask);
        return box;
    }
    forms::DataEntryBox *add(QFormLayout *form, QWidget *parent, const char *caption, const char *field, const QString &mask = {},
                             contracts::FieldRule rule = {})
    {
        forms::DataEntryBox *box = make(parent, field, mask, std::move(rule));
        form->addRow(QString::fromUtf8(caption), box);
        return box;
    }

    // Takes the string literals used by most rules; the QString overload below also serves the
    // callback that driverChanges calls with field names of its own.
    Value value(const char *field) const { return value(QString::fromLatin1(field)); }
    Value value(const QString &field) const
    {
        // The cursor is asked for on each call and not kept, so a rule reads the row that is
        // current when it runs. A destroyed formset, a missing cursor, a cursor at its end and an
        // unknown field all read as empty text.
        engine::Cursor *c = owner_ ? owner_->session().cursor(alias_) : nullptr;
        const std::optional<Value> v = c && !c->eof() ? c->value(field) : std::nullopt;
        return v.value_or(Value::text(QString()));
    }
    /// Sets a field as if it were typed when its value differs (its box validates it and runs its rule).
    void typed(const char *field, const Value &v) const
    {
        if (!owner_) return;
        const Value now = value(field);
        // Text is compared without trailing blanks, because a field may come back padded: "AB   "
        // and "AB" count as equal. Other values must match exactly. Stopping here also keeps the
        // target's rule from running, so a chain of rules ends as soon as a value is already in
        // place.
        if (v.isText() ? engine::rtrim(now.toText()) == engine::rtrim(v.toText()) : now == v) return;
        contracts::setAsTyped(window_, *owner_, alias_, QString::fromLatin1(field), v);
    }
    /// Sets a field as if it were typed, also when it holds that value already.
    void retyped(const char *field, const Value &v) const { retyped(QString::fromLatin1(field), v); }
    // Unlike typed() it makes no comparison, so the target's rule runs even for an equal value.
    // Use it where that rule has to renew something derived, such as a party's snapshot.
    void retyped(const QString &field, const Value &v) const
    {
        if (owner_) contracts::setAsTyped(window_, *owner_, alias_, field, v);
    }
    /// Writes a field directly (a snapshot, a normalised value) and shows it.
    void store(const char *field, const Value &v) const
    {
        // Going straight to the cursor skips the box and its rule. That lets a rule correct its
        // own field without calling itself again. Without a current row nothing is written.
        engine::Cursor *c = owner_ ? owner_->session().cursor(alias_) : nullptr;
        if (!c || c->eof()) return;
        c->replace(QString::fromLatin1(field), v);
        if (window_)
            if (auto *box = window_->findChild<forms::DataEntryBox *>(QString::fromLatin1(field))) box->refresh();
    }
    /// The rule that stores the looked-up partner's NAD text in `textField`.
    contracts::FieldRule snapshotInto(const char *textField) const
    {
        // The lambda gets its own copy of the builder, since the one in the building function is a
        // local. textField is captured as a bare pointer, so pass a string literal or other text
        // that lives as long as the box.
        const FormBuilder self = *this;
        return [self, textField](engine::Array &result) {
            // An emptied party field gives an empty text here, which clears the snapshot of the
            // party that stood there before.
            self.store(textField, Value::memo(nadText(result)));
            return true;
        };
    }

private:
    QPointer<ConsolidatedFormset> owner_;
    QPointer<QWidget> window_;
    QString alias_;
};

// Lays out the transport's form: identity, forwarder, vehicle and carrier on the left, the two
// customs numbers and the transit document on the right, the figures below. Each rule captures the
// builder by value and reaches other fields through it, so a rule may name a box that is created
// further down; the box only has to exist when the rule runs.
void buildHeaderForm(forms::StandardFormWidget &window, ConsolidatedFormset &formset)
{
    const ConsolidatedProfile &profile = formset.profile();
    const QString alias = profile.headerTable;
    FormBuilder b(formset, &window, alias);
    auto *layout = new QVBoxLayout(&window);
    auto *columns = new QHBoxLayout;
    layout->addLayout(columns);
    auto *left = new QFormLayout;
    auto *right = new QFormLayout;
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);

    b.add(left, &window, "Id pošiljke:", "zbirpos_id");
    // Also runs when the forwarder's rule below changes the position, so one new forwarder moves
    // pozicija first and zbirpos_id after it.
    b.add(left, &window, "Pozicija:", "pozicija", {}, [b](engine::Array &) {
        b.typed("zbirpos_id", b.value("pozicija"));
        return true;
    });
    b.add(left, &window, "Datum izrade:", "datum_izrade");
    b.add(left, &window, "ID ino špedicije:", "inosped_id", {}, [b](engine::Array &result) {
        const QString position = b.value("pozicija").toText();
        // The forwarder's id takes the first four places and the rest stays: position "ABCD0012"
        // with forwarder "XY" gives "XY  0012".
        const QString moved = positionWithForwarder(position, b.value("inosped_id").toText(), 4);
        // Only the four places that belong to the forwarder are compared. The old position is
        // padded first, so an empty position and a blank forwarder count as equal and the
        // position's rule is not started for nothing.
        if (moved.left(4) != position.leftJustified(4, QLatin1Char(' ')).left(4)) b.typed("pozicija", Value::text(moved));
        // Stored whether or not the position moved, since the party's text can differ even when
        // the id's first four characters do not.
        b.store("inosped_tx", Value::memo(nadText(result)));
        return true;
    });
    b.add(left, &window, "Ino pozicija:", "inosped_pozicija");
    b.add(left, &window, "Vrsta vozila:", "vozilo_vrsta_id");
    auto *reg = new QHBoxLayout;
    reg->addWidget(b.make(&window, "vozilo_regbr"));
    reg->addWidget(b.make(&window, "vozilo_regbr_prik"));
    left->addRow(QStringLiteral("Reg. br.:"), reg);
    b.add(left, &window, "Prijevoznik:", "prev_id", {}, b.snapshotInto("prev_tx"));
    // A profile with a driver shows the driver's box here, any other profile shows grsped_id with
    // its snapshot in the same place.
    if (profile.driver) {
        // The driver brings the carrier and the registrations that differ from the transport's.
        b.add(left, &window, "Vozač:", "vozac_id", {}, [b](engine::Array &result) {
            // The list of changes is complete before the loop starts, so each comparison saw the
            // transport as it was before the first field was set. With "PREV_ID=17" against a
            // stored 12, prev_id is typed as 17 and the carrier's own rule then renews prev_tx.
            for (const auto &[field, text] : driverChanges(nadText(result), [b](const QString &f) { return b.value(f).toText(); }))
                b.retyped(field, Value::text(text));
            return true;
        });
    } else {
        b.add(left, &window, "Gran. šped.:", "grsped_id", {}, b.snapshotInto("grsped_tx"));
    }

    // The customs control numbers: the office into places 1-5, the date's year into 18-21, and
    // a typed number normalised.
    for (auto [officeCaption, office, number, dateCaption, date] :
         {std::tuple{profile.borderOfficeCaption, "ci_granica_id", "ci_gr_kontbr", "Datum prelaska", "ci_gr_datum"},
          std::tuple{profile.declarationOfficeCaption, "ci_prijave_id", "ci_pr_kontbr", "Datum prijave", "ci_pr_datum"}}) {
        // Changes only the first five places and leaves the rest to the number's rule. With a
        // blank number, office "HR123" first gives "HR123" and sixteen blanks; typing that in runs
        // the rule below, which adds the slashes: "HR123/   /      /    ". An emptied office puts
        // five blanks there.
        forms::DataEntryBox *officeBox = b.make(&window, office, {}, [b, office, number](engine::Array &) {
            b.typed(number, Value::text(controlNumberWithOffice(b.value(number).toText(), b.value(office).toText())));
            return true;
        });
        right->addRow(officeCaption, officeBox);
        forms::DataEntryBox *control = b.add(right, &window, "Broj prijave", number, kControlMask, [b, number](engine::Array &) {
            const QString normal = normalisedControlNumber(b.value(number).toText());
            // Written with store(), because typed() would enter this same rule again. The
            // comparison counts trailing blanks too, so a number shorter than 21 characters is
            // stored at full width.
            if (normal != b.value(number).toText()) b.store(number, Value::text(normal));
            return true;
        });
        // Room for 23 digits, two more than the number has, plus 12 pixels, so that the whole
        // number stays visible.
        control->setMinimumWidth(control->fontMetrics().horizontalAdvance(QString(23, QLatin1Char('0'))) + 12);
        b.add(right, &window, dateCaption, date, {}, [b, number, date](engine::Array &) {
            // An emptied date blanks the four places of the year, so the number does not keep the
            // year of a date that is gone.
            b.typed(number, Value::text(controlNumberWithYear(b.value(number).toText(), b.value(date).toDate())));
            return true;
        });
    }
    auto *transit = new QHBoxLayout;
    transit->addWidget(b.make(&window, "vrsta_provoznog_dokumenta"));
    transit->addWidget(b.make(&window, "oznaka_provoznog_dokumenta"));
    right->addRow(QStringLiteral("Provozni dokument"), transit);

    // Declared, arrived (dispatched) and warehouse figures by consignments, packages and gross.
    auto *counts = new QGridLayout;
    const QString heads[] = {profile.declaredHeading, profile.movedHeading, QStringLiteral("Skladište")};
    const char *rows[] = {"Pošiljki", "Koleta", "Brutto"};
    // Rows follow the captions in `rows`, columns the headings in `heads`. The null entry means
    // that consignments have no warehouse count; the loop below leaves that cell empty.
    const char *fields[3][3] = {{"prijavljeno_posiljki", "pristiglo_posiljki", nullptr},
                                {"prijavljeno_koleta", "pristiglo_koleta", "sklbrkol"},
                                {"prijavljeno_brutto", "pristiglo_brutto", "sklbrutto"}};
    // Shifted by one column because column 0 holds the row captions, just as row 0 holds these
    // headings.
    for (int c = 0; c < 3; ++c) counts->addWidget(new QLabel(heads[c], &window), 0, c + 1);
    for (int r = 0; r < 3; ++r) {
        counts->addWidget(new QLabel(QString::fromUtf8(rows[r]), &window), r + 1, 0);
        for (int c = 0; c < 3; ++c)
            if (fields[r][c]) counts->addWidget(b.make(&window, fields[r][c], r == 2 ? kMoney : QStringLiteral("999999")), r + 1, c + 1);
    }
    layout->addLayout(counts);
    layout->addStretch();
    codelists::taskButtons(window, layout, {{"Spremi", "SAVE"}, {"Odustani", "REVERT"}, {"Pošiljke", "POSILJKE"}});
}

// Lays out the consignment's form: the parties on top, then one tab for the goods and one for the
// costs. The party boxes depend on each other: the importer sets the consignee and the forwarder,
// and each of those stores its own snapshot through its own rule.
void buildConsignmentForm(forms::StandardFormWidget &window, ConsolidatedFormset &formset)
{
    const ConsolidatedProfile &profile = formset.profile();
    const QString alias = profile.consignmentTable;
    FormBuilder b(formset, &window, alias);
    auto *layout = new QVBoxLayout(&window);
    auto *top = new QFormLayout;
    layout->addLayout(top);
    // A dispatched consignment is picked by its number from those the office holds: the lookup's
    // whole row is copied into it, field by field as if typed.
    contracts::FieldRule pick;
    // Without this profile flag `pick` stays empty and the number is an ordinary box that copies
    // nothing.
    if (profile.consignmentPick) {
        QPointer<ConsolidatedFormset> owner(&formset);
        QPointer<QWidget> form(&window);
        // Both pointers are checked because the rule belongs to a box and holds the formset and
        // the window without owning them.
        pick = [owner, form, alias](engine::Array &result) {
            if (owner && form) applyPickedConsignment(*form, *owner, result, alias);
            return true;
        };
    }
    b.add(top, &window, "Id_poš.:", "id_pojpos", {}, std::move(pick));
    // The importer (the exporter of a dispatch) brings the consignee field's party and its own
    // forwarder.
    forms::DataEntryBox *importer = b.make(&window, "id_uvoz", {}, [b](engine::Array &result) {
        b.store("tx_uvoz", Value::memo(nadText(result)));
        // An unchanged consignee is left alone together with its snapshot; a new one runs the
        // id_koris rule, which fills tx_koris. The forwarder below is always typed anew when the
        // lookup's row has an ID_OTPR column, so tx_otpr is renewed even for the same id and
        // cleared for a blank one. Without that column the forwarder stays as it was.
        b.typed("id_koris", b.value("id_uvoz"));
        // The importer's own forwarder, also a blank one.
        if (const std::optional<Value> forwarder = forms::lookupResultValue(result, QStringLiteral("ID_OTPR")))
            b.retyped("id_otpr", Value::text(forwarder->toText()));
        return true;
    });
    top->addRow(profile.importerCaption, importer);
    top->addRow(profile.consigneeCaption, b.make(&window, "id_koris", {}, b.snapshotInto("tx_koris")));
    b.add(top, &window, "Otpremnik:", "id_otpr", {}, b.snapshotInto("tx_otpr"));
    top->addRow(profile.senderCaption, b.make(&window, "id_posilj", {}, b.snapshotInto("tx_posilj")));
    b.add(top, &window, "Inootpremnik:", "id_inootpr");
    if (profile.showsForeignPosition) b.add(top, &window, "Pozicija ino. špeditera:", "inosped_pozicija");
    b.add(top, &window, "CI carinjenja", "id_ci_carin");

    auto *pages = new QTabWidget(&window);
    pages->setObjectName(QStringLiteral("pages"));
    layout->addWidget(pages, 1);
    auto *goods = new QWidget(pages);
    auto *goodsLayout = new QHBoxLayout(goods);
    auto *left = new QFormLayout;
    auto *right = new QFormLayout;
    goodsLayout->addLayout(left);
    goodsLayout->addLayout(right, 1);
    // The warehouse figures follow the arrived ones when those are accepted; typed afterwards they stay.
    auto *weights = new QGridLayout;
    weights->addWidget(new QLabel(QStringLiteral("Pristiglo"), goods), 0, 1);
    weights->addWidget(new QLabel(QStringLiteral("Istovariti"), goods), 0, 2);
    weights->addWidget(new QLabel(QStringLiteral("Brutto:"), goods), 1, 0);
    // Accepting a gross of 1,250.00 enters 1,250.00 under sklbrutto too. A warehouse figure typed
    // by hand holds only until the arrived gross is accepted again, which overwrites it.
    weights->addWidget(b.make(goods, "brutto", kMoney,
                              [b](engine::Array &) {
                                  b.typed("sklbrutto", b.value("brutto"));
                                  return true;
                              }),
                       1, 1);
    weights->addWidget(b.make(goods, "sklbrutto", kMoney), 1, 2);
    weights->addWidget(new QLabel(QStringLiteral("Kolete:"), goods), 2, 0);
    // Works like the gross above. Both package boxes take five digits, while the transport's form
    // allows six for its package figures.
    weights->addWidget(b.make(goods, "brkoleta", QStringLiteral("99999"),
                              [b](engine::Array &) {
                                  b.typed("sklbrkol", b.value("brkoleta"));
                                  return true;
                              }),
                       2, 1);
    weights->addWidget(b.make(goods, "sklbrkol", QStringLiteral("99999")), 2, 2);
    left->addRow(weights);
    b.add(left, goods, "Obr. kg.:", "obr_kg", kMoney);
    b.add(left, goods, "Volumen :", "volumen", kMoney);
    b.add(left, goods, "Lade (m):", "lade_m", kMoney);
    auto *parity = new QHBoxLayout;
    parity->addWidget(b.make(goods, "id_parit"));
    parity->addWidget(b.make(goods, "opiparit"));
    left->addRow(QStringLiteral("Paritet:"), parity);
    // The memos are bound by their full alias and field name and not through the builder, so they
    // carry no rule and nothing else follows them.
    contracts::addMemo(right, goods, QStringLiteral("Opis koleta"), alias + QStringLiteral(".opikoleta"));
    contracts::addMemo(right, goods, QStringLiteral("Signo:"), alias + QStringLiteral(".signo"));
    contracts::addMemo(right, goods, QStringLiteral("Opis robe:"), alias + QStringLiteral(".opirobe"));
    contracts::addMemo(right, goods, QStringLiteral("Napomena:"), alias + QStringLiteral(".napomena"));
    contracts::addMemo(right, goods, QStringLiteral("Popratni dokumenti:"), alias + QStringLiteral(".popr_dok"));
    // The goods values are kept as typed; the window never totals them into `vrijednost`.
    auto *values = goodsValueGrid(goods, formset, alias + QStringLiteral(".fakvripos"));
    values->setFixedHeight(110);
    values->setMinimumWidth(230);
    right->addRow(QStringLiteral("Vrijednost:"), values);
    pages->addTab(goods, QStringLiteral("Podaci o robi"));
    auto *costs = new QWidget(pages);
    auto *costLayout = new QFormLayout(costs);
    QPointer<ConsolidatedFormset> owner(&formset);
    // The builder keeps its formset private, so the rule holds a pointer of its own for the call.
    // An emptied field passes its blank code on as well, which expandCostScheme has to accept.
    b.add(costLayout, costs, "Schema_obr:", "id_schobr", {}, [owner, b](engine::Array &) {
        if (owner) owner->expandCostScheme(b.value("id_schobr").toText());
        return true;
    });
    costLayout->addRow(costLinesGrid(costs, formset, alias + QStringLiteral(".obracun")));
    pages->addTab(costs, QStringLiteral("Obračun troškova"));
    codelists::taskButtons(window, layout, {{"Spremi", "SAVE"}, {"Odustani", "REVERT"}});
}

} // namespace

// Fills the host's windows in two steps: both lists get a grid and buttons, then both forms are
// built. The host must already hold windows under the four names used here, since each one is used
// without a check.
void buildConsolidatedWindows(forms::DocumentHost &host)
{
    // The cast is unchecked. It holds because registerConsolidatedWindows registers this builder
    // only together with a factory that creates a ConsolidatedFormset.
    auto &formset = static_cast<ConsolidatedFormset &>(host.formset());
    const ConsolidatedProfile &profile = formset.profile();
    for (auto [name, alias, buttons] : {std::tuple{"frmBrowse", profile.headerTable, true}, std::tuple{"frmBrowse1", profile.consignmentTable, true}}) {
        forms::StandardFormWidget &window = *host.window(QString::fromLatin1(name));
        auto *layout = new QVBoxLayout(&window);
        codelists::documentGrid(window, layout, alias, formset);
        if (buttons) codelists::taskButtons(window, layout, {{"Novi", "NEW"}, {"Ispravak", "EDIT"}, {"Brisanje", "DELETE"}, {"Izlaz", "EXIT"}});
    }
    buildHeaderForm(*host.window(QStringLiteral("frmData")), formset);
    buildConsignmentForm(*host.window(QStringLiteral("frmdata1")), formset);
    if (!profile.consignmentListClosable) host.window(QStringLiteral("frmBrowse1"))->setClosable(false);
    for (const char *name : {"frmBrowse", "frmBrowse1"}) host.window(QString::fromLatin1(name))->resize(620, 320);
    host.window(QStringLiteral("frmData"))->resize(760, 480);
    host.window(QStringLiteral("frmdata1"))->resize(760, 520);
}

// Registers both kinds of document with the same builder; all differences between them come from
// the profile. The factory keeps only a pointer, so the profiles have to live as long as the
// registration.
void registerConsolidatedWindows()
{
    for (const ConsolidatedProfile *profile : {&receivedConsolidatedProfile(), &dispatchConsolidatedProfile()})
        forms::registerDocument(profile->name, [profile] { return new ConsolidatedFormset(*profile); }, buildConsolidatedWindows);
}

} // namespace shipments
