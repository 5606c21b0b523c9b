// The windows of a single-consignment formset: the list, and the entry form with its three
// pages and the field rules that keep the position, the control numbers, the parties and their
// snapshots in step.

#include "awbbrowserprofile.h"
#include "awbexportprofile.h"
#include "consignmentpick.h"
#include "consolidatedformset.h"
#include "controlnumber.h"
#include "shipmentgrids.h"
#include "singleconsignmentformset.h"
#include "singledispatchprofile.h"

#include "codelists/documentwidgets.h"
#include "engine/cursor.h"
#include "engine/nadtext.h"
#include "engine/textprocs.h"
#include "forms/boundcontrols.h"
#include "forms/dataentrybox.h"
#include "forms/documenthost.h"
#include "forms/griddelegate.h"
#include "forms/gridmemo.h"
#include "forms/standardformwidget.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTabWidget>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>

namespace shipments {

using engine::Value;

namespace {

/// A data-entry box whose rule runs after its value passed validation, with the record found.
class RuleBox : public forms::DataEntryBox {
public:
    using DataEntryBox::DataEntryBox;
    // Left empty for a box without dependent fields; `wireRules` fills it in once the boxes exist.
    std::function<void(RuleBox &box, engine::Array &result)> rule;
    // Runs the rule with the lookup's `result`, in which the rules here find field names in row 0
    // and the found record in row 1. A box without a rule counts as done, so the answer is true
    // either way.
    bool updateruledobjects(engine::Array &result) override
    {
        if (rule) rule(*this, result);
        return true;
    }
};

/// The entry form's boxes by "alias.field", for the rules that set one another.
struct Boxes {
    // Keyed by the full control source, such as "zbpos_z.pozicija". The guarded pointers turn null
    // when Qt destroys a box, so a rule that runs late finds nothing instead of a dead widget.
    std::map<QString, QPointer<RuleBox>> byField;
    // Kept apart from `byField` because these edits carry no rule. `box` does not find them, so
    // whoever stores a memo field has to refresh its edit itself.
    std::map<QString, QPointer<forms::BoundEditBox>> memos;
    QPointer<forms::xgrdstdmemo> goods;
    QPointer<SingleConsignmentFormset> formset;
    QPointer<QWidget> entry; ///< the entry form the boxes lie on

    // Null both for a field the window leaves out and for a box already destroyed; callers test
    // the pointer before using it.
    RuleBox *box(const QString &source) const
    {
        const auto it = byField.find(source);
        return it == byField.end() ? nullptr : it->second.data();
    }
    engine::Cursor *cursor(const QString &alias) const { return formset ? formset->session().cursor(alias) : nullptr; }
    // Reads the cursor field, not the box. A missing formset or cursor, a cursor at its end and an
    // unknown field all give empty text, so the rules can convert the answer without testing it
    // first.
    Value value(const QString &source) const
    {
        engine::Cursor *c = cursor(source.section(QLatin1Char('.'), 0, 0));
        const std::optional<Value> v = c && !c->eof() ? c->value(source.section(QLatin1Char('.'), 1)) : std::nullopt;
        return v.value_or(Value::text(QString()));
    }
    /// Sets another box from code when its value differs (it is validated, and its rule runs).
    void set(const QString &source, const QString &text) const
    {
        // The comparison is against the stored field and ignores trailing blanks, so a padded "AB
        // " equals "AB" and no rule runs. That is what ends chains of boxes that set one another.
        // A field without a box is left unwritten; `store` is the way to reach those.
        RuleBox *b = box(source);
        if (b && engine::rtrim(value(source).toText()) != engine::rtrim(text)) b->setValue(Value::text(text));
    }
    /// Writes a field directly (a snapshot, a normalised value); the box that shows it, if any,
    /// shows the new value.
    void store(const QString &source, const Value &v) const
    {
        // Goes past validation and past the box's rule, so a rule can store into its own field
        // without starting itself again. It also reaches fields that have no box, such as the
        // `_tx` and `tx_` snapshots.
        engine::Cursor *c = cursor(source.section(QLatin1Char('.'), 0, 0));
        if (!c || c->eof()) return;
        c->replace(source.section(QLatin1Char('.'), 1), v);
        if (RuleBox *b = box(source)) b->refresh();
    }
};

/// The snapshot of the record a lookup returned: every field as a "NAME=value" line; `none`
/// for an emptied field, and for an id the lookup did not find where `none` is given.
QString snapshot(const RuleBox &box, const engine::Array &result, const QString &none)
{
    // An emptied field is tested first, so old lookup rows can't leave a snapshot behind. Fewer
    // than two rows means headings without a record: with `none` as "=" an unknown id gives "=",
    // while with an empty `none` the lookup's array is converted as it came.
    if (box.value().toText().trimmed().isEmpty()) return none;
    if (!none.isEmpty() && result.rows() < 2) return none;
    engine::Array rotated;
    engine::RotateArray(result, rotated);
    return engine::ArrayToNad(rotated);
}

/// Keeps the box table of the rules alive with the entry form.
class RulesHolder : public QObject {
public:
    RulesHolder(QObject *parent, std::shared_ptr<Boxes> boxes) : QObject(parent), boxes_(std::move(boxes)) {}

private:
    // The one strong reference that remains after the windows are built. The rules and
    // `applyNewDefaults` hold weak ones, so without this object they would find the table gone and
    // silently do nothing.
    std::shared_ptr<Boxes> boxes_;
};

// Makes the bound controls of one page and enters them in the shared `Boxes`. There is one builder
// per page but a single table, which lets a rule on the transport page reach a box on the goods
// page.
class EntryBuilder {
public:
    EntryBuilder(std::shared_ptr<Boxes> boxes, QWidget *page, const ConsignmentProfile &profile)
        : boxes_(std::move(boxes)), page_(page), profile_(profile)
    {
    }

    /// A captioned box, or nothing where the window leaves the field out.
    RuleBox *box(QFormLayout *form, const char *caption, const QString &source, const QString &mask = {}, int chars = 0)
    {
        auto *b = make(source, mask, chars);
        if (b) form->addRow(profile_.captionOf(source, QString::fromUtf8(caption)), b);
        return b;
    }
    /// A box without its caption; null where the window leaves the field out.
    RuleBox *make(const QString &source, const QString &mask = {}, int chars = 0)
    {
        // Leaving a field out also removes its rule and stops other rules from setting it through
        // `set`, since both look it up in `byField`.
        if (!profile_.shows(source)) return nullptr;
        auto *b = new RuleBox(page_);
        b->setObjectName(source.section(QLatin1Char('.'), 1));
        b->setControlSource(source);
        b->init();
        b->lnegativerefused = refusesNegative(source);
        // A mask from the profile takes precedence over the one the page passes in.
        const QString entryMask = profile_.masks.count(source) ? profile_.masks.at(source) : mask;
        if (!entryMask.isEmpty()) b->setEntryMask(entryMask);
        // The width is that of `chars` letters W plus 12 pixels for the frame; with 0 the box
        // keeps its own width.
        if (chars > 0) b->setFixedWidth(b->fontMetrics().horizontalAdvance(QString(chars, QLatin1Char('W'))) + 12);
        // Has to happen before `wireRules` runs, because that attaches rules to boxes it finds
        // here and skips the others.
        boxes_->byField[source] = b;
        return b;
    }
    forms::BoundEditBox *memo(QFormLayout *form, const char *caption, const QString &source)
    {
        if (!profile_.shows(source)) return nullptr;
        auto *e = new forms::BoundEditBox(page_);
        e->setObjectName(source.section(QLatin1Char('.'), 1));
        e->setControlSource(source);
        // Three text lines high, plus 12 pixels for the frame.
        e->setFixedHeight(e->fontMetrics().lineSpacing() * 3 + 12);
        form->addRow(profile_.captionOf(source, QString::fromUtf8(caption)), e);
        e->init();
        boxes_->memos[source] = e;
        return e;
    }
    const ConsignmentProfile &profile() const { return profile_; }
    Boxes &boxes() const { return *boxes_; }

private:
    std::shared_ptr<Boxes> boxes_;
    QWidget *page_;
    const ConsignmentProfile &profile_;
};

/// Adds the widget when there is one.
void addTo(QBoxLayout *layout, QWidget *widget)
{
    // `make` returns null for a field the window leaves out, and a Qt layout takes no null widget.
    if (widget) layout->addWidget(widget);
}

// Lays out the fields of the transport row `zbpos_z` in two columns. The boxes are only made here;
// `wireRules` later links position, forwarder, offices, dates and control numbers.
void buildTransportPage(QWidget *page, EntryBuilder &b)
{
    const auto z = [](const char *f) { return QStringLiteral("zbpos_z.") + QString::fromLatin1(f); };
    auto *layout = new QGridLayout(page);
    auto *left = new QFormLayout;
    auto *right = new QFormLayout;
    layout->addLayout(left, 0, 0);
    layout->addLayout(right, 0, 1);
    const QString money = QStringLiteral("99,999,999.99");
    b.box(left, "Pozicija:", z("pozicija"), {}, 20);
    // Dates hold ten characters: a box of their width, not the column's whole.
    b.box(left, "Datum izrade:", z("datum_izrade"), {}, 8);
    b.box(left, "Prijevoznik:", z("prev_id"), {}, 24);
    b.box(left, "Gran. šped.:", z("grsped_id"), {}, 24);
    b.box(left, "ID ino špedicije:", z("inosped_id"), {}, 24);
    b.box(left, "Ino pozicija:", z("inosped_pozicija"), {}, 20);
    b.box(left, "Vrsta vozila:", z("vozilo_vrsta_id"), {}, 2);
    auto *reg = new QHBoxLayout;
    addTo(reg, b.make(z("vozilo_regbr"), {}, 10));
    addTo(reg, b.make(z("vozilo_regbr_prik"), {}, 10));
    left->addRow(b.profile().captionOf(z("vozilo_regbr"), QStringLiteral("Reg. br.:")), reg);

    // The counts: declared, arrived and warehouse columns by consignments, packages and gross;
    // a column the window leaves out goes with its heading.
    auto *counts = new QGridLayout;
    const char *heads[] = {"Prijavljeno", "Pristiglo", "Skladište"};
    const char *rows[] = {"Pošiljki", "Koleta", "Brutto"};
    // Rows are the measures and columns the stages, as in `rows` and `heads`. The null entry marks
    // that the warehouse column has no count of consignments.
    const char *fields[3][3] = {{"prijavljeno_posiljki", "pristiglo_posiljki", nullptr},
                                {"prijavljeno_koleta", "pristiglo_koleta", "sklbrkol"},
                                {"prijavljeno_brutto", "pristiglo_brutto", "sklbrutto"}};
    for (int r = 0; r < 3; ++r) counts->addWidget(new QLabel(QString::fromUtf8(rows[r]), page), r + 1, 0);
    // `c` walks the possible columns while `shown` counts those that got a box, so the grid closes
    // up. If the window leaves out "Prijavljeno", `shown` is still 0 when "Pristiglo" comes, and
    // its boxes and heading land in grid column 1 instead of 2.
    for (int c = 0, shown = 0; c < 3; ++c) {
        bool any = false;
        // The third row is a weight and takes the mask with two decimals; the two rows above are
        // counts of up to six digits.
        for (int r = 0; r < 3; ++r)
            if (fields[r][c])
                if (RuleBox *box = b.make(z(fields[r][c]), r == 2 ? money : QStringLiteral("999999"), 12)) {
                    counts->addWidget(box, r + 1, shown + 1);
                    any = true;
                }
        const QString head = QString::fromUtf8(heads[c]);
        // `++shown` gives the heading the same column that `shown + 1` gave its boxes. The caption
        // key is the lower-cased heading, for instance "group.pristiglo", so changing a text in
        // `heads` also changes the key that profiles use.
        if (any) counts->addWidget(new QLabel(b.profile().captionOf(QStringLiteral("group.") + head.toLower(), head), page), 0, ++shown);
    }
    left->addRow(counts);

    b.box(right, "Granična CI:", z("ci_granica_id"), {}, 5);
    // Groups of 5, 3, 6 and 4 characters with three slashes make 21, which is also the width
    // passed for the box.
    b.box(right, "Broj prijave", z("ci_gr_kontbr"), QStringLiteral("XXXXX/XXX/XXXXXX/XXXX"), 21);
    b.box(right, "Datum prelaska", z("ci_gr_datum"), {}, 8);
    b.box(right, "CI prijave", z("ci_prijave_id"), {}, 5);
    b.box(right, "Broj prijave", z("ci_pr_kontbr"), QStringLiteral("XXXXX/XXX/XXXXXX/XXXX"), 21);
    b.box(right, "Datum prijave", z("ci_pr_datum"), {}, 8);
    auto *transit = new QHBoxLayout;
    addTo(transit, b.make(z("vrsta_provoznog_dokumenta"), {}, 4));
    addTo(transit, b.make(z("oznaka_provoznog_dokumenta"), {}, 16));
    right->addRow(QStringLiteral("Provozni dokument"), transit);
    layout->setRowStretch(1, 1);
}

void buildGoodsPage(QWidget *page, EntryBuilder &b, SingleConsignmentFormset &formset)
{
    const auto p = [](const char *f) { return QStringLiteral("pojpos_z.") + QString::fromLatin1(f); };
    const QString money = QStringLiteral("99,999,999.99");
    auto *layout = new QGridLayout(page);
    auto *left = new QFormLayout;
    auto *right = new QFormLayout;
    layout->addLayout(left, 0, 0);
    layout->addLayout(right, 0, 1);
    b.box(left, "Uvoznik:", p("id_uvoz"), {}, 24);
    b.box(left, "Korisnik:", p("id_koris"), {}, 24);
    b.box(left, "Otpremnik:", p("id_otpr"), {}, 24);
    b.box(left, "Pošiljatelj:", p("id_posilj"), {}, 24);
    b.box(left, "Inootpremnik:", p("id_inootpr"), {}, 24);
    auto *parity = new QHBoxLayout;
    addTo(parity, b.make(p("id_parit"), {}, 3));
    addTo(parity, b.make(p("opiparit"), {}, 20));
    left->addRow(QStringLiteral("Paritet:"), parity);
    b.box(left, "CI carinjenja", p("id_ci_carin"), {}, 5);

    // `brutto` decides for the whole block. The four boxes go into the grid without the null test
    // of `addTo`, so a profile that shows `brutto` is expected to show `brkoleta`, `sklbrkol` and
    // `sklbrutto` as well.
    if (b.profile().shows(p("brutto"))) {
        auto *weights = new QGridLayout;
        weights->addWidget(new QLabel(QStringLiteral("Pristiglo"), page), 0, 1);
        weights->addWidget(new QLabel(QStringLiteral("Istovariti"), page), 0, 2);
        weights->addWidget(new QLabel(QStringLiteral("Kolete:"), page), 1, 0);
        weights->addWidget(b.make(p("brkoleta"), QStringLiteral("99999"), 12), 1, 1);
        weights->addWidget(b.make(p("sklbrkol"), QStringLiteral("99999"), 12), 1, 2);
        weights->addWidget(new QLabel(QStringLiteral("Brutto:"), page), 2, 0);
        weights->addWidget(b.make(p("brutto"), money, 12), 2, 1);
        weights->addWidget(b.make(p("sklbrutto"), money, 12), 2, 2);
        left->addRow(weights);
    }
    b.box(left, "Obr. kg.:", p("obr_kg"), money, 12);
    b.box(left, "Lade (m):", p("lade_m"), money, 12);
    b.box(left, "Volumen :", p("volumen"), money, 12);
    if (b.profile().shows(p("adr"))) {
        // The check box is not entered in `Boxes`, so no rule can set it by its source.
        auto *adr = new forms::BoundCheckBox(page);
        adr->setObjectName(QStringLiteral("adr"));
        adr->setText(QStringLiteral("ADR"));
        adr->setControlSource(p("adr"));
        left->addRow(QString(), adr);
        adr->init();
    }

    // These go through `memo` and thus into `Boxes::memos`, where `copyFromPicked` finds the edits
    // it has to refresh.
    for (auto [caption, field] : {std::pair{"Opis robe:", "opirobe"}, std::pair{"Opis koleta", "opikoleta"}, std::pair{"Signo:", "signo"},
                                  std::pair{"Popratni dokumenti:", "popr_dok"}, std::pair{"Napomena:", "napomena"}})
        b.memo(right, caption, p(field));
    auto *goods = goodsValueGrid(page, formset, p("fakvripos"));
    goods->setFixedHeight(110);
    // Remembered because the grid is no `RuleBox`: after a picked consignment's goods value is
    // stored, the grid must be told to read it.
    b.boxes().goods = goods;
    right->addRow(QStringLiteral("Vrijednost:"), goods);
}

// The scheme box and the cost list belong together: the rule of `id_schobr` has the formset expand
// the chosen scheme into the list shown below it.
void buildCostPage(QWidget *page, EntryBuilder &b, SingleConsignmentFormset &formset)
{
    auto *layout = new QFormLayout(page);
    b.box(layout, "Shema obračuna:", QStringLiteral("pojpos_z.id_schobr"), {}, 20);
    auto *costs = costLinesGrid(page, formset, QStringLiteral("pojpos_z.obracun"));
    layout->addRow(costs);
}

/// A consignment id whose lookup returned a stored consignment: the fields of that row, in its
/// order, set the boxes of its parties, terms, customs office and goods texts as if typed (their
/// rules run), and its goods value fills the goods-value grid. Weights, chargeable weight,
/// loading metres and the scheme are not copied: the save takes the figures from the header.
void copyFromPicked(const Boxes &boxes, const engine::Array &result)
{
    // With headings alone there is no stored consignment, and what was typed so far stays.
    if (result.rows() < 2) return;
    // "ID_PARIT" and "PARIT" both lead to `id_parit`, since a lookup may name the column either
    // way; if both are present, the later column wins.
    static const std::pair<const char *, const char *> targets[] = {
        {"ID_UVOZ", "id_uvoz"},     {"ID_KORIS", "id_koris"},   {"ID_OTPR", "id_otpr"},     {"ID_POSILJ", "id_posilj"},
        {"ID_INOOTPR", "id_inootpr"}, {"ID_PARIT", "id_parit"}, {"PARIT", "id_parit"},      {"OPIPARIT", "opiparit"},
        {"SIGNO", "signo"},         {"NAPOMENA", "napomena"},   {"OPIROBE", "opirobe"},     {"OPIKOLETA", "opikoleta"},
        {"POPR_DOK", "popr_dok"},   {"ID_CI_CARIN", "id_ci_carin"}, {"FAKVRIPOS", "fakvripos"}};
    // Column order matters because rules run in between. Where the importer fills the parties,
    // `ID_UVOZ` first sets `id_koris` to the importer, and an `ID_KORIS` column further on then
    // puts the picked consignment's own consignee in place.
    for (int col = 0; col < result.cols(); ++col) {
        const QString name = result.at(0, col).toText().trimmed().toUpper();
        const auto it = std::find_if(std::begin(targets), std::end(targets),
                                     [&](const auto &t) { return name == QLatin1String(t.first); });
        if (it == std::end(targets)) continue;
        const QString source = QStringLiteral("pojpos_z.") + QString::fromLatin1(it->second);
        const Value value = result.at(1, col);
        // Tested before the memos and boxes because the goods value is shown by a grid that
        // neither table holds. The field is stored first, then the same text is handed to the
        // grid.
        if (source == QLatin1String("pojpos_z.fakvripos")) {
            boxes.store(source, Value::memo(value.toText()));
            if (boxes.goods) {
                boxes.goods->readmemodata(Value::text(value.toText()));
                boxes.goods->refresh();
            }
        } else if (const auto memo = boxes.memos.find(source); memo != boxes.memos.end()) {
            boxes.store(source, Value::memo(value.toText()));
            // `store` refreshes only what `box` finds, and memo edits are not among those.
            if (memo->second) memo->second->refresh();
        } else {
            // Going through `set` validates the code and runs its rule, so a party's snapshot is
            // taken along with its id. A field without a box stays as it is.
            boxes.set(source, value.toText());
        }
    }
}

/// The rules of the entry form's fields (they run after a value passed validation).
void wireRules(const std::shared_ptr<Boxes> &boxes, const ConsignmentProfile &profile)
{
    // A field the window leaves out is passed over. A box holds one rule, so a second call for the
    // same source replaces the first.
    const auto rule = [&](const char *source, std::function<void(RuleBox &, engine::Array &)> f) {
        if (RuleBox *b = boxes->box(QString::fromLatin1(source))) b->rule = std::move(f);
    };
    std::weak_ptr<Boxes> weak = boxes;
    const QString none = profile.emptySnapshot;
    // Makes the rule for a party that needs nothing but its snapshot: the looked-up record goes as
    // text into `field`, usually one without a box, hence `store`.
    const auto snapshotInto = [weak, none](const char *field) {
        return [weak, none, field = QString::fromLatin1(field)](RuleBox &box, engine::Array &result) {
            if (auto b = weak.lock()) b->store(field, Value::memo(snapshot(box, result, none)));
        };
    };
    const QString idSource = profile.idSource;
    // The consignment's id box repeats the position. A position changed by the forwarder rule
    // below arrives here too, because `set` runs this rule.
    rule("zbpos_z.pozicija", [weak, idSource](RuleBox &box, engine::Array &) {
        if (auto b = weak.lock()) b->set(idSource, box.value().toText());
    });
    const int prefix = profile.forwarderPrefixLength;
    rule("zbpos_z.inosped_id", [weak, prefix, none](RuleBox &box, engine::Array &result) {
        auto b = weak.lock();
        if (!b) return;
        const QString position = b->value(QStringLiteral("zbpos_z.pozicija")).toText();
        const QString id = box.value().toText();
        const QString moved = positionWithForwarder(position, id, prefix);
        // Only the first `prefix` characters are compared, with the old position padded to that
        // length. With a prefix of 3, a position "AB" counts as "AB ", so the box is set only when
        // the forwarder really changes the prefix. A prefix of 0 compares two empty texts and
        // never moves the position.
        if (moved.left(prefix) != position.leftJustified(prefix, QLatin1Char(' ')).left(prefix)) b->set(QStringLiteral("zbpos_z.pozicija"), moved);
        b->store(QStringLiteral("zbpos_z.inosped_tx"), Value::memo(snapshot(box, result, none)));
    });
    rule("zbpos_z.prev_id", snapshotInto("zbpos_z.prev_tx"));
    rule("zbpos_z.grsped_id", snapshotInto("zbpos_z.grsped_tx"));
    // The declaration's office, number and date follow the border's in windows that say so.
    const bool follows = profile.declarationFollowsBorder;
    const QString declOffice = QStringLiteral("zbpos_z.ci_prijave_id"), declDate = QStringLiteral("zbpos_z.ci_pr_datum"),
                  declNumber = QStringLiteral("zbpos_z.ci_pr_kontbr");
    // Two passes, one for the border's three fields and one for the declaration's. `border` can be
    // true only in the first, so changes flow from border to declaration and not back.
    for (auto [office, date, number] : {std::tuple{"zbpos_z.ci_granica_id", "zbpos_z.ci_gr_datum", "zbpos_z.ci_gr_kontbr"},
                                        std::tuple{"zbpos_z.ci_prijave_id", "zbpos_z.ci_pr_datum", "zbpos_z.ci_pr_kontbr"}}) {
        const QString n = QString::fromLatin1(number);
        const bool border = follows && n != declNumber;
        // Captured by value: `n`, `border` and the source names are locals that are gone when the
        // user types.
        rule(office, [=](RuleBox &box, engine::Array &) {
            auto b = weak.lock();
            if (!b) return;
            const QString code = box.value().toText();
            // The new number goes through its own box, so the number rule below runs as well,
            // normalises it and, for the border, passes it on.
            b->set(n, controlNumberWithOffice(b->value(n).toText(), code));
            if (!border) return;
            b->set(declOffice, code);
            // Setting the office above already updates this number through the declaration's own
            // rule, but not if the office was equal beforehand or has no box. When the number is
            // already right, `set` does nothing.
            b->set(declNumber, controlNumberWithOffice(b->value(declNumber).toText(), code));
        });
        rule(date, [=](RuleBox &box, engine::Array &) {
            auto b = weak.lock();
            if (!b) return;
            const QDate day = box.value().toDate();
            b->set(n, controlNumberWithYear(b->value(n).toText(), day));
            if (!border) return;
            // Compared and passed as dates, since `set` works on text. The box is set only on a
            // real difference, which then runs the declaration's own date rule.
            if (RuleBox *d = b->box(declDate); d && b->value(declDate).toDate() != day) d->setValue(Value::date(day));
            b->set(declNumber, controlNumberWithYear(b->value(declNumber).toText(), day));
        });
        rule(number, [=](RuleBox &, engine::Array &) {
            auto b = weak.lock();
            if (!b) return;
            const QString normal = normalisedControlNumber(b->value(n).toText());
            // Stored directly because `set` would validate the box again and start this same rule
            // from within itself.
            if (normal != b->value(n).toText()) b->store(n, Value::text(normal));
            // Comes after the normalising, so the declaration receives the finished form. In the
            // declaration's pass `border` is false, and the chain ends there.
            if (border) b->set(declNumber, normal);
        });
    }
    const bool fills = profile.importerFillsParties, takesForwarder = profile.importerFillsForwarder;
    rule("pojpos_z.id_uvoz", [weak, fills, takesForwarder, none](RuleBox &box, engine::Array &result) {
        auto b = weak.lock();
        if (!b) return;
        b->store(QStringLiteral("pojpos_z.tx_uvoz"), Value::memo(snapshot(box, result, none)));
        if (!fills) return;
        // The importer's id replaces whatever consignee stood there, and the consignee's own rule
        // then takes its snapshot.
        b->set(QStringLiteral("pojpos_z.id_koris"), box.value().toText());
        if (!takesForwarder) return;
        // No value means the lookup has no such field, and the forwarder is left alone. A blank
        // one is passed on and empties the box.
        if (const std::optional<Value> forwarder = forms::lookupResultValue(result, QStringLiteral("ID_OTPR"))) {
            RuleBox *otpr = b->box(QStringLiteral("pojpos_z.id_otpr"));
            // Uses `setValue` directly, so validation and the snapshot rule run even when the id
            // is the same as before.
            if (otpr) otpr->setValue(Value::text(forwarder->toText()));
        }
    });
    rule("pojpos_z.id_koris", snapshotInto("pojpos_z.tx_koris"));
    rule("pojpos_z.id_otpr", snapshotInto("pojpos_z.tx_otpr"));
    rule("pojpos_z.id_posilj", snapshotInto("pojpos_z.tx_posilj"));
    if (profile.copiesFromPicked)
        rule("pojpos_z.id_pojpos", [weak](RuleBox &, engine::Array &result) {
            if (auto b = weak.lock()) copyFromPicked(*b, result);
        });
    // Assigned after the rule above, so with both switches on this one replaces it. The work is
    // done by `applyPickedConsignment`, which needs the entry form and the formset still alive.
    if (profile.picksConsignment)
        rule("pojpos_z.id_pojpos", [weak](RuleBox &, engine::Array &result) {
            if (auto b = weak.lock(); b && b->entry && b->formset) applyPickedConsignment(*b->entry, *b->formset, result);
        });
    // Runs on each validated entry, an emptied one included, and replaces the cost list from the
    // consignment as it stands. No field rule repeats this when a weight changes afterwards.
    rule("pojpos_z.id_schobr", [weak](RuleBox &box, engine::Array &) {
        if (auto b = weak.lock(); b && b->formset) b->formset->expandCostScheme(box.value().toText());
    });
}

} // namespace

void buildSingleConsignmentWindows(forms::DocumentHost &host)
{
    // The cast is unchecked. It holds because `registerShipmentWindows` pairs this builder with a
    // factory that makes a `SingleConsignmentFormset`.
    auto &formset = static_cast<SingleConsignmentFormset &>(host.formset());
    forms::StandardFormWidget &list = *host.window(QStringLiteral("frmBrowse"));
    auto *listLayout = new QVBoxLayout(&list);
    codelists::documentGrid(list, listLayout, QStringLiteral("pojpos_z"), formset);
    if (formset.profile().addsAndDeletes)
        codelists::taskButtons(list, listLayout, {{"Novi", "NEW"}, {"Ispravak", "EDIT"}, {"Brisanje", "DELETE"}, {"Izlaz", "EXIT"}});
    else
        codelists::taskButtons(list, listLayout, {{"Ispravak", "EDIT"}, {"Izlaz", "EXIT"}});
    list.resize(900, 420);

    forms::StandardFormWidget &entry = *host.window(QStringLiteral("frmData"));
    auto boxes = std::make_shared<Boxes>();
    boxes->formset = &formset;
    boxes->entry = &entry;
    auto *layout = new QVBoxLayout(&entry);
    auto *top = new QFormLayout;
    layout->addLayout(top);
    const ConsignmentProfile &profile = formset.profile();
    EntryBuilder topBuilder(boxes, &entry, profile);
    topBuilder.box(top, "Id pošiljke:", formset.profile().idSource, {}, 20);
    auto *pages = new QTabWidget(&entry);
    pages->setObjectName(QStringLiteral("pages"));
    layout->addWidget(pages);
    auto *transport = new QWidget(pages);
    auto *goods = new QWidget(pages);
    auto *costs = new QWidget(pages);
    // All builders share `boxes`. The three pages must be built before `wireRules`, or the rules
    // would find no boxes to attach to.
    EntryBuilder tb(boxes, transport, profile), gb(boxes, goods, profile), cb(boxes, costs, profile);
    buildTransportPage(transport, tb);
    buildGoodsPage(goods, gb, formset);
    buildCostPage(costs, cb, formset);
    pages->addTab(transport, QStringLiteral("Podaci o prijevozu"));
    pages->addTab(goods, QStringLiteral("Roba"));
    pages->addTab(costs, QStringLiteral("Obračun"));
    codelists::taskButtons(entry, layout, {{"Spremi", "SAVE"}, {"Odustani", "REVERT"}});
    wireRules(boxes, profile);
    // A new consignment's defaults go through their boxes: validated (an unknown code turns
    // red and stops the save) and with their rules.
    std::weak_ptr<Boxes> weak = boxes;
    // `profile` is captured by reference and is used long after this function returns, which the
    // formset's own reference to the profile relies on too.
    formset.applyNewDefaults = [weak, &profile] {
        auto b = weak.lock();
        if (!b) return;
        // `setValue` is called without comparing first, so a default's rule runs even if the field
        // already holds that value.
        for (const auto &[source, value] : profile.newDefaults)
            if (RuleBox *box = b->box(source)) box->setValue(Value::text(value));
    };
    new RulesHolder(&entry, boxes); // the rules live as long as the form whose boxes run them
    entry.resize(900, 560);
}

void registerShipmentWindows()
{
    // The factories keep these pointers after the call, so each profile function has to return an
    // object that lives on, as the static in `singleDispatchProfile` does.
    for (const ConsignmentProfile *profile : {&receivedSingleProfile(), &consignmentsProfile(), &airWaybillImportProfile(),
                                              &airWaybillExportProfile(), &airWaybillBrowserProfile(), &singleDispatchProfile()})
        forms::registerDocument(profile->name, [profile] { return new SingleConsignmentFormset(*profile); },
                                buildSingleConsignmentWindows);
    registerConsolidatedWindows();
}

} // namespace shipments
