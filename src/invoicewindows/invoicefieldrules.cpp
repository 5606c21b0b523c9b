/*
 * Works out what follows from a value accepted in a box of an invoice window and writes it into
 * the header or line row. headerRules maps header fields to rules and ruleBox puts a rule behind a
 * box; lineBox does the same for runLineRule, which copies the line into a struct, lets
 * invoicing::LineRules work on it and stores the fields that changed. pickConsignment fills a
 * header from one lookup record. Values go out through Rules::type, which sets off the target
 * field's own rule, or through Rules::store, which does not, so that choice decides how far a
 * change spreads.
 */
#include "invoicefieldrules.h"

#include "base/entryrefusal.h"
#include "base/notices.h"
#include "forms/boundcontrols.h"
#include "forms/gridmemo.h"
#include "invoicing/goodsvalue.h"
#include "invoicing/headerrules.h"
#include "invoicing/linerules.h"
#include "invoicing/worklist.h"
#include "shipments/controlnumber.h"

namespace invoicewindows {

using engine::Value;

namespace {

const QString &kHeader = kHeaderAlias;
const QString &kLines = kLinesAlias;
const QString &kGoods = kGoodsAlias;

/// Whether a lookup result names a record.
bool found(const engine::Array &result)
{
    // Row 0 holds the column names and row 1 the record, so fewer than two rows means nothing was
    // found. A record whose cells are all blank counts as not found too.
    for (int c = 0; result.rows() >= 2 && c < result.cols(); ++c)
        if (!result.at(1, c).toText().trimmed().isEmpty()) return true;
    return false;
}

// Turns the first record of a lookup into a map keyed by trimmed upper-case column name, so "
// ino_txt" is found as INO_TXT. Nothing found gives an empty map, and of two columns with the same
// name the later one stays.
invoicing::CodeRecord recordOf(const engine::Array &result)
{
    invoicing::CodeRecord record;
    if (!found(result)) return record;
    for (int c = 0; c < result.cols(); ++c) record[result.at(0, c).toText().trimmed().toUpper()] = result.at(1, c);
    return record;
}

// Makes a rule that stores the text built from the lookup result in `field`. There is no test for
// an empty result, so a lookup that found nothing still overwrites the old snapshot.
HeaderRule snapshotInto(const char *field)
{
    return [field = QString::fromLatin1(field)](const Rules &r, InvoiceBox &, engine::Array &result) {
        r.storeHeader(field, Value::memo(contracts::nadOfResult(result)));
        return true;
    };
}

// The caller must have ruled out a missing row. Texts lose their trailing blanks but keep leading
// ones, and a field the cursor does not give reads as an empty value or as 0.
invoicing::LineFields readLine(const engine::Cursor &c)
{
    const auto t = [&](const char *f) { return engine::rtrim(c.value(QString::fromLatin1(f)).value_or(Value()).toText()); };
    const auto n = [&](const char *f) { return c.value(QString::fromLatin1(f)).value_or(Value::number(0)).toNumber(); };
    invoicing::LineFields l;
    l.sifra = t("sifra");
    l.tekst = t("tekst");
    l.tekst_dom = t("tekst_dom");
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

// The way back from readLine, with the value type and the two decimals the row gets. A field that
// LineRules may report as changed needs an entry here: an unknown name yields an empty Value,
// which runLineRule would then store over the field's content.
Value fieldValue(const invoicing::LineFields &l, const QString &field)
{
    const std::map<QString, Value> values{
        {QStringLiteral("tekst"), Value::text(l.tekst)},         {QStringLiteral("tekst_dom"), Value::text(l.tekst_dom)},
        {QStringLiteral("por_tar"), Value::text(l.por_tar)},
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

// Collects the header data that pricing needs into a copy, so the price function in runLineRule
// does not read the cursor again. The texts are trimmed on the right, except `tx_posilj`, which is
// passed as stored.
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

// Runs the chain for one accepted line field. It returns true on each path, so it does not refuse
// the value; without a current line it does nothing.
bool runLineRule(const Rules &r, LineEntry entry, engine::Array &result)
{
    engine::Cursor *lines = r.cursor(kLines);
    if (!lines || lines->eof()) return true;
    invoicing::LineFields fields = readLine(*lines);
    const invoicing::PriceHeader header = priceHeader(r);
    // The results are read from `fields` further down, so LineRules has to work on this very
    // object and not on a copy.
    invoicing::LineRules rules(fields, [header](const invoicing::PriceLine &line) { return invoicing::linePrice(header, line); });
    if ((r.formset() && r.formset()->profile().foreignCurrency)) {
        rules.foreignTexts = true;
        rules.keepDomesticText = r.formset()->profile().keepsDomesticText;
        rules.language = engine::rtrim(r.value(kHeader, QStringLiteral("lang_id")).toText());
    }
    // Tells the chain which amounts have typing that has not reached the row yet; for those,
    // `fields` still holds the older figure. This has to be gathered before the stores below
    // refresh the boxes.
    for (const char *f : {"iznbp", "iznpor", "iznos"})
        if (r.pending("frmdata1", QString::fromLatin1(f))) rules.pending.insert(QString::fromLatin1(f));
    switch (entry) {
    case LineEntry::Service: {
        invoicing::CodeRecord record = recordOf(result);
        // A lookup that hands back only some columns leaves out the foreign texts: read them.
        if (rules.foreignTexts && !record.empty() && !record.count(QStringLiteral("INO_TXT"))) {
            const invoicing::CodeRecord stored = invoicing::serviceRecord(fields.sifra);
            if (const auto it = stored.find(QStringLiteral("INO_TXT")); it != stored.end()) record.insert(*it);
        }
        rules.service(record);
        break;
    }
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
    // Stored straight into the row: going through the boxes' own rules would start the chain again
    // for each field it changed.
    for (const QString &field : rules.changed()) r.store("frmdata1", kLines, field, fieldValue(fields, field));
    // Whether price and quantity can be typed depends on the unit, so both boxes are set again
    // when the user entered the unit and also when another step, such as a service, changed it.
    if (entry == LineEntry::Unit || rules.changed().contains(QStringLiteral("sif_mje_t")))
        for (const char *f : {"cijena", "kolicina"})
            if (forms::DataEntryBox *b = r.box("frmdata1", QString::fromLatin1(f))) b->setEnabled(rules.priceEnabled());
    // Told last, so the row already holds the new values when the user reads the notice.
    for (const QString &text : rules.notices()) base::showMessage(text, false);
    return true;
}

} // namespace

// Prefers a reason worked out from the field's definition. When the cursor has no such field, or
// no reason comes back, the message falls back to the field name in capitals and the engine's
// error.
void tellStoreRefused(const engine::Cursor &cursor, const QString &field, const Value &v, const QString &error)
{
    const int f = cursor.fieldIndex(field);
    QString why;
    if (f >= 0) {
        const engine::FieldDef &def = cursor.fields()[std::size_t(f)];
        // The number as the user reads it: decimal comma, the field's decimals.
        const QString shown = v.isNumber() ? engine::numberText(v.toNumber(), def.type == engine::Type::Numeric ? def.decimals : 0)
                                           : engine::valueText(v);
        why = base::entryRefusal(def, shown, v);
    }
    base::showMessage(why.isEmpty() ? QStringLiteral("%1: %2").arg(field.toUpper(), error) : why, false);
}

InvoiceBox *ruleBox(const std::shared_ptr<Rules> &rules, HeaderRule rule, QWidget *parent)
{
    // The box holds its rules weakly and so does not keep them alive. Once they or the formset are
    // gone, or when no rule was given, the value is simply accepted.
    std::weak_ptr<Rules> weak = rules;
    return new InvoiceBox(
        [weak, rule](InvoiceBox &box, engine::Array &result) {
            auto r = weak.lock();
            return rule && r && r->formset() ? rule(*r, box, result) : true;
        },
        parent);
}

/// The header's due date, term and paid amount, its currency codes and the customs control number.
std::map<QString, HeaderRule> headerRules()
{
    std::map<QString, HeaderRule> rules;
    rules[QStringLiteral("id_kupca")] = snapshotInto("tx_kupca");
    // Both codes are written even when the lookup lacks the column, as empty text, so that no code
    // of the previous currency stays beside the new one.
    rules[QStringLiteral("cid_val")] = [](const Rules &r, InvoiceBox &, engine::Array &result) {
        const auto sifra = forms::lookupResultValue(result, QStringLiteral("SIFRA"));
        const auto kozn = forms::lookupResultValue(result, QStringLiteral("KOZN"));
        r.storeHeader(QStringLiteral("nid_val"), Value::text(sifra ? sifra->toText().trimmed() : QString()));
        r.storeHeader(QStringLiteral("kid_val"), Value::text(kozn ? kozn->toText().trimmed() : QString()));
        return true;
    };
    // Shared by the supply date and the term. A due date still being typed is left alone,
    // otherwise the derived date would replace the user's entry.
    const auto moveDue = [](const Rules &r, InvoiceBox &, engine::Array &) {
        if (r.pending("frmData", QStringLiteral("datum_val"))) return true;
        const QDate dvo = r.value(kHeader, QStringLiteral("datum_dvo")).toDate();
        // The fraction is cut off: a term of 14.9 counts as 14 days.
        const int term = int(r.value(kHeader, QStringLiteral("rok_plac")).toNumber());
        // Stored and not typed, because the rule of `datum_val` works the term out again from the
        // due date and the two would set each other off.
        if (dvo.isValid()) r.storeHeader(QStringLiteral("datum_val"), Value::date(invoicing::dueDate(dvo, term)));
        return true;
    };
    rules[QStringLiteral("datum_dvo")] = moveDue;
    rules[QStringLiteral("rok_plac")] = moveDue;
    // The reverse of moveDue: the term follows from the two dates, unless a term is waiting in its
    // own box. Either date missing leaves the term as it was.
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
        // A text is put in only where the memo is blank, so payments already described there
        // survive a change of the paid amount.
        if (payments.trimmed().isEmpty()) {
            const InvoiceFormset *formset = r.formset();
            const QString text = (formset && formset->profile().foreignCurrency && formset->profile().advanceTextByLanguage)
                                     ? invoicing::paymentsText(payments, r.value(kHeader, QStringLiteral("lang_id")).toText())
                                     : invoicing::paymentsText(payments);
            r.storeHeader(QStringLiteral("uplate"), Value::memo(text));
            // store() refreshes a DataEntryBox only; the memo sits in a BoundEditBox, which is
            // looked up by name and refreshed here.
            if (QWidget *w = r.window("frmData"))
                if (auto *memo = w->findChild<forms::BoundEditBox *>(QStringLiteral("uplate"))) memo->refresh();
        }
        return true;
    };
    // The importer also becomes `id_koris` when that field is blank and the importer is not. It is
    // typed, not stored, so that the rule of `id_koris` runs and fills `tx_koris` as well.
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
        // Typed only when the number really changes; the rule registered for the number below then
        // normalises it.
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
        // Stored, since typing it would run this same rule again from within itself.
        if (normal != now) r.storeHeader(number, Value::text(normal));
        return true;
    };
    return rules;
}

// Keeps the header's memo and the goods rows in step. InvoiceFormset::beforesave writes the memo
// anew from those rows, so without the refill a save would bring back the earlier goods values.
// The grids are refreshed last, once the rows are in place.
void takeGoodsValues(const Rules &r, const QString &memo)
{
    r.storeHeader(QStringLiteral("fakvripos"), Value::memo(memo));
    if (engine::Cursor *goods = r.cursor(kGoods)) invoicing::refillGoodsValues(*goods, memo);
    if (QWidget *w = r.window("frmData"))
        for (forms::xgrdstdmemo *grid : w->findChildren<forms::xgrdstdmemo *>()) grid->refresh();
}

// Copies field by field in list order, which matters because a typed field can run a rule that
// fills others. With nothing found, or the formset gone, the id is accepted and nothing is copied.
bool pickConsignment(const Rules &r, InvoiceBox &, engine::Array &result)
{
    InvoiceFormset *formset = r.formset();
    if (!found(result) || !formset) return true;
    engine::PropertyBag record;
    // The keys are lower case here, unlike in recordOf; this bag is what WorkList::build receives.
    for (int c = 0; c < result.cols(); ++c) record.set(result.at(0, c).toText().trimmed().toLower(), result.at(1, c));
    const QString key = formset->headerKey();
    const QStringList &fields = formset->profile().consignmentFields;
    // A profile's own list replaces the general order completely. Its names must be in capitals,
    // because the special cases below compare them exactly.
    for (const QString &name : fields.isEmpty() ? invoicing::consignmentCopyOrder() : fields) {
        const std::optional<Value> v = forms::lookupResultValue(result, name);
        // A column the lookup does not return leaves its header field untouched.
        if (!v) continue;
        const QString field = name.toLower();
        if (name == QLatin1String("ID_OTPR")) continue; // a payer only; the header has no field for it
        if (name == QLatin1String("FAKVRIPOS")) {
            takeGoodsValues(r, v->toText());
            continue;
        }
        if (name == QLatin1String("OBRACUN")) {
            engine::Connection *conn = formset->connection();
            if (!conn) continue;
            QString error;
            std::optional<invoicing::WorkList> list = invoicing::WorkList::build(*conn, key, record, &error);
            // Without a new list the customer is not set from a payer. A list picked earlier is
            // dropped when build gave an error text and kept when it gave none.
            if (!list) {
                if (!error.isEmpty()) formset->setWorkList(std::nullopt);
                continue; // a header with stored lines takes no cost lines
            }
            // Read before the list is moved into the formset, after which `list` can no longer be
            // asked.
            const QString payer = list->firstPayer();
            formset->setWorkList(std::move(list));
            r.type(QStringLiteral("id_kupca"), Value::text(payer));
            continue;
        }
        r.type(field, *v);
    }
    return true;
}

QString creditNoteSignMessage() { return QStringLiteral("Odobrenje se upisuje bez predznaka: predznak daje vrsta dokumenta."); }

InvoiceBox *lineBox(const std::shared_ptr<Rules> &rules, LineEntry entry, QWidget *parent)
{
    InvoiceBox *box = ruleBox(
        rules, [entry](const Rules &r, InvoiceBox &, engine::Array &result) { return runLineRule(r, entry, result); }, parent);
    // A credit note's amounts are typed as on an invoice: its kind gives the sign, so a typed
    // minus would turn it back.
    if (entry == LineEntry::Price || entry == LineEntry::Quantity || entry == LineEntry::Net || entry == LineEntry::Tax) {
        std::weak_ptr<Rules> weak = rules;
        // InvoiceBox::datavalid runs this check ahead of the base class's validation, so a refused
        // value does not get as far as that.
        box->setCheck([weak](InvoiceBox &b) {
            auto r = weak.lock();
            // With an operSign of -1, a typed -5 is refused with the notice, while 0 and 5 pass.
            // Kinds with a sign of 0 or above accept negative amounts here.
            if (!r || !r->formset() || r->formset()->profile().operSign >= 0) return true;
            const engine::Value v = b.value();
            if (!v.isNumber() || v.toNumber() >= 0) return true;
            base::showMessage(creditNoteSignMessage(), false);
            return false;
        });
    }
    return box;
}

} // namespace invoicewindows
